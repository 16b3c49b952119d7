// Typed text becomes a payload through a scratch file, so that it is read by
// exactly the same path as a text file the user chose. The scratch file lives
// in the system's temporary directory under a fresh name, never in the user's
// folder, where a fixed name could overwrite and then delete a file of theirs.
#include <filesystem>
#include <random>
#include <string>

#include "core/errors.h"
#include "core/io/posix_file.h"
#include "payload/payload_reader.h"

namespace lumora {
namespace {

// Names are drawn at random, so two running programs practically never meet;
// when they do, exclusive creation notices and another name is drawn.
constexpr int kNameAttempts = 100;

std::filesystem::path ScratchFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        throw IoError("Folder sementara sistem tidak dapat dipakai untuk teks watermark: " +
                      posix::DescribeErrno(error.value()));
    }
    return folder;
}

posix::NewFile CreateScratchFile() {
    const std::filesystem::path folder = ScratchFolder();
    std::random_device entropy;
    std::mt19937_64 draw(std::uint64_t{entropy()} << 32 | entropy());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = "lumora-teks-" + std::to_string(draw() % 1'000'000'000'000) + ".txt";
        if (auto file = posix::NewFile::Create((folder / name).string(), 0600)) {
            return std::move(*file);
        }
    }
    throw IoError("Berkas sementara untuk teks watermark tidak dapat dibuat di " + folder.string() +
                  ": semua nama yang dicoba sudah dipakai");
}

// Removes the scratch file when the conversion ends, also by an exception.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::string path) : path_(std::move(path)) {}
    ~RemoveOnExit() { posix::RemoveQuietly(path_); }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    std::string path_;
};

}  // namespace

void TypedTextToPayload(std::string_view textBytes, std::string& bits, InfoWM& info) {
    // Checked here too, so that the message names the text and not the
    // scratch file.
    if (textBytes.size() > kMaxTextPayloadBytes) {
        throw LoadError("Teks watermark terlalu besar (batas " + std::to_string(kMaxTextPayloadBytes >> 20) + " MiB)");
    }
    posix::NewFile scratch = CreateScratchFile();
    const RemoveOnExit cleanup(scratch.path());
    scratch.Write({reinterpret_cast<const std::uint8_t*>(textBytes.data()), textBytes.size()});
    scratch.Close();

    std::string newBits;
    InfoWM newInfo = info;
    WatermarkToBits(scratch.path(), newBits);
    ReadWatermarkInfo(scratch.path(), newInfo);
    bits = std::move(newBits);
    info = std::move(newInfo);
}

}  // namespace lumora
