/*
 * Defines the shared method state and keeps a registry of decoded payload files, each keyed by its
 * normalized absolute path with the identity it had when noted. Deletion goes through the
 * registry, so a file is removed only while that identity still matches; a path reaches either
 * delete only after NoteDecodedFile recorded it.
 */
#include "ui/method_state.h"

#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "core/io/posix_file.h"

namespace lumora {

std::unique_ptr<Raster> HostBitmap;
std::string WatermarkBits;
InfoWM WatermarkInfo;
std::string DecodedFileName;
std::string HostBitmapFile;
std::string WatermarkBitsFile;

namespace {

// Each decoded file with what it was when written: a file the user has since
// put under the same name is a different file and stays.
std::map<std::string, std::optional<posix::FileIdentity>>& DecodedFiles() {
    // Function-local static, so the map is built on first use.
    static std::map<std::string, std::optional<posix::FileIdentity>> files;
    return files;
}

void RemoveIfStillWritten(const std::string& path) {
    const auto found = DecodedFiles().find(path);
    // An entry noted without an identity is never removed.
    if (found != DecodedFiles().end() && found->second) posix::RemoveIfUnchanged(path, *found->second);
}

}  // namespace

bool HostBitmapLoaded() { return HostBitmap != nullptr; }

void ReleaseHostBitmap() {
    HostBitmap.reset();
    HostBitmapFile.clear();
}

void NoteDecodedFile(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When no absolute path can be formed, the path as given is kept and still normalized, so
    // "a/../b.txt" is recorded as "b.txt".
    if (error) absolute = path;
    DecodedFileName = absolute.lexically_normal().string();
    DecodedFiles()[DecodedFileName] = posix::IdentityOf(DecodedFileName);
}

void DeleteDecodedFile() {
    if (DecodedFileName.empty()) return;
    RemoveIfStillWritten(DecodedFileName);
    // Erased even when removal was skipped, so a later end-of-run sweep leaves that path alone.
    DecodedFiles().erase(DecodedFileName);
    DecodedFileName.clear();
}

void DeleteDecodedFiles() {
    for (const auto& entry : DecodedFiles()) RemoveIfStillWritten(entry.first);
    DecodedFiles().clear();
    DecodedFileName.clear();
}

void ResetMethodState() {
    HostBitmap.reset();
    HostBitmapFile.clear();
    WatermarkBits.clear();
    WatermarkBitsFile.clear();
    WatermarkInfo = InfoWM{};
    DecodedFileName.clear();
    // Only the registry is cleared; files on disk stay.
    DecodedFiles().clear();
}

}  // namespace lumora
