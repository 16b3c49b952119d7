// How lumora-cli shows an alignment: a JSON object for --json, and the
// Indonesian summary lines otherwise.
#pragma once

#include <ostream>

#include "pipeline/alignment_report.h"
#include "cli/json_writer.h"

namespace lumora::cli {

JsonObject AlignmentJson(const align::AlignmentReport& report);

void PrintAlignment(const align::AlignmentReport& report, std::ostream& out);

}  // namespace lumora::cli
