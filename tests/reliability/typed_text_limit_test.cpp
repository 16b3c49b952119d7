// Typed text too long for any image is refused before it becomes a bit
// string, and leaves no scratch file behind.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/errors.h"
#include "payload/payload_reader.h"
#include "tests/support/scratch_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR at a fresh folder for the test's lifetime.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder() {
        if (const char* old = std::getenv("TMPDIR")) previous_ = old;
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    ~PrivateTemporaryFolder() {
        if (previous_) {
            ::setenv("TMPDIR", previous_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    const fs::path& path() const { return folder_.path(); }

private:
    testing::ScratchFolder folder_{"lumora-typed"};
    std::optional<std::string> previous_;
};

TEST(TypedTextLimit, LongerThanAnyImageHoldsIsRefusedAndLeavesNothing) {
    const PrivateTemporaryFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    std::string bits = "01";
    InfoWM info{"bmp", 5, 6, 7, PixelFormat::Bit8};
    const InfoWM before = info;
    const std::string text(kMaxTextPayloadBytes + 1, 'a');
    try {
        TypedTextToPayload(text, bits, info);
        ADD_FAILURE() << "accepted " << text.size() << " bytes";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Teks watermark terlalu besar (batas 4 MiB)"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(bits, "01");
    EXPECT_EQ(info, before);
    EXPECT_TRUE(fs::is_empty(tmp.path()));

    // The longest text any image can hold is still read.
    TypedTextToPayload(std::string_view(text).substr(1), bits, info);
    EXPECT_EQ(bits.size(), kMaxTextPayloadBytes * 8);
    EXPECT_EQ(info.Size, static_cast<std::int32_t>(kMaxTextPayloadBytes));
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

}  // namespace
}  // namespace lumora
