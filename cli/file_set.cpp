/*
 * Writes a command's files as one set: RefuseUsedFolder checks a results folder up front,
 * FolderInProgress fills a hidden mkdtemp folder beside the target and commit() renames it into
 * place, and WrittenFiles removes the single files it recorded unless keep() is called.
 * SignalsHeld blocks the ending signals while it lives, so a caller can hold them over a commit
 * and let a pending interruption act only once the set is whole or gone.
 */
#include "cli/file_set.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/errors.h"

namespace lumora::cli {

namespace fs = std::filesystem;

namespace {

// Constructor and destructor both build the set from here, so the unblock matches the block
// exactly.
sigset_t EndingSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&set, signal);
    return set;
}

std::string TakenMessage(const std::string& folder) {
    return "Folder " + folder + " sudah ada dan tidak kosong; pilih folder baru atau kosong agar hasilnya tidak "
                                "bercampur";
}

}  // namespace

void RefuseUsedFolder(const std::string& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        // A missing name is accepted, since commit() will create it.
        if (errno == ENOENT) return;
        throw IoError("Folder " + folder + " tidak dapat dipakai: " + posix::DescribeErrno(errno));
    }
    if (!S_ISDIR(info.st_mode)) throw IoError("Folder " + folder + " tidak dapat dipakai: nama itu bukan folder");
    std::error_code ec;
    // A folder that cannot be read is reported as taken, the same as one that is not empty.
    if (!fs::is_empty(folder, ec) || ec) throw IoError(TakenMessage(folder));
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = EndingSignals();
    // If blocking fails nothing is held, and the destructor then unblocks nothing.
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

SignalsHeld::~SignalsHeld() {
    if (!held_) return;
    const sigset_t set = EndingSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

FolderInProgress::FolderInProgress(std::string target) : target_(std::move(target)) {
    fs::path where = fs::path(target_).lexically_normal();
    if (!where.has_filename()) where = where.parent_path();  // "gambar/" names the folder "gambar"
    const fs::path parent = where.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) throw IoError("Folder " + target_ + " tidak dapat dibuat: " + posix::DescribeErrno(ec.value()));
    }
    // The temporary folder shares the target's parent, for example target "out/gambar" gives
    // "out/.gambar.lumora-XXXXXX" with the X's filled in by mkdtemp, so the final rename only
    // changes a name within one folder.
    std::string pattern = (parent / ("." + where.filename().string() + ".lumora-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw IoError("Folder " + target_ + " tidak dapat dibuat: " + posix::DescribeErrno(errno));
    }
    path_ = pattern;
}

FolderInProgress::~FolderInProgress() {
    if (committed_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void FolderInProgress::commit() {
    // rename() puts a folder only over a missing name or an empty folder: a
    // rival run that got there first makes it fail, and nothing is mixed.
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        // errno is saved at once, because building the messages below may change it.
        const int error = errno;
        if (error == ENOTEMPTY || error == EEXIST) throw IoError(TakenMessage(target_));
        if (error == ENOTDIR) throw IoError("Folder " + target_ + " tidak dapat dipakai: nama itu bukan folder");
        throw IoError("Folder " + target_ + " tidak dapat dibuat: " + posix::DescribeErrno(error));
    }
    committed_ = true;
}

WrittenFiles::~WrittenFiles() {
    if (kept_) return;
    // Each file is removed only if it still has the identity recorded when it was added, so a file
    // replaced since then is left alone.
    for (const auto& [path, identity] : files_) posix::RemoveIfUnchanged(path, identity);
}

void WrittenFiles::add(const std::string& path) {
    // A path whose identity cannot be read is not recorded and will not be removed.
    if (const auto identity = posix::IdentityOf(path)) files_.emplace_back(path, *identity);
}

}  // namespace lumora::cli
