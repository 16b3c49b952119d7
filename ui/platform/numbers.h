// Numbers as the windows read them from edit boxes and show them.
#pragma once

#include <QString>
#include <cstdint>

namespace lumora::platform {

// The whole number written in `text`: an optional sign and decimal digits,
// surrounding blanks allowed, within the 32-bit range. Throws ConversionError
// ("'abc' bukan nilai bilangan bulat yang sah") for anything else.
std::int32_t WholeNumber(const QString& text);

// A real number in the general format: at most 15 significant digits, no
// trailing zeros, the user's locale decimal separator and no digit grouping.
// Infinities are shown as "∞" and "-∞".
QString GeneralNumberText(double value);

// The user's locale decimal separator, for texts the core writes.
char DecimalPoint();

}  // namespace lumora::platform
