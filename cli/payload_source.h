// The payload of a command: a file (--watermark) or a typed text (--text).
#pragma once

#include <string>

#include "cli/options.h"
#include "payload/watermark_info.h"

namespace lumora::cli {

struct PayloadSource {
    std::string bits;
    InfoWM info;
    std::string path;  // the payload file, empty for typed text
};

// Exactly one of --watermark and --text must be given (UsageError otherwise).
PayloadSource ReadPayload(const Options& options);

}  // namespace lumora::cli
