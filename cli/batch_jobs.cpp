/*
 * Reads batch manifests and runs each job as an in-process lumora-cli command, producing one JSON
 * result line per job. ManifestReader tells CSV from JSON lines by the first non-blank character.
 * It splits records, and a quoted CSV cell may span lines. Each record becomes a ManifestJob, and
 * a problem in a record is stored in job.error instead of being thrown. RunJob turns the cells
 * into options, runs embed, extract or verify, and runs the helper program as a child when the
 * command asks to hand over. It then merges the command's JSON, masks passwords in the error and
 * lists the written files with their size and check. ResultStillHolds reads such a line back and
 * accepts it only while those files still match.
 */
#include "cli/batch_jobs.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <utility>

#include "cli/child_process.h"
#include "cli/commands.h"
#include "cli/extract_command.h"
#include "cli/failure_message.h"
#include "cli/json_reader.h"
#include "cli/json_writer.h"
#include "cli/options.h"
#include "cli/output_check.h"
#include "core/errors.h"

namespace lumora::cli {
namespace {

std::string LineText(std::size_t line) { return "Baris " + std::to_string(line) + " manifest"; }

// Splits one CSV record. Returns an error text, empty when the record is
// well formed. `more` supplies the next line when a quoted cell goes on.
template <typename MoreLines>
std::string SplitCsv(std::string record, std::vector<std::string>& cells, MoreLines more) {
    // Starting with one empty cell means an empty record yields a single empty cell, and each
    // comma adds another; "a," gives a and an empty cell.
    cells.assign(1, std::string());
    std::size_t i = 0;
    bool fresh = true;  // at the start of a cell
    while (true) {
        if (i >= record.size()) return {};
        const char c = record[i];
        if (c == ',') {
            cells.emplace_back();
            fresh = true;
            ++i;
            continue;
        }
        // A quote opens a quoted cell only at the very start of a cell; inside it, a doubled quote
        // stands for one quote character.
        if (c == '"' && fresh) {
            ++i;
            for (;;) {
                // A quoted cell that runs past the line pulls in the next physical line, restoring
                // the newline that getline removed, so a cell can hold line breaks.
                if (i >= record.size()) {
                    std::string next;
                    if (!more(next)) return "tanda kutip tidak ditutup";
                    record += '\n';
                    record += next;
                    continue;
                }
                if (record[i] == '"') {
                    if (i + 1 < record.size() && record[i + 1] == '"') {
                        cells.back() += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cells.back() += record[i++];
            }
            // Only a comma or the end of the record may follow a closing quote, so "a"b is
            // refused.
            if (i < record.size() && record[i] != ',') return "teks sesudah tanda kutip penutup";
            fresh = false;
            continue;
        }
        // A quote after other text in an unquoted cell is an error, as in a"b.
        if (c == '"') return "tanda kutip di tengah kolom";
        cells.back() += c;
        fresh = false;
        ++i;
    }
}

// Values of these columns are collected as secrets and may be given as @env:NAME.
bool IsPasswordColumn(const std::string& name) {
    return name == "password" || name == "watermark_password" || name == "block_password";
}

// A command asking to hand over to a helper program: thrown instead of
// replacing the process, so that the job runs the program as a child.
struct HandOverRequest {
    std::string program;
    std::vector<std::string> args;
};

// RunExtract receives this as its hand-over function, so the command throws instead of replacing
// the process, and RunCommand catches the request.
void ThrowHandOver(const std::string& program, const std::vector<std::string>& args) {
    throw HandOverRequest{program, args};
}

// What a command said: its --json line (may be empty) and, when it failed, why.
struct Outcome {
    std::string json;
    bool ok = false;
    std::string error;
};

std::string LastLine(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    const std::size_t newline = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(start, end - start);
}

std::string HelperFolder(const JobSettings& settings) {
    // An explicit helperFolder wins; otherwise the helper is looked for beside the running
    // executable, found through the /proc/self/exe link.
    if (!settings.helperFolder.empty()) return settings.helperFolder;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw IoError(std::string("Program ") + kAlignProgram + " tidak dapat ditemukan: letak program tidak diketahui");
    return self.parent_path().string();
}

Outcome RunHelper(const HandOverRequest& request, bool verify, const JobSettings& settings) {
    const std::string path = (std::filesystem::path(HelperFolder(settings)) / request.program).string();
    const ChildOutput child = RunChildProgram(path, request.args);
    Outcome outcome;
    outcome.json = LastLine(child.out);
    // For verify, the not-detected exit code counts as a finished job, not a failure.
    outcome.ok = child.exitCode == 0 || (verify && child.exitCode == kNotDetected);
    if (outcome.ok) return outcome;
    // The helper reports as lumora-cli does: "lumora-cli: message", perhaps
    // followed by the usage text.
    std::string message = child.err.substr(0, child.err.find('\n'));
    // The prefix is 12 characters long, so erasing 12 leaves just the message.
    if (message.rfind("lumora-cli: ", 0) == 0) message.erase(0, 12);
    if (message.empty()) {
        // A doubtful or failed alignment says why in its report only.
        if (const auto fields = ParseJsonObject(outcome.json)) {
            if (const JsonField* alignment = FindField(*fields, "alignment")) {
                if (const auto report = ParseJsonObject(alignment->text)) {
                    if (const JsonField* why = FindField(*report, "message")) message = why->text;
                }
            }
        }
    }
    if (message.empty()) {
        // A negative exit code is reported as a stop by a signal.
        message = "Program " + request.program + " berhenti " +
                  (child.exitCode < 0 ? std::string("oleh sinyal") : "dengan kode " + std::to_string(child.exitCode));
    }
    outcome.error = message;
    return outcome;
}

// The command's arguments from the job's cells; the passwords given go to `secrets`.
std::vector<std::string> CommandArguments(const ManifestJob& job, std::vector<std::string>& secrets) {
    std::vector<std::string> args;
    for (const auto& [name, value] : job.cells) {
        // Empty cells are skipped, so an option is passed only when its cell has a value.
        if (value.empty()) continue;
        if (name == "force" || name == "json") {
            throw UsageError("Kolom " + name + " tidak dipakai dalam manifest: hasil selalu JSON dan berkas yang ada "
                             "tidak pernah ditimpa");
        }
        std::string option = name;
        // Column names become options by turning underscores into dashes, so block_password
        // becomes --block-password.
        for (char& c : option) {
            if (c == '_') c = '-';
        }
        std::string given = value;
        // @env:NAME reads the password from the environment; an empty or unset NAME is a usage
        // error, so the job fails instead of running without a password.
        if (IsPasswordColumn(name) && given.rfind("@env:", 0) == 0) {
            const std::string variable = given.substr(5);
            const char* found = variable.empty() ? nullptr : std::getenv(variable.c_str());
            if (found == nullptr) {
                throw UsageError("Variabel lingkungan " + variable + " untuk kolom " + name + " tidak ada");
            }
            given = found;
        }
        // Both literal and environment passwords are recorded, so Scrubbed can mask either one in
        // the error text.
        if (IsPasswordColumn(name)) secrets.push_back(given);
        args.push_back("--" + option);
        args.push_back(std::move(given));
    }
    // --json is always appended, so the command's last output line is the JSON that RunJob merges
    // into the result.
    args.push_back("--json");
    return args;
}

// A batch has no --force (it never replaces a file), so the command's hint
// to give one is left out.
std::string WithoutForceHint(std::string message) {
    const std::string hint = "; berikan --force untuk menimpanya";
    if (const std::size_t at = message.find(hint); at != std::string::npos) message.erase(at, hint.size());
    return message;
}

Outcome RunCommand(const ManifestJob& job, const JobSettings& settings, std::vector<std::string>& secrets) {
    Outcome outcome;
    std::ostringstream out;
    const bool verify = job.op == "verify";
    try {
        // A problem the reader found (bad CSV, a repeated id) is thrown here, so it reaches the
        // result line the same way as any other failure.
        if (!job.error.empty()) throw UsageError(job.error);
        if (job.op != "embed" && job.op != "extract" && !verify) {
            throw UsageError("Operasi '" + job.op + "' tidak dikenal; pilih embed, extract atau verify");
        }
        const std::vector<std::string> args = CommandArguments(job, secrets);
        int code = 0;
        if (job.op == "embed") {
            code = RunEmbed(args, out);
        } else {
            code = RunExtract(args, out, nullptr, verify ? DecodeCommand::Verify : DecodeCommand::Extract,
                              ThrowHandOver);
        }
        outcome.ok = code == 0 || (verify && code == kNotDetected);
        // Only a doubtful or failed alignment fails without a throw, and an
        // alignment runs in the helper program.
        if (!outcome.ok) outcome.error = "Perintah " + job.op + " berhenti dengan kode " + std::to_string(code);
    } catch (const HandOverRequest& request) {
        // The helper's outcome replaces this one entirely, and whatever the command wrote to out
        // before handing over is dropped.
        return RunHelper(request, verify, settings);
    } catch (const std::bad_alloc&) {
        // Running out of memory propagates instead of being recorded as one job's failure; RunJob
        // does the same.
        throw;
    } catch (...) {
        outcome.ok = false;
        outcome.error = WithoutForceHint(FailureMessage(std::current_exception()));
    }
    // This runs for failed commands too, so any JSON line the command printed before it failed
    // still reaches the result.
    outcome.json = LastLine(out.str());
    return outcome;
}

// The files a command's --json says it wrote.
std::vector<std::string> WrittenFiles(const JsonFields& fields) {
    std::vector<std::string> files;
    // Only these three keys count as written files, and only when their values are non-empty
    // strings.
    for (const char* key : {"out", "output", "error_map"}) {
        const JsonField* field = FindField(fields, key);
        if (field != nullptr && field->kind == JsonField::String && !field->text.empty()) files.push_back(field->text);
    }
    return files;
}

std::string Scrubbed(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        // Each occurrence becomes *** and the search resumes three characters later, just past the
        // mask.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
            text.replace(at, secret.size(), "***");
        }
    }
    return text;
}

}  // namespace

ManifestReader::ManifestReader(const std::string& path) : path_(path), in_(path, std::ios::binary) {
    if (!in_) throw IoError("Manifest " + path + " tidak dapat dibaca");
    // The first character tells the format (after a byte-order mark).
    if (in_.peek() == 0xEF) {
        char mark[3];
        in_.read(mark, 3);
        if (!(mark[1] == '\xBB' && mark[2] == '\xBF')) in_.seekg(0);
    }
    // Leading blank lines are counted, so later line numbers match the file.
    while (in_.peek() == ' ' || in_.peek() == '\n' || in_.peek() == '\r' || in_.peek() == '\t') {
        if (in_.get() == '\n') ++lineNumber_;
    }
    // A leading { means one JSON object per line with no header; anything else is CSV with a
    // header, and an empty file has neither.
    json_ = in_.peek() == '{';
    if (json_ || in_.peek() == std::char_traits<char>::eof()) return;
    std::string header;
    nextLine(header);
    // The header is split like any record, so a quoted column name may also span lines.
    const std::string error = SplitCsv(header, header_, [this](std::string& line) { return nextLine(line); });
    if (!error.empty()) throw LumoraError("Baris judul manifest " + path + " tidak sah: " + error);
    std::set<std::string> seen;
    for (const std::string& name : header_) {
        if (!seen.insert(name).second) throw LumoraError("Kolom " + name + " muncul dua kali di manifest " + path);
    }
    if (!seen.count("id") || !seen.count("op")) {
        throw LumoraError("Baris judul manifest " + path + " harus memuat kolom id dan op");
    }
}

bool ManifestReader::nextLine(std::string& line) {
    if (!std::getline(in_, line)) {
        if (in_.bad()) throw IoError("Manifest " + path_ + " tidak dapat dibaca sampai habis");
        return false;
    }
    ++lineNumber_;
    // Stripping the CR makes files with CRLF endings read the same as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool ManifestReader::next(ManifestJob& job) {
    std::string line;
    do {
        if (!nextLine(line)) return false;
    } while (line.find_first_not_of(" \t") == std::string::npos);
    // The reset keeps fields from the previous record from leaking into this one.
    job = ManifestJob();
    job.line = lineNumber_;
    if (json_) {
        readJson(line, job);
    } else {
        readCsv(line, job);
    }
    // Only the first error is kept, and an empty id is checked before an empty op.
    if (job.error.empty() && job.id.empty()) job.error = LineText(job.line) + ": kolom id kosong";
    if (job.error.empty() && job.op.empty()) job.error = LineText(job.line) + ": kolom op kosong";
    return true;
}

void ManifestReader::readCsv(const std::string& first, ManifestJob& job) {
    std::vector<std::string> cells;
    const std::string error = SplitCsv(first, cells, [this](std::string& line) { return nextLine(line); });
    if (!error.empty()) {
        job.error = LineText(job.line) + " tidak sah: " + error;
        return;
    }
    // A cell-count mismatch turns this record into a failed job instead of stopping the whole
    // batch.
    if (cells.size() != header_.size()) {
        job.error = LineText(job.line) + " tidak sah: " + std::to_string(cells.size()) + " kolom, sedangkan baris judul " +
                    std::to_string(header_.size()) + " kolom";
        // Still named, when it can be, so that the failed line says which job.
        for (std::size_t i = 0; i < header_.size() && i < cells.size(); ++i) {
            if (header_[i] == "id") job.id = cells[i];
        }
        return;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (header_[i] == "id") {
            job.id = cells[i];
        } else if (header_[i] == "op") {
            job.op = cells[i];
        } else if (!cells[i].empty()) {
            job.cells[header_[i]] = cells[i];
        }
    }
}

void ManifestReader::readJson(const std::string& line, ManifestJob& job) {
    const std::optional<JsonFields> fields = ParseJsonObject(line);
    if (!fields) {
        job.error = LineText(job.line) + " bukan objek JSON yang sah";
        return;
    }
    std::set<std::string> seen;
    for (const auto& [name, field] : *fields) {
        if (!seen.insert(name).second) {
            job.error = LineText(job.line) + ": kolom " + name + " muncul dua kali";
            return;
        }
        if (field.kind == JsonField::Object || field.kind == JsonField::Array) {
            job.error = LineText(job.line) + ": nilai kolom " + name + " harus teks, bilangan, true/false atau null";
            return;
        }
        // A null value is treated as an absent column.
        if (field.kind == JsonField::Null) continue;
        if (name == "id") {
            job.id = field.text;
        } else if (name == "op") {
            job.op = field.text;
        } else if (!field.text.empty()) {
            job.cells[name] = field.text;
        }
    }
}

// Holds every job in memory at once, unlike a caller that pulls jobs from ManifestReader one by
// one.
std::vector<ManifestJob> ReadManifest(const std::string& path) {
    ManifestReader reader(path);
    std::vector<ManifestJob> jobs;
    ManifestJob job;
    while (reader.next(job)) jobs.push_back(std::move(job));
    return jobs;
}

std::string RunJob(const ManifestJob& job, const JobSettings& settings) {
    std::vector<std::string> secrets;
    Outcome outcome;
    try {
        // This catch covers throws that RunCommand does not turn into an outcome, such as a
        // failure while running the helper.
        outcome = RunCommand(job, settings, secrets);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        outcome.ok = false;
        outcome.error = FailureMessage(std::current_exception());
    }
    const std::optional<JsonFields> fields = ParseJsonObject(outcome.json);

    // The id, status and error fields always come first; a missing id becomes null, and the error
    // text has the job's passwords masked.
    std::string line = "{\"id\": " + (job.id.empty() ? std::string("null") : JsonQuote(job.id)) +
                       ", \"status\": " + (outcome.ok ? "\"ok\"" : "\"error\"") +
                       ", \"error\": " + (outcome.ok ? std::string("null") : JsonQuote(Scrubbed(outcome.error, secrets)));
    if (fields && !fields->empty()) {
        // The command's own fields, as it wrote them.
        const std::size_t open = outcome.json.find('{');
        const std::size_t close = outcome.json.rfind('}');
        line += ", " + outcome.json.substr(open + 1, close - open - 1);
    }
    // Only successful jobs list their files, each with its current size and check, or with nulls
    // when the file cannot be checked.
    if (outcome.ok) {
        std::vector<JsonObject> written;
        for (const std::string& path : WrittenFiles(fields ? *fields : JsonFields{})) {
            const std::optional<OutputCheck> check = CheckOutput(path);
            JsonObject file;
            file.add("path", path);
            if (check) {
                file.add("bytes", static_cast<long long>(check->bytes)).add("check", check->check);
            } else {
                file.addNull("bytes").addNull("check");
            }
            written.push_back(std::move(file));
        }
        JsonObject tail;
        tail.addObjectArray("written", written);
        const std::string text = tail.str();
        // The braces of the serialised tail are stripped, so written joins the same flat object.
        line += ", " + text.substr(1, text.size() - 2);
    }
    return line + "}";
}

bool ResultStillHolds(const std::string& resultLine, std::string& id) {
    const std::optional<JsonFields> fields = ParseJsonObject(resultLine);
    if (!fields) return false;
    const JsonField* status = FindField(*fields, "status");
    const JsonField* named = FindField(*fields, "id");
    const JsonField* written = FindField(*fields, "written");
    // --resume keeps only ok lines that have a string id and a written array.
    if (status == nullptr || status->kind != JsonField::String || status->text != "ok") return false;
    if (named == nullptr || named->kind != JsonField::String || written == nullptr ||
        written->kind != JsonField::Array) {
        return false;
    }
    const std::optional<std::vector<JsonField>> objects = ParseJsonArray(written->text);
    if (!objects) return false;
    for (const JsonField& object : *objects) {
        const std::optional<JsonFields> file = ParseJsonObject(object.text);
        if (!file) return false;
        const JsonField* path = FindField(*file, "path");
        const JsonField* bytes = FindField(*file, "bytes");
        const JsonField* check = FindField(*file, "check");
        if (path == nullptr || bytes == nullptr || check == nullptr || check->kind != JsonField::String) return false;
        const std::optional<OutputCheck> now = CheckOutput(path->text);
        // Each file must still exist with the same byte count and check; a missing, resized or
        // altered file makes the job run again.
        if (!now || std::to_string(now->bytes) != bytes->text || now->check != check->text) return false;
    }
    id = named->text;
    return true;
}

}  // namespace lumora::cli
