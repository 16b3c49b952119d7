// What a batch records about a file a job wrote, to tell later whether the
// same file is still there: its size and a 64-bit check of its contents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumora::cli {

struct OutputCheck {
    std::uint64_t bytes = 0;
    std::string check;  // 16 lowercase hex digits
    bool operator==(const OutputCheck&) const = default;
};

// The check of the regular file at `path`, read in pieces; nothing when it
// cannot be opened or read, or is not a regular file. Never throws except
// std::bad_alloc.
std::optional<OutputCheck> CheckOutput(const std::string& path);

}  // namespace lumora::cli
