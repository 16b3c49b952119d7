/*
 * IsCitra and IsTeks look only at the last three characters, all lower or all upper case:
 * "bmp"/"BMP" makes IsCitra true and "txt"/"TXT" makes IsTeks true. Mixed case, earlier matches,
 * and names shorter than three give neither.
 */
#include "payload/payload_kind.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

struct KindCase {
    const char* name;
    bool citra;
    bool teks;
};

TEST(PayloadKind, DecidedByTheLastThreeCharactersInOneCase) {
    const KindCase cases[] = {
        {"LOGO.BMP", true, false},  {"logo.bmp", true, false}, {"logo.Bmp", false, false},
        {"logo.bMP", false, false}, {"a.xbmp", true, false},   {"x.txt", false, true},
        {"NOTE.TXT", false, true},  {"x.Txt", false, false},   {"/d.bmp/song.wav", false, false},
        {"tune.mp3", false, false}, {"mp", false, false},      {"", false, false},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(IsCitra(c.name), c.citra) << c.name;
        EXPECT_EQ(IsTeks(c.name), c.teks) << c.name;
    }
}

}  // namespace
}  // namespace lumora
