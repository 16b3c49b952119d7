// A small memory file system mounted over a folder, visible only to this test
// process and the children it starts (a private mount namespace), so that a
// full disk or a read-only folder can be shown for real, even to root. Needs
// the right to mount; mounted() tells whether that worked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lumora::testing {

class PrivateTmpfs {
public:
    PrivateTmpfs(const std::filesystem::path& folder, std::uint64_t bytes);
    ~PrivateTmpfs();
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    // Makes the file system read-only. Returns false when that fails.
    bool makeReadOnly();

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

}  // namespace lumora::testing
