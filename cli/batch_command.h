// The batch commands of lumora-cli: `batch` runs the jobs of a manifest on
// worker threads (batch_jobs.h), `manifest` writes a manifest for a folder.
// Both return the exit code and throw as the other commands do (commands.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lumora::cli {

// lumora-cli batch --manifest M --results R.jsonl [--jobs N] [--shard I/N] [--resume]
// Writes one result line per job to R (never replacing an existing R unless
// resuming), a progress bar to standard error when it is a terminal, and a
// summary to `out`. Returns 1 when any job failed, 0 otherwise.
int RunBatch(const std::vector<std::string>& args, std::ostream& out);

// lumora-cli manifest embed --in FOLDER --out-dir FOLDER [embed options]
// lumora-cli manifest verify --marked FOLDER --source FOLDER [verify options]
// Writes the manifest (CSV) to `out`.
int RunManifest(const std::vector<std::string>& args, std::ostream& out);

}  // namespace lumora::cli
