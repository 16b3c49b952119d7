// Reads --method, --block, --channel, the passwords and (embedding) --store
// into MethodSettings.
#pragma once

#include "cli/options.h"
#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora::cli {

enum class Direction { Embed, Extract };

// Usage errors for a missing or malformed option; an adaptive password given
// as an empty string is refused with the windows' text (InputRefused).
MethodSettings ReadMethodSettings(const Options& options, Direction direction);

const char* MethodName(Method method);
const char* ChannelName(char channel);

}  // namespace lumora::cli
