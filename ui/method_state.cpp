#include "ui/method_state.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace lumora {

std::unique_ptr<Raster> HostBitmap;
std::string WatermarkBits;
InfoWM WatermarkInfo;
std::string DecodedFileName;
std::string HostBitmapFile;
std::string WatermarkBitsFile;

namespace {

std::set<std::filesystem::path>& DecodedFiles() {
    static std::set<std::filesystem::path> files;
    return files;
}

// Removes a file (never a folder); failures are passed over.
void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) return;
    std::filesystem::remove(path, ignored);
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
    if (error) absolute = path;
    DecodedFileName = absolute.lexically_normal().string();
    DecodedFiles().insert(DecodedFileName);
}

void DeleteDecodedFile() {
    if (DecodedFileName.empty()) return;
    RemoveQuietly(DecodedFileName);
    DecodedFiles().erase(DecodedFileName);
    DecodedFileName.clear();
}

void DeleteDecodedFiles() {
    for (const auto& path : DecodedFiles()) RemoveQuietly(path);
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
    DecodedFiles().clear();
}

}  // namespace lumora
