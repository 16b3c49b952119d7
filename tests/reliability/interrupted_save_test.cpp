// A save that is interrupted or overtaken: a terminating signal removes the
// temporary file of a save in progress, a name taken meanwhile is never
// replaced, and a recorded file is removed only while it is still the same.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/io/posix_file.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumora-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

posix::ByteParts Parts(const std::string& text) {
    return {{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}};
}

TEST_F(ScratchDir, TerminatingSignalsRemoveTheTemporaryFileOfASave) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        write(".lumora-halfway", "setengah");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            posix::InstallFileSignalHandling();
            const posix::TemporaryFileGuard saving(path(".lumora-halfway"));
            ::raise(signal);
            ::_exit(0);  // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(fs::exists(path(".lumora-halfway")));
    }
}

TEST_F(ScratchDir, ANewFileNeverReplacesATakenName) {
    EXPECT_TRUE(posix::WriteNewFileAtomically(path("baru.txt"), Parts("pertama")));
    EXPECT_FALSE(posix::WriteNewFileAtomically(path("baru.txt"), Parts("kedua")));
    fs::create_symlink("tidak-ada", path("tautan.txt"));
    EXPECT_FALSE(posix::WriteNewFileAtomically(path("tautan.txt"), Parts("ketiga")));
    EXPECT_EQ(read("baru.txt"), "pertama");
    EXPECT_FALSE(fs::exists(path("tidak-ada")));
    // Nothing but the two names.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(ScratchDir, ARecordedFileIsRemovedOnlyWhileItIsUnchanged) {
    ASSERT_TRUE(posix::WriteNewFileAtomically(path("hasil.txt"), Parts("hasil dekode")));
    const auto written = posix::IdentityOf(path("hasil.txt"));
    ASSERT_TRUE(written);
    // The user puts another file under the same name.
    fs::remove(path("hasil.txt"));
    write("hasil.txt", "milik pengguna");
    EXPECT_FALSE(posix::RemoveIfUnchanged(path("hasil.txt"), *written));
    EXPECT_EQ(read("hasil.txt"), "milik pengguna");

    const auto users = posix::IdentityOf(path("hasil.txt"));
    ASSERT_TRUE(users);
    EXPECT_TRUE(posix::RemoveIfUnchanged(path("hasil.txt"), *users));
    EXPECT_FALSE(fs::exists(path("hasil.txt")));
}

}  // namespace
}  // namespace lumora
