// The payload of a command: a file (--watermark) or a typed text (--text).
#pragma once

#include <cstdint>
#include <string>

#include "cli/options.h"
#include "payload/watermark_info.h"
#include "pipeline/refusal.h"

namespace lumora::cli {

struct PayloadSource {
    std::string bits;
    InfoWM info;
    std::string path;  // the payload file, empty for typed text
};

// Exactly one of --watermark and --text must be given: UsageError otherwise.
// Commands check it before any image is read.
void RequirePayloadChoice(const Options& options);

// RequirePayloadChoice, then the payload. A payload file is read and decoded once. A file whose headers or length
// already show more than `capacity` bits is refused with `tooLarge` before
// its contents are read.
PayloadSource ReadPayload(const Options& options, std::int32_t capacity, const Refusal& tooLarge);

}  // namespace lumora::cli
