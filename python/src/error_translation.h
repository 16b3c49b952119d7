// The core's typed errors as the package's exceptions (lumora/errors.py):
// each raised with the Indonesian message unchanged and its kind.
#pragma once

namespace lumora::python {

// Registers the translator with pybind11; call once from the module's init.
void RegisterErrorTranslation();

}  // namespace lumora::python
