// Writing the files of one command as a set: they all appear, or none does.
// A folder of results is filled under a fresh hidden name beside its target
// and renamed into place at the end, so a rival run, a failed write or an
// interruption never leaves part of it; single files written before the
// folder's rename are removed again when the set cannot be completed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/io/posix_file.h"

namespace lumora::cli {

// Refuses, before any work, a results folder that cannot become the set's:
// throws IoError unless `folder` is missing or an empty folder.
void RefuseUsedFolder(const std::string& folder);

// Holds SIGINT, SIGTERM and SIGHUP back from the calling thread while the
// object lives; one that arrived meanwhile takes effect when it ends, after
// the set is complete (or removed).
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    bool held_ = false;
};

// A results folder being filled under a temporary name beside `target`.
class FolderInProgress {
public:
    // Makes the missing parent folders of `target` and a fresh empty folder
    // beside it. Throws IoError naming `target`.
    explicit FolderInProgress(std::string target);
    // Removes the temporary folder and everything in it, unless committed.
    ~FolderInProgress();
    FolderInProgress(const FolderInProgress&) = delete;
    FolderInProgress& operator=(const FolderInProgress&) = delete;

    const std::string& path() const noexcept { return path_; }
    // Renames the folder to its target. Throws IoError when the target has
    // meanwhile become anything but a missing name or an empty folder.
    void commit();

private:
    std::string target_;
    std::string path_;
    bool committed_ = false;
};

// Files written one by one for a set, removed again (each only while it is
// still the file written) unless the set is kept.
class WrittenFiles {
public:
    ~WrittenFiles();
    // Records `path` just after it was written.
    void add(const std::string& path);
    void keep() noexcept { kept_ = true; }

private:
    std::vector<std::pair<std::string, posix::FileIdentity>> files_;
    bool kept_ = false;
};

}  // namespace lumora::cli
