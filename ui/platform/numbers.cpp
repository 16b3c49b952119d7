/*
 * Converts between edit-box text and numbers. Input must pass a strict sign-and-digits check and
 * fit in 32 bits, while output follows the user's locale.
 */
#include "ui/platform/numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "core/errors.h"

namespace lumora::platform {

std::int32_t WholeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    // Only a sign and decimal digits: toLongLong alone would also take a
    // leading "0x" or digits from other scripts.
    bool plain = !trimmed.isEmpty();
    for (qsizetype i = 0; i < trimmed.size() && plain; ++i) {
        const QChar c = trimmed[i];
        // A sign counts only at position 0 and only when something follows it: "-" alone and "5-"
        // fail, while "+12" passes.
        plain = (c >= u'0' && c <= u'9') || (i == 0 && (c == u'-' || c == u'+') && trimmed.size() > 1);
    }
    bool converted = false;
    const qlonglong value = plain ? trimmed.toLongLong(&converted, 10) : 0;
    // Example: "2147483648" parses as a 64-bit value but exceeds the int32 maximum, so it throws
    // just like non-numeric text.
    if (!converted || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw ConversionError(QStringLiteral("'%1' bukan nilai bilangan bulat yang sah").arg(text).toStdString());
    }
    return static_cast<std::int32_t>(value);
}

QString GeneralNumberText(double value) {
    if (std::isinf(value)) return value > 0 ? QStringLiteral("\u221e") : QStringLiteral("-\u221e");
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The 'g' format drops trailing zeros, so 2.50 is shown as 2.5, with the locale's separator in
    // place of the dot.
    return locale.toString(value, 'g', 15);
}

// Only the separator's first code unit is used; a separator outside Latin-1 becomes 0.
char DecimalPoint() { return QLocale().decimalPoint().at(0).toLatin1(); }

}  // namespace lumora::platform
