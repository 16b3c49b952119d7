/*
 * Starts a program with posix_spawn, with its standard input on /dev/null and its standard output
 * and error on two pipes. It then reads both pipes until each reports end of file and waits for
 * the child to exit. The pipes are made close-on-exec, and the spawn's dup2 actions give the child
 * its own copies on descriptors 1 and 2.
 */
#include "cli/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/errors.h"
#include "core/io/posix_file.h"

extern char** environ;

namespace lumora::cli {
namespace {

struct Pipe {
    posix::FileHandle read;
    posix::FileHandle write;
};

// Close-on-exec on both ends, so that a child started meanwhile by another
// thread never holds this one's pipe open.
Pipe MakePipe(const std::string& program) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw IoError("Program " + program + " tidak dapat dijalankan: " + posix::DescribeErrno(errno));
    }
    return Pipe{posix::FileHandle(fds[0]), posix::FileHandle(fds[1])};
}

// Reads both pipes to their ends without letting either fill up.
void Collect(posix::FileHandle& outPipe, posix::FileHandle& errPipe, ChildOutput& child) {
    // Polling both pipes at once means that, while this side waits on one pipe, the child is never
    // stuck writing to the other pipe when it is full. A pipe leaves the set at end of file or a
    // read error: its fd is set to -1, which poll ignores.
    pollfd fds[2] = {{outPipe.get(), POLLIN, 0}, {errPipe.get(), POLLIN, 0}};
    std::string* into[2] = {&child.out, &child.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ChildOutput RunChildProgram(const std::string& path, const std::vector<std::string>& args) {
    Pipe out = MakePipe(path);
    Pipe err = MakePipe(path);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), 2);

    std::vector<char*> argv;
    // argv[0] is the path itself, and the list ends with a null pointer as posix_spawn requires;
    // the pointers stay valid while path and args live.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so that value is what gets
    // described.
    if (failed != 0) throw IoError("Program " + path + " tidak dapat dijalankan: " + posix::DescribeErrno(failed));

    // The parent's write ends must be closed before reading starts. Otherwise the pipes never
    // report end of file, even after the child exits, and Collect would wait forever.
    out.write.close();
    err.write.close();
    ChildOutput child;
    Collect(out.read, err.read, child);
    int status = 0;
    // Retries on EINTR so that a signal does not leave the child unreaped. A child ended by a
    // signal gets exit code -1.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return child;
}

}  // namespace lumora::cli
