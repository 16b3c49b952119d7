/*
 * Splits a path into the name before the first dot of its last component and an extension of up to
 * three characters, and derives the watermarked image's base name from that name.
 */
#include "payload/file_naming.h"

namespace lumora {
namespace {

#ifdef _WIN32
// Windows paths may use either slash, so both count as separators there.
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

constexpr std::size_t kExtLength = 3;

}  // namespace

FileNameParts SplitFileName(const std::string& path) {
    const std::size_t lastSeparator = path.find_last_of(kSeparators);
    const std::size_t componentStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    const std::size_t dot = path.find('.', componentStart);
    if (dot == std::string::npos) return {path, ""};
    return {path.substr(0, dot), path.substr(dot + 1, kExtLength)};
}

std::string WatermarkedBaseName(const std::string& hostPath) { return SplitFileName(hostPath).name + "_wtm"; }

}  // namespace lumora
