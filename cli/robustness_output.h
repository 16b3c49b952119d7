// How `lumora-cli robustness` shows its report: a text table with a summary
// line per family, or one JSON object.
#pragma once

#include <ostream>
#include <string>

#include "attacks/robustness_run.h"
#include "pipeline/method_settings.h"

namespace lumora::cli {

// What the run was, for the heading of the table and the JSON object.
struct RunDescription {
    MethodSettings settings;
    std::string host;
    std::size_t payloadBits = 0;
    int threads = 1;
    long long elapsedMs = 0;
};

void PrintRobustnessTable(const RobustnessReport& report, const RunDescription& run, std::ostream& out);

void PrintRobustnessJson(const RobustnessReport& report, const RunDescription& run, std::ostream& out);

// The summary of one family in words: how far its watermark survives.
std::string SummaryText(const FamilySummary& summary, double thresholdPercent);

}  // namespace lumora::cli
