// The jobs of a batch: reading a manifest and running one job.
//
// A manifest is CSV with a header line or JSON Lines (told apart by its first
// character: "{" is JSON Lines), one job a line. Its columns are `id`, `op`
// (embed, extract or verify) and the long options of that command without
// their dashes, inner dashes written "_" (`watermark_password`). An empty
// cell (or JSON null) means the option is not given. A password cell may hold
// `@env:NAME`, the value of that environment variable. Relative paths are
// taken from the current directory, as on the command line.
//
// Running a job calls the same command the command line does, with --json,
// and gives one result line: `{"id": ..., "status": "ok"|"error", "error":
// message or null, <the command's --json fields>, "written": [...]}`.
// "written" lists each file the job wrote with its size and a check of its
// contents (OutputCheck), so that a resumed batch can tell it is still there
// unchanged. Results never contain a password.
#pragma once

#include <cstddef>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumora::cli {

struct ManifestJob {
    std::size_t line = 0;  // where the job stands in the manifest, from 1
    std::string id;
    std::string op;
    std::map<std::string, std::string> cells;  // every other column given, by its name
    std::string error;                         // why the line is not a job; empty when it is one
};

// Reads a manifest job by job, holding one line at a time.
class ManifestReader {
public:
    // Opens the manifest and reads a CSV header. Throws IoError when the file
    // cannot be read, LumoraError when a CSV header lacks `id` or `op` or
    // names a column twice.
    explicit ManifestReader(const std::string& path);

    // The next job, false at the end. A line that is not a job (malformed
    // CSV or JSON, a missing id or op) is still returned, with `error` set.
    // Blank lines are skipped. Throws IoError when reading fails.
    bool next(ManifestJob& job);

private:
    bool nextLine(std::string& line);
    void readCsv(const std::string& first, ManifestJob& job);
    void readJson(const std::string& line, ManifestJob& job);

    std::string path_;
    std::ifstream in_;
    bool json_ = false;
    std::vector<std::string> header_;
    std::size_t lineNumber_ = 0;
};

// The whole manifest as a list (ManifestReader's failures).
std::vector<ManifestJob> ReadManifest(const std::string& path);

struct JobSettings {
    // The folder of lumora-align, which aligned extractions are handed to;
    // empty: the folder of the running program.
    std::string helperFolder;
};

// Runs `job` and returns its result line (a JSON object, no newline). Every
// failure, a malformed job included, becomes a line with status "error";
// never throws except std::bad_alloc. Safe to call from several threads at
// once for jobs writing different files; of two jobs naming the same output,
// one fails, since no command replaces an existing file.
std::string RunJob(const ManifestJob& job, const JobSettings& settings = {});

// Whether `resultLine` (a line RunJob gave) records a job that finished with
// status "ok" and whose written files are all still there with the size and
// check recorded. Sets `id` to the job's id when it does. Never throws except
// std::bad_alloc.
bool ResultStillHolds(const std::string& resultLine, std::string& id);

}  // namespace lumora::cli
