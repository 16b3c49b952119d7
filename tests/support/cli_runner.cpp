/*
 * Starts a program as a forked child, with standard input from /dev/null, output and errors on
 * pipes (or output to a chosen file), the working directory and resource limits set, and
 * optionally the nobody identity, before exec. The parent builds the environment before forking,
 * so the child only makes system calls. It then drains both pipes with poll until both close or
 * the deadline passes, killing the child on timeout, and reaps it to record the exit code or
 * signal.
 */
#include "tests/support/cli_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace lumora::testing {
namespace {

// Used as both user and group id when a child drops root.
constexpr uid_t kNobody = 65534;

// Takes ASAN_OPTIONS out of the inherited environment so that sanitized builds can append the
// memory bound in MiB: a 1536 MiB limit adds hard_rss_limit_mb=1536, after any existing options
// and a colon. limits.environment entries are appended after everything inherited.
std::vector<std::string> ChildEnvironment(const CliLimits& limits) {
    std::vector<std::string> env;
    std::string asan;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            asan = entry.substr(13);
        } else {
            env.push_back(entry);
        }
    }
#if LUMORA_SANITIZED
    asan += (asan.empty() ? "" : ":") + std::string("hard_rss_limit_mb=") + std::to_string(limits.memoryBytes >> 20);
#endif
    if (!asan.empty()) env.push_back("ASAN_OPTIONS=" + asan);
    for (const auto& extra : limits.environment) env.push_back(extra);
    return env;
}

// Everything below runs in the forked child: only system calls, then exec.
// Output goes through pipes, which the file size limit does not cover.
[[noreturn]] void StartChild(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& workDir, const CliLimits& limits, int out, int err,
                             std::vector<std::string>& env) {
    // Exit code 126 marks a failure while setting up the child; 127 marks a failed exec.
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0) ::_exit(126);
    ::dup2(in, 0);
    if (limits.standardOutput) {
        const int file = ::open(limits.standardOutput->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) ::_exit(126);
        ::dup2(file, 1);
    } else {
        ::dup2(out, 1);
    }
    ::dup2(err, 2);
    if (::chdir(workDir.c_str()) != 0) ::_exit(126);
#if !LUMORA_SANITIZED
    const rlimit memory{limits.memoryBytes, limits.memoryBytes};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    const rlim_t cpu = static_cast<rlim_t>(limits.seconds);
    const rlimit cpuLimit{cpu, cpu};
    ::setrlimit(RLIMIT_CPU, &cpuLimit);
    if (limits.fileBytes) {
        const rlimit size{*limits.fileBytes, *limits.fileBytes};
        ::setrlimit(RLIMIT_FSIZE, &size);
    }
    // Groups and group id are dropped before the user id, since once the uid is nobody the process
    // may no longer change its groups.
    if (limits.unprivileged && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
    }
    std::vector<char*> argv;
    // execvpe wants non-const char pointers, so the program name and arguments are copied into
    // strings the child may hand out.
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execvpe(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
}

}  // namespace

const char* CliPath() { return LUMORA_CLI; }

CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& workDir, const CliLimits& limits) {
    return RunProgram(LUMORA_CLI, args, workDir, limits);
}

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& workDir, const CliLimits& limits) {
    std::vector<std::string> env = ChildEnvironment(limits);
    int outPipe[2], errPipe[2];
    CliResult result;
    // On a pipe failure nothing is started and the default result, exit code -1 with no output,
    // comes back.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    // The parent closes the write ends so that reads see end of file once the child exits; a
    // failed fork leaves open at zero and skips the reading loop.
    const pid_t child = ::fork();
    if (child == 0) StartChild(program, args, workDir, limits, outPipe[1], errPipe[1], env);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    // Read both pipes until the child closes them or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open = child > 0 ? 2 : 0;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            result.timedOut = true;
            break;
        }
        // Waits at most the time left; an interrupted poll just goes round again.
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A closed slot has fd -1, which poll ignores; a hang-up sets revents, and the read
            // then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (child < 0) return result;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Never forks when not root. The probe child exits 0 only if it could become nobody and then has
// execute permission on both the CLI binary and the folder.
bool CanRunUnprivileged(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
        ::_exit(::access(LUMORA_CLI, X_OK) == 0 && ::access(folder.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Describe(const CliResult& result) {
    std::string text = "exit " + std::to_string(result.exitCode);
    if (result.signal) text += ", signal " + std::to_string(result.signal);
    if (result.timedOut) text += ", timed out";
    return text + "\nstdout: " + result.out + "\nstderr: " + result.err;
}

}  // namespace lumora::testing
