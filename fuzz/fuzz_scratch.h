// One private folder per fuzzing process for the files a target must write,
// under $TMPDIR (fuzz/run.sh points it at a memory file system when there is
// one). Removed when the process ends normally.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace lumora::fuzz {

inline const std::filesystem::path& ScratchFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "lumora-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace lumora::fuzz
