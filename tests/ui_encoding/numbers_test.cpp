// Whole numbers read from edit boxes and real numbers as the reports show them.
#include <gtest/gtest.h>
#include <QLocale>
#include <limits>

#include "core/errors.h"
#include "ui/platform/numbers.h"

namespace lumora::platform {
namespace {

// The accepted cases pin the edges: surrounding spaces, a plus sign and leading zeros are all
// allowed, and both ends of the signed 32-bit range come back exactly.
TEST(WholeNumber, TakesASignAndDecimalDigitsWithinThe32BitRange) {
    const struct {
        const char* text;
        std::int32_t value;
    } accepted[] = {{"0", 0},
                    {"7", 7},
                    {"-12", -12},
                    {"+5", 5},
                    {" 9 ", 9},
                    {"007", 7},
                    {"2147483647", 2147483647},
                    {"-2147483648", std::numeric_limits<std::int32_t>::min()}};
    for (const auto& c : accepted) EXPECT_EQ(WholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;

    // The refused inputs are blanks, either locale's decimal separator, exponent and hex forms, a
    // lone sign, one past each end of the range, an inner space, a doubled sign and a digit
    // outside ASCII.
    for (const char* text : {"", " ", "abc", "1.5", "1,5", "1e3", "0x10", "-", "+", "2147483648", "-2147483649", "5 5",
                             "--5", "\xd9\xa5"}) {  // the last one is an Arabic-Indic five
        EXPECT_THROW(WholeNumber(QString::fromUtf8(text)), ConversionError) << text;
    }
    // This checks the Indonesian wording that the error carries for a non-numeric input.
    try {
        WholeNumber(QStringLiteral("abc"));
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' bukan nilai bilangan bulat yang sah");
    }
}

TEST(GeneralNumberText, ShowsUpTo15SignificantDigitsWithTheLocalesSeparator) {
    // A default-constructed QLocale copies the current default, so the locale the test started
    // with can be restored at the end for the tests that follow.
    const QLocale saved;
    const struct {
        double value;
        const char* c;
        const char* indonesian;
    } cases[] = {
        {38.53, "38.53", "38,53"},
        {40.0, "40", "40"},
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {12345.67, "12345.67", "12345,67"},  // no digit grouping
        {std::numeric_limits<double>::infinity(), "\u221e", "\u221e"},
        {-std::numeric_limits<double>::infinity(), "-\u221e", "-\u221e"},
    };
    for (const auto& c : cases) {
        // The default locale is set before every call because the separator comes from the default
        // locale: "38.53" under C and "38,53" under Indonesian.
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(GeneralNumberText(c.value), QString::fromUtf8(c.c));
        QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        EXPECT_EQ(GeneralNumberText(c.value), QString::fromUtf8(c.indonesian));
    }
    QLocale::setDefault(saved);
}

}  // namespace
}  // namespace lumora::platform
