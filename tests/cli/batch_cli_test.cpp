// lumora-cli batch and manifest, run as a user would: a manifest's result
// lines against the single commands, bad jobs failing alone, shards and
// resuming.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cli/batch_jobs.h"
#include "core/io/bmp.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::CliResult;
using testing::ReadFile;

// Binary mode keeps the "\r\n" line ends built by Csv unchanged in the file on every platform.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The inputs every run starts from: two hosts, a logo, and a marked copy.
void MakeInputs(const fs::path& dir) {
    // Jobs and manifests name these files relative to the workspace: a.bmp is a 24-bit 96 x 80
    // host, b.bmp an 8-bit 64 x 64 host, each from its own seed.
    SaveBitmap(testing::Textured(96, 80, PixelFormat::Bit24, 1, testing::Texture::Busy), (dir / "a.bmp").string());
    SaveBitmap(testing::Textured(64, 64, PixelFormat::Bit8, 2, testing::Texture::Busy), (dir / "b.bmp").string());
    // A 6 x 5 8-bit logo: cells where (x + y) % 3 == 0, such as (0,0), (1,2) and (2,1), get 255
    // and all others 0.
    Raster logo(6, 5, PixelFormat::Bit8);
    logo.palette().resize(256);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) logo.row(y)[x] = ((x + y) % 3 == 0) ? 255 : 0;
    SaveBitmap(logo, (dir / "logo.bmp").string());
}

// Runs the CLI in dir with the standard command limits. The given "NAME=value" entries become the
// limits' environment, which is how tests supply values for @env: passwords.
CliResult RunIn(const std::vector<std::string>& args, const fs::path& dir, std::vector<std::string> environment = {}) {
    testing::CliLimits limits = testing::kCommandLimits;
    limits.environment = std::move(environment);
    return testing::RunCli(args, dir, limits);
}

// Every result line by its id ("" for a line without one).
std::multimap<std::string, json> ResultLines(const fs::path& file) {
    std::multimap<std::string, json> results;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Each line must be valid JSON, since json::parse throws otherwise and fails the test. A
        // line without a string id, such as a manifest line that could not be read, is filed under
        // "".
        json result = json::parse(line);
        results.emplace(result["id"].is_string() ? result["id"].get<std::string>() : "", result);
    }
    return results;
}

// The same when every id has one line.
std::map<std::string, json> ResultsById(const fs::path& file) {
    std::map<std::string, json> results;
    // emplace reports false for an id already present, so a repeated id fails this expectation
    // while the first line is the one kept.
    for (const auto& [id, result] : ResultLines(file)) EXPECT_TRUE(results.emplace(id, result).second) << id;
    return results;
}

// What varies from run to run: the clock.
json WithoutTimes(json fields) {
    // Removing the timings lets results of separate runs compare equal field by field.
    fields.erase("elapsed_ms");
    // The is_object check matters because erase by key throws on a non-object, and results without
    // alignment carry a null there.
    if (fields.contains("alignment") && fields["alignment"].is_object()) fields["alignment"].erase("times_ms");
    return fields;
}

// One job of the manifest, its cells in order, and the single command it stands for.
struct Job {
    std::string id;
    std::string op;
    // Order matters because commandLine emits the options in this order.
    std::vector<std::pair<std::string, std::string>> cells;
    // Files the job writes, compared byte for byte between the single and batch runs.
    std::vector<std::string> outputs;  // files it writes

    // Turns each cell into a "--name value" pair with underscores changed to dashes, so
    // watermark_password becomes --watermark-password. It appends --json so the single command
    // prints the same fields a batch result line holds.
    std::vector<std::string> commandLine() const {
        std::vector<std::string> args = {op};
        for (const auto& [name, value] : cells) {
            std::string option = "--" + name;
            for (char& c : option)
                if (c == '_') c = '-';
            args.push_back(option);
            args.push_back(value);
        }
        args.push_back("--json");
        return args;
    }
};

// Covers both methods, an extract that writes a file, a verify with a wrong password that must
// come out not detected, and a verify with alignment. Jobs x-a, v-a and v-align read marked.png,
// which Workspace makes with the same text and password.
const std::vector<Job> kJobs = {
    {"dct-a", "embed",
     {{"method", "dct"}, {"host", "a.bmp"}, {"out", "a-dct.png"}, {"text", "halo, dunia"}, {"strength", "12"},
      {"password", "kunci"}},
     {"a-dct.png"}},
    {"ad-b", "embed",
     {{"method", "adaptive"}, {"host", "b.bmp"}, {"out", "b-ad.bmp"}, {"watermark", "logo.bmp"},
      {"watermark_password", "acak"}, {"block_password", "blok"}, {"channel", "green"}},
     {"b-ad.bmp"}},
    {"x-a", "extract",
     {{"method", "dct"}, {"marked", "marked.png"}, {"source", "a.bmp"}, {"text", "halo, dunia"},
      {"password", "kunci"}, {"out", "pesan.txt"}},
     {"pesan.txt"}},
    {"v-a", "verify",
     {{"method", "dct"}, {"marked", "marked.png"}, {"source", "a.bmp"}, {"text", "halo, dunia"},
      {"password", "salah"}},
     {}},
    // Handed over to the alignment program.
    {"v-align", "verify",
     {{"method", "dct"}, {"marked", "marked.png"}, {"source", "a.bmp"}, {"text", "halo, dunia"},
      {"password", "kunci"}, {"align", "on"}},
     {}},
};

// The header is id,op followed by the union of all cell names in sorted order, since std::set
// sorts them. Each job gets one row with empty cells for names it lacks. A value containing a
// comma is wrapped in quotes, so halo, dunia is written as "halo, dunia".
std::string Csv(const std::vector<Job>& jobs) {
    std::set<std::string> names;
    for (const Job& job : jobs)
        for (const auto& cell : job.cells) names.insert(cell.first);
    std::string text = "id,op";
    for (const std::string& name : names) text += "," + name;
    text += "\r\n";
    for (const Job& job : jobs) {
        text += job.id + "," + job.op;
        for (const std::string& name : names) {
            std::string value;
            for (const auto& cell : job.cells)
                if (cell.first == name) value = cell.second;
            text += "," + (value.find(',') != std::string::npos ? "\"" + value + "\"" : value);
        }
        text += "\r\n";
    }
    return text;
}

// One JSON object per line holding id, op and every cell as a string value; an embedded comma
// needs no quoting here.
std::string JsonLines(const std::vector<Job>& jobs) {
    std::string text;
    for (const Job& job : jobs) {
        json line = {{"id", job.id}, {"op", job.op}};
        for (const auto& [name, value] : job.cells) line[name] = value;
        text += line.dump() + "\n";
    }
    return text;
}

// All workspaces of one test live under the single scratch folder root_.
class Batch : public ::testing::Test {
protected:
    // A folder with the inputs and a marked copy of a.bmp.
    fs::path Workspace(const std::string& name) const {
        const fs::path dir = root_.path() / name;
        fs::create_directories(dir);
        MakeInputs(dir);
        const CliResult marked = RunIn({"embed", "--method", "dct", "--host", "a.bmp", "--out", "marked.png", "--text",
                                      "halo, dunia", "--strength", "12", "--password", "kunci"},
                                     dir);
        EXPECT_EQ(marked.exitCode, 0) << marked.err;
        return dir;
    }

    testing::ScratchFolder root_{"lumora-batch-test"};
};

// Every result line must equal the JSON of the same job run as a single command, apart from id,
// status, error and written. This holds for CSV and JSONL manifests alike, with matching output
// files.
TEST_F(Batch, ResultLinesAreTheSingleCommandsJsonWithIdAndStatus) {
    const fs::path single = Workspace("single");
    std::map<std::string, json> expected;
    for (const Job& job : kJobs) {
        // The expected JSON comes from a separate workspace, so the batch runs below do not find
        // those outputs already present.
        const CliResult r = RunIn(job.commandLine(), single);
        // Only verify may exit with 3; v-a does so because its password is wrong.
        ASSERT_TRUE(r.exitCode == 0 || (job.op == "verify" && r.exitCode == 3)) << job.id << ": " << r.err;
        expected[job.id] = WithoutTimes(json::parse(r.out));
    }
    for (const std::string format : {"csv", "jsonl"}) {
        SCOPED_TRACE(format);
        const fs::path dir = Workspace(format);
        WriteText(dir / ("jobs." + format), format == "csv" ? Csv(kJobs) : JsonLines(kJobs));
        // Three jobs run at once, so results are looked up by id rather than by line order.
        const CliResult r = RunIn({"batch", "--manifest", "jobs." + format, "--results", "r.jsonl", "--jobs", "3"}, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Five is the size of kJobs, and no job may fail.
        EXPECT_NE(r.out.find("5 berhasil, 0 gagal"), std::string::npos) << r.out;
        const auto results = ResultsById(dir / "r.jsonl");
        ASSERT_EQ(results.size(), kJobs.size());
        for (const Job& job : kJobs) {
            SCOPED_TRACE(job.id);
            json fields = results.at(job.id);
            EXPECT_EQ(fields["status"], "ok");
            EXPECT_TRUE(fields["error"].is_null());
            ASSERT_TRUE(fields["written"].is_array());
            EXPECT_EQ(fields["written"].size(), job.outputs.size());
            // After the four fields that batch adds are removed, exactly the single command's JSON
            // must remain.
            for (const char* added : {"id", "status", "error", "written"}) fields.erase(added);
            EXPECT_EQ(WithoutTimes(fields), expected[job.id]);
            for (const std::string& output : job.outputs) {
                EXPECT_EQ(ReadFile(dir / output), ReadFile(single / output)) << output;
            }
        }
        // The verdicts themselves: the wrong password is not detected, the aligned copy is.
        EXPECT_EQ(results.at("v-a")["detected"], false);
        EXPECT_EQ(results.at("v-align")["detected"], true);
        EXPECT_EQ(results.at("v-align")["alignment"]["verdict"], "yakin");
    }
}

// One manifest holds a good job and nine faulty lines. Each fault must give its own error line
// while the others still run, and the secret behind @env:PW must never appear in the results.
TEST_F(Batch, EachBadJobFailsAloneWithItsReason) {
    const fs::path dir = Workspace("bad");
    // A file already at this output path, so the "exists" job must refuse to overwrite it.
    WriteText(dir / "taken.png", "sudah ada");
    // The password is given as @env:PW, and its value arrives only through the environment passed
    // to RunIn.
    const std::string embed = R"("op": "embed", "method": "dct", "strength": 12, "text": "hi", "password": "@env:PW")";
    WriteText(dir / "jobs.jsonl",
              "{\"id\": \"good\", " + embed + ", \"host\": \"a.bmp\", \"out\": \"good.png\"}\n"
              "{\"id\": \"broken\", \"op\": \n"
              "{\"id\": \"missing\", " + embed + ", \"host\": \"nope.bmp\", \"out\": \"m.png\"}\n"
              "{\"id\": \"good\", " + embed + ", \"host\": \"b.bmp\", \"out\": \"dup.png\"}\n"
              "{\"id\": \"exists\", " + embed + ", \"host\": \"a.bmp\", \"out\": \"taken.png\"}\n"
              "{\"id\": \"unset\", \"op\": \"embed\", \"method\": \"dct\", \"strength\": 12, \"text\": \"hi\", "
              "\"password\": \"@env:NOT_SET_ANYWHERE\", \"host\": \"a.bmp\", \"out\": \"u.png\"}\n"
              "{\"id\": \"op\", \"op\": \"mark\", \"host\": \"a.bmp\"}\n"
              "{\"id\": \"nested\", \"op\": \"embed\", \"host\": {\"a\": 1}}\n"
              // Two jobs naming one output: one of them fails.
              "{\"id\": \"same1\", " + embed + ", \"host\": \"a.bmp\", \"out\": \"same.png\"}\n"
              "{\"id\": \"same2\", " + embed + ", \"host\": \"b.bmp\", \"out\": \"same.png\"}\n");
    const CliResult r = RunIn({"batch", "--manifest", "jobs.jsonl", "--results", "r.jsonl", "--jobs", "2"}, dir,
                            {"PW=rahasia-sekali"});
    // Exit code 1 because at least one job failed, even though others succeeded.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto lines = ResultLines(dir / "r.jsonl");
    // Ten lines, one per manifest line, including the unparsable second line filed under "".
    EXPECT_EQ(lines.size(), 10u);
    // Checks that the id has exactly one line and returns it, or an empty json when it is missing.
    const auto one = [&](const std::string& id) {
        EXPECT_EQ(lines.count(id), 1u) << id;
        return lines.count(id) ? lines.find(id)->second : json();
    };

    const std::vector<std::pair<std::string, std::string>> failures = {
        {"", "Baris 2 manifest bukan objek JSON yang sah"},
        {"missing", "nope.bmp"},
        {"exists", "taken.png sudah ada dan tidak ditimpa"},
        {"unset", "Variabel lingkungan NOT_SET_ANYWHERE untuk kolom password tidak ada"},
        {"op", "Operasi 'mark' tidak dikenal"},
        {"nested", "nilai kolom host harus"},
    };
    for (const auto& [id, reason] : failures) {
        SCOPED_TRACE(id);
        const json result = one(id);
        EXPECT_EQ(result["status"], "error");
        EXPECT_NE(result["error"].get<std::string>().find(reason), std::string::npos) << result["error"];
    }
    // Unlike other refusals, a batch job's refusal to overwrite does not suggest --force.
    EXPECT_EQ(one("exists")["error"].get<std::string>().find("--force"), std::string::npos);
    // The first "good" ran; the one repeating its id failed and wrote nothing.
    ASSERT_EQ(lines.count("good"), 2u);
    // A multiset of the two statuses proves one "good" succeeded and one failed, whatever order
    // the workers finished in.
    std::multiset<std::string> statuses;
    for (auto [it, end] = lines.equal_range("good"); it != end; ++it) {
        statuses.insert(it->second["status"]);
        if (it->second["status"] == "ok") {
            EXPECT_EQ(it->second["out"], "good.png");
        }
        if (it->second["status"] == "error") {
            EXPECT_NE(it->second["error"].get<std::string>().find("Baris 4 manifest: id good sudah dipakai pada baris 1"),
                      std::string::npos)
                << it->second["error"];
        }
    }
    EXPECT_EQ(statuses, (std::multiset<std::string>{"error", "ok"}));
    // The job repeating an id failed before running, so its output never appeared.
    EXPECT_FALSE(fs::exists(dir / "dup.png"));
    EXPECT_EQ(ReadFile(dir / "taken.png"), "sudah ada");
    // Two workers may take the same1 and same2 jobs in either order, so only the count of
    // successes is fixed, and it must be exactly one.
    EXPECT_EQ(static_cast<int>(one("same1")["status"] == "ok") + (one("same2")["status"] == "ok"), 1);

    // Neither the password nor its variable's value shows anywhere.
    EXPECT_EQ(ReadFile(dir / "r.jsonl").find("rahasia-sekali"), std::string::npos);
}

// Faults in the manifest itself or in the options stop the whole batch before any job starts. A
// bad header or a missing file exits with 1, a bad --shard exits with 2, and no results file is
// created.
TEST_F(Batch, ManifestMistakesThatAreNotJobs) {
    const fs::path dir = Workspace("manifests");
    struct Case {
        const char* name;
        std::string text;
        int exitCode;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no op column", "id,host\nx,a.bmp\n", 1, "harus memuat kolom id dan op"},
        {"missing manifest", "", 1, "tidak dapat dibaca"},
        {"bad shard", "id,op\n", 2, "--shard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string results = std::string(c.name) + ".jsonl";
        // An empty text means no file is written, so the run points at none.csv, which does not
        // exist.
        if (!c.text.empty()) WriteText(dir / "m.csv", c.text);
        std::vector<std::string> args = {"batch", "--manifest", c.text.empty() ? "none.csv" : "m.csv", "--results",
                                         results};
        // The shards test counts indexes from 0, so 2/2 is out of range.
        if (std::string(c.name) == "bad shard") args.insert(args.end(), {"--shard", "2/2"});
        const CliResult r = RunIn(args, dir);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Nothing is started, so no results file is left behind.
        EXPECT_FALSE(fs::exists(dir / results));
    }
}

// The reader strips a UTF-8 byte order mark and accepts both \r\n and \n. It skips blank lines but
// still counts them, keeps commas, doubled quotes and newlines inside quoted cells, and reports
// rows with a wrong column count or an unclosed quote.
TEST(ManifestReader, ReadsCsvQuotingAndReportsMalformedLines) {
    testing::ScratchFolder folder("lumora-manifest-test");
    const std::string path = folder.file("m.csv");
    WriteText(path,
              "\xEF\xBB\xBFid,op,text,out\r\n"
              "a,embed,\"satu, \"\"dua\"\"\",a.png\r\n"
              "\r\n"
              "b,embed,\"dua\nbaris\",\n"
              "c,embed,tiga\n"
              "d,embed,\"tak ditutup,x\n");
    const std::vector<cli::ManifestJob> jobs = cli::ReadManifest(path);
    // Four jobs: the blank line gives none, while malformed rows still produce a job carrying an
    // error.
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].id, "a");
    EXPECT_EQ(jobs[0].line, 2u);
    // id and op are not cells, and an empty cell is left out, which is why b's map has no "out"
    // entry.
    EXPECT_EQ(jobs[0].cells, (std::map<std::string, std::string>{{"text", "satu, \"dua\""}, {"out", "a.png"}}));
    EXPECT_EQ(jobs[1].cells, (std::map<std::string, std::string>{{"text", "dua\nbaris"}}));
    EXPECT_EQ(jobs[1].line, 4u);
    EXPECT_EQ(jobs[2].id, "c");
    EXPECT_NE(jobs[2].error.find("Baris 6 manifest tidak sah: 3 kolom, sedangkan baris judul 4 kolom"),
              std::string::npos)
        << jobs[2].error;
    EXPECT_NE(jobs[3].error.find("tanda kutip tidak ditutup"), std::string::npos) << jobs[3].error;
}

TEST_F(Batch, ShardsSplitTheManifestWithoutOverlap) {
    const fs::path dir = Workspace("shards");
    std::string manifest = "id,op,method,host,out,text,strength\n";
    for (int i = 0; i < 5; ++i) {
        // Odd i uses a.bmp and even i uses b.bmp, with outputs o0.png to o4.png.
        manifest += "j" + std::to_string(i) + ",embed,dct," + (i % 2 ? "a.bmp" : "b.bmp") + ",o" + std::to_string(i) +
                    ".png,hi,12\n";
    }
    WriteText(dir / "m.csv", manifest);
    std::map<std::string, std::set<std::string>> byShard;
    for (const std::string shard : {"0/2", "1/2"}) {
        // Each shard writes its own results file, named by the shard's index: r0.jsonl or
        // r1.jsonl.
        const std::string results = "r" + shard.substr(0, 1) + ".jsonl";
        const CliResult r = RunIn({"batch", "--manifest", "m.csv", "--results", results, "--shard", shard}, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const auto& [id, result] : ResultsById(dir / results)) byShard[shard].insert(id);
    }
    // Shard 0/2 gets j0, j2 and j4, and shard 1/2 gets j1 and j3: alternate jobs in manifest
    // order, with none in both.
    EXPECT_EQ(byShard["0/2"], (std::set<std::string>{"j0", "j2", "j4"}));
    EXPECT_EQ(byShard["1/2"], (std::set<std::string>{"j1", "j3"}));
}

// A second run without --resume is refused and leaves the earlier results alone. With --resume,
// only jobs that failed or whose output is gone or changed run again, and each id keeps one line.
TEST_F(Batch, ResumeRunsOnlyWhatIsNotDoneAndIntact) {
    const fs::path dir = Workspace("resume");
    WriteText(dir / "m.csv",
              "id,op,method,host,out,text,strength\n"
              "a,embed,dct,a.bmp,oa.png,hi,12\n"
              "b,embed,dct,b.bmp,ob.png,hi,12\n"
              "c,embed,dct,c.bmp,oc.png,hi,12\n");
    const std::vector<std::string> batch = {"batch", "--manifest", "m.csv", "--results", "r.jsonl"};
    EXPECT_EQ(RunIn(batch, dir).exitCode, 1);  // c.bmp is missing
    const std::string first = ReadFile(dir / "r.jsonl");

    // Never over an earlier run's results without --resume.
    const CliResult again = RunIn(batch, dir);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("--resume"), std::string::npos) << again.err;
    // The refused run leaves r.jsonl byte for byte as the first run wrote it.
    EXPECT_EQ(ReadFile(dir / "r.jsonl"), first);

    // c's host appears and b's output is lost: b and c run, a is kept.
    fs::copy_file(dir / "a.bmp", dir / "c.bmp");
    fs::remove(dir / "ob.png");
    // The write time of a's output proves a is skipped, not run again.
    const fs::file_time_type aTime = fs::last_write_time(dir / "oa.png");
    std::vector<std::string> resume = batch;
    resume.push_back("--resume");
    const CliResult r = RunIn(resume, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // b and c succeed and a is skipped, which gives the 2, 0 and 1 counts.
    EXPECT_NE(r.out.find("2 berhasil, 0 gagal, 1 dilewati"), std::string::npos) << r.out;
    EXPECT_EQ(fs::last_write_time(dir / "oa.png"), aTime);
    auto results = ResultsById(dir / "r.jsonl");
    // Re-run jobs replace their earlier lines, so ResultsById still finds exactly one line per id.
    ASSERT_EQ(results.size(), 3u);
    for (const auto& [id, result] : results) EXPECT_EQ(result["status"], "ok") << id;

    // An output changed since: its job runs again and, finding the file, fails.
    WriteText(dir / "oc.png", "lain");
    // oc.png now differs from what the earlier run wrote, so job c runs again, finds the file
    // present and refuses to overwrite it, while a stays ok.
    EXPECT_EQ(RunIn(resume, dir).exitCode, 1);
    results = ResultsById(dir / "r.jsonl");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results.at("c")["status"], "error");
    EXPECT_EQ(results.at("a")["status"], "ok");
}

// The manifest command lists a folder and prints a CSV manifest, which batch then runs; this is
// done once to embed and once to verify.
TEST_F(Batch, ManifestCommandMakesTheCommonCaseTwoCommands) {
    const fs::path dir = Workspace("folders");
    fs::create_directories(dir / "foto");
    fs::create_directories(dir / "hasil");
    fs::copy_file(dir / "a.bmp", dir / "foto" / "a.bmp");
    // The comma in b,2.bmp requires the printed CSV to quote that cell, and catatan.txt is not an
    // image.
    fs::copy_file(dir / "b.bmp", dir / "foto" / "b,2.bmp");
    WriteText(dir / "foto" / "catatan.txt", "bukan citra");

    // @env:WPW goes into the manifest as written; its value is given only when batch runs.
    const CliResult embed = RunIn({"manifest", "embed", "--in", "foto", "--out-dir", "hasil", "--method", "adaptive",
                                 "--watermark-password", "@env:WPW", "--block-password", "blok", "--text", "milik"},
                                dir);
    ASSERT_EQ(embed.exitCode, 0) << embed.err;
    WriteText(dir / "embed.csv", embed.out);
    const std::vector<std::string> env = {"WPW=acak"};
    const CliResult embedded = RunIn({"batch", "--manifest", "embed.csv", "--results", "e.jsonl"}, dir, env);
    EXPECT_EQ(embedded.exitCode, 0) << embedded.err;
    EXPECT_TRUE(fs::exists(dir / "hasil" / "a.png"));
    // Each output is named after its source with a .png extension, the comma kept.
    EXPECT_TRUE(fs::exists(dir / "hasil" / "b,2.png"));

    const CliResult verify = RunIn({"manifest", "verify", "--marked", "hasil", "--source", "foto", "--method", "adaptive",
                                  "--watermark-password", "@env:WPW", "--block-password", "blok", "--text", "milik"},
                                 dir);
    ASSERT_EQ(verify.exitCode, 0) << verify.err;
    WriteText(dir / "verify.csv", verify.out);
    const CliResult verified = RunIn({"batch", "--manifest", "verify.csv", "--results", "v.jsonl"}, dir, env);
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    const auto results = ResultsById(dir / "v.jsonl");
    // Two results: the text file in foto produced no job.
    ASSERT_EQ(results.size(), 2u);
    for (const auto& [id, result] : results) {
        EXPECT_EQ(result["status"], "ok") << id << result["error"];
        EXPECT_EQ(result["mark_present"], true) << id;
        EXPECT_EQ(result["bit_error_percent"], 0) << id;
    }
}

}  // namespace
}  // namespace lumora
