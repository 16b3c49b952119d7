#include "cli/batch_command.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "cli/batch_jobs.h"
#include "cli/batch_progress.h"
#include "cli/options.h"
#include "core/errors.h"
#include "core/io/posix_file.h"

namespace lumora::cli {
namespace {

struct Shard {
    std::size_t index = 0;
    std::size_t count = 1;
    bool holds(std::size_t job) const { return job % count == index; }
};

// "I/N" with 0 <= I < N: Slurm's array ids from 0.
Shard ParseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    const auto index = slash == std::string::npos ? std::nullopt : ParseInteger(text.substr(0, slash));
    const auto count = slash == std::string::npos ? std::nullopt : ParseInteger(text.substr(slash + 1));
    if (!index || !count || *count < 1 || *index < 0 || *index >= *count) {
        throw UsageError("Nilai --shard harus I/N dengan 0 <= I < N, misalnya 0/4");
    }
    return Shard{static_cast<std::size_t>(*index), static_cast<std::size_t>(*count)};
}

// Keeps, from the results of an earlier run, the lines of the jobs that
// finished and whose files are unchanged, rewriting the file with only those
// (so that every job ends with one line), and returns their ids.
std::unordered_set<std::string> KeepFinishedResults(const std::string& path) {
    std::unordered_set<std::string> done;
    std::ifstream in(path, std::ios::binary);
    if (!in) return done;
    std::string kept;
    std::string line;
    while (std::getline(in, line)) {
        std::string id;
        if (ResultStillHolds(line, id) && done.insert(id).second) kept += line + "\n";
    }
    if (in.bad()) throw IoError("Berkas hasil " + path + " tidak dapat dibaca");
    const posix::ByteParts parts{{reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()}};
    posix::WriteFileAtomically(path, parts);
    return done;
}

// The result lines, written whole and flushed one by one, so a batch that is
// stopped leaves only complete lines for --resume to read.
class ResultFile {
public:
    ResultFile(const std::string& path, bool append) : path_(path) {
        file_ = std::fopen(path.c_str(), append ? "ab" : "wbx");
        if (file_ == nullptr) {
            if (!append && errno == EEXIST) {
                throw IoError("Berkas hasil " + path +
                              " sudah ada dan tidak ditimpa; berikan --resume untuk melanjutkannya");
            }
            throw IoError("Berkas hasil " + path + " tidak dapat dibuka: " + posix::DescribeErrno(errno));
        }
    }
    ~ResultFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    // Called under the batch's lock.
    void write(const std::string& line) {
        const std::string whole = line + "\n";
        if (std::fwrite(whole.data(), 1, whole.size(), file_) != whole.size() || std::fflush(file_) != 0) {
            failed_ = errno;
        }
    }
    void close() {
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0 && failed_ == 0) failed_ = errno;
        if (failed_ != 0) throw IoError("Berkas hasil " + path_ + " tidak dapat ditulis: " + posix::DescribeErrno(failed_));
    }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    int failed_ = 0;
};

// The jobs handed from the reading thread to the workers, a few at a time,
// so memory does not grow with the manifest.
class JobQueue {
public:
    explicit JobQueue(std::size_t capacity) : capacity_(capacity) {}

    void push(ManifestJob job) {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return jobs_.size() < capacity_; });
        jobs_.push_back(std::move(job));
        notEmpty_.notify_one();
    }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        notEmpty_.notify_all();
    }
    // False once closed and empty.
    bool pop(ManifestJob& job) {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [&] { return !jobs_.empty() || closed_; });
        if (jobs_.empty()) return false;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        notFull_.notify_one();
        return true;
    }

private:
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable notEmpty_;
    std::condition_variable notFull_;
    std::deque<ManifestJob> jobs_;
    bool closed_ = false;
};

// Goes through the manifest, calling `take` with each job of the shard that
// is still to run. An id seen on an earlier line, in any shard, makes the job
// a failed one. Returns how many jobs of the shard were skipped as done.
template <typename Take>
std::size_t ForEachJob(const std::string& manifest, const Shard& shard, const std::unordered_set<std::string>& done,
                       Take take) {
    ManifestReader reader(manifest);
    std::unordered_map<std::string, std::size_t> firstLine;
    std::size_t skipped = 0;
    ManifestJob job;
    for (std::size_t index = 0; reader.next(job); ++index) {
        std::optional<std::size_t> earlier;
        if (!job.id.empty()) {
            const auto [it, fresh] = firstLine.emplace(job.id, job.line);
            if (!fresh) earlier = it->second;
        }
        if (!shard.holds(index)) continue;
        if (earlier) {
            if (job.error.empty()) {
                job.error = "Baris " + std::to_string(job.line) + " manifest: id " + job.id +
                            " sudah dipakai pada baris " + std::to_string(*earlier);
            }
        } else if (done.count(job.id)) {
            ++skipped;
            continue;
        }
        take(std::move(job));
    }
    return skipped;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"manifest", "results", "jobs", "shard"}, {"resume"});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string manifest = options.require("manifest");
    const std::string results = options.require("results");
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    const long long workers = options.integer("jobs").value_or(cores);
    if (workers < 1 || workers > 256) throw UsageError("Nilai --jobs harus antara 1 dan 256");
    const Shard shard = options.get("shard") ? ParseShard(*options.get("shard")) : Shard{};
    const bool resume = options.flag("resume");

    // The manifest is read once to count (and to refuse an unreadable one
    // before the results file is made), then again as the jobs run.
    std::size_t total = 0;
    const auto started = std::chrono::steady_clock::now();
    const std::unordered_set<std::string> done =
        resume && posix::NameTaken(results) ? KeepFinishedResults(results) : std::unordered_set<std::string>{};
    const std::size_t skipped = ForEachJob(manifest, shard, done, [&](ManifestJob&&) { ++total; });

    ResultFile resultFile(results, resume);
    BatchProgress progress(std::cerr, ::isatty(STDERR_FILENO) == 1, total);
    std::mutex lock;
    std::size_t failed = 0;
    std::size_t finished = 0;
    JobQueue queue(static_cast<std::size_t>(workers) * 2);
    std::vector<std::thread> threads;
    for (long long i = 0; i < workers; ++i) {
        threads.emplace_back([&] {
            ManifestJob job;
            while (queue.pop(job)) {
                const std::string line = RunJob(job);
                const bool ok = line.find("\"status\": \"ok\"") != std::string::npos;
                std::lock_guard guard(lock);
                resultFile.write(line);
                ++finished;
                if (!ok) ++failed;
                progress.jobDone();
            }
        });
    }
    try {
        ForEachJob(manifest, shard, done, [&](ManifestJob&& job) { queue.push(std::move(job)); });
    } catch (...) {
        queue.close();
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    queue.close();
    for (std::thread& thread : threads) thread.join();
    progress.finish();
    resultFile.close();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.1f", seconds > 0 ? static_cast<double>(finished) / seconds : 0.0);
    out << "Selesai: " << finished << " pekerjaan, " << finished - failed << " berhasil, " << failed << " gagal";
    if (resume) out << ", " << skipped << " dilewati karena sudah selesai";
    out << "\nWaktu: " << DurationText(seconds) << " (" << rate << " pekerjaan/detik); hasil di " << results << "\n";
    return failed > 0 ? 1 : 0;
}

}  // namespace lumora::cli
