#include "error_translation.h"

#include <filesystem>
#include <string>

#include <pybind11/pybind11.h>

#include "cli/options.h"
#include "core/errors.h"
#include "core/io/posix_file.h"
#include "pipeline/decode.h"
#include "pipeline/refusal.h"

namespace lumora::python {

namespace py = pybind11;

namespace {

const char* RefusalKindName(RefusalKind kind) {
    switch (kind) {
        case RefusalKind::EmptyPayload: return "empty_payload";
        case RefusalKind::PayloadTooLarge: return "payload_too_large";
        case RefusalKind::NotPlaceable: return "not_placeable";
        case RefusalKind::SizeMismatch: return "size_mismatch";
        case RefusalKind::UnsupportedFormat: return "unsupported_format";
    }
    return "refusal";
}

// Raises lumora.<name>(message, kind); kind None keeps the class's own.
void Raise(const char* name, const std::string& message, py::object kind = py::none()) {
    const py::object type = py::module_::import("lumora.errors").attr(name);
    const py::object error = type(message, kind);
    PyErr_SetObject(type.ptr(), error.ptr());
}

}  // namespace

void RegisterErrorTranslation() {
    py::register_exception_translator([](std::exception_ptr thrown) {
        if (!thrown) return;
        // Most derived first: each catch is the first one matching.
        try {
            std::rethrow_exception(thrown);
        } catch (const Refusal& e) {
            Raise("Refusal", e.what(), py::str(RefusalKindName(e.kind)));
        } catch (const IncompleteExtraction& e) {
            Raise("IncompleteExtraction", e.what());
        } catch (const LoadError& e) {
            Raise("LoadError", e.what());
        } catch (const IoError& e) {
            Raise("IoError", e.what());
        } catch (const ConversionError& e) {
            Raise("ConversionError", e.what());
        } catch (const ArithmeticError& e) {
            Raise("ArithmeticError", e.what());
        } catch (const RangeError& e) {
            Raise("RangeError", e.what());
        } catch (const LumoraError& e) {
            Raise("Error", e.what());
        } catch (const cli::UsageError& e) {
            Raise("UsageError", e.what());
        } catch (const std::filesystem::filesystem_error& e) {
            // The library's own text is English; say it as the command line does.
            Raise("IoError", e.path1().string() + ": " + posix::DescribeErrno(e.code().value()));
        }
        // Anything else (bad_alloc, Python's own errors) goes on to pybind11's translators.
    });
}

}  // namespace lumora::python
