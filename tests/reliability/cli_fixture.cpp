/*
 * A test fixture that gives each CLI test its own folder. SetUp makes a unique folder under the
 * system temp directory and writes two valid bitmaps into it, host8.bmp and host24.bmp, which the
 * tests name as hosts and sources. TearDown deletes the whole folder. Between the two, the write,
 * read and entries helpers work on files by bare name inside that folder, and the header's run
 * starts the CLI with the folder as its working directory. DctEmbed and Plus build argument lists.
 */
#include "tests/reliability/cli_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/io/bmp.h"
#include "tests/support/test_images.h"

namespace lumora::testing {

Raster TexturedImage(int width, int height, PixelFormat format) {
    return Textured(width, height, format, 1, Texture::Busy);
}

void CliFolder::SetUp() {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer that
    // pattern.data() returns.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-rel-XXXXXX").string();
    // On failure the ASSERT ends SetUp early, dir_ stays empty and the host images are never
    // written.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Reachable for an unprivileged child (see CliLimits::unprivileged).
    ::chmod(dir_.c_str(), 0755);
    // These two sizes and depths are the only files in the folder when a test starts.
    SaveBitmap(TexturedImage(64, 64, PixelFormat::Bit8), path("host8.bmp"));
    SaveBitmap(TexturedImage(48, 32, PixelFormat::Bit24), path("host24.bmp"));
}

void CliFolder::TearDown() {
    std::error_code ignored;
    // The error_code overload keeps TearDown from throwing, so a folder that cannot be fully
    // removed is left behind without notice.
    std::filesystem::remove_all(dir_, ignored);
}

void CliFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when write returns. Open errors are not reported.
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CliFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
}

std::string CliFolder::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    // A missing or unreadable file gives an empty string, because the failed stream yields no
    // characters.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> CliFolder::entries() const {
    std::vector<std::string> names;
    // Only bare file names are kept, and subfolders are not descended into.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // Sorting makes two listings comparable with ==, whatever order the directory returns.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DctEmbed(const std::string& host, const std::string& out) {
    return {"embed", "--method", "dct", "--host", host, "--out", out, "--strength", "12", "--password", "kunci"};
}

// args is taken by value, so the caller's vector is left as it was.
std::vector<std::string> Plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace lumora::testing
