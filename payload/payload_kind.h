// Which kind of payload a file name names, decided by its last three
// characters alone: "bmp", "BMP", "png" or "PNG" is a bitmap, "txt" or "TXT" a
// text. Mixed case (Bmp, bMP, Png, Txt) is neither, and the dot is not examined, so a name
// ending in "xbmp" counts as a bitmap. Names shorter than three characters are
// neither.
#pragma once

#include <string_view>

namespace lumora {

bool IsCitra(std::string_view name);
bool IsTeks(std::string_view name);

}  // namespace lumora
