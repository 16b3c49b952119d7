// Naming rules of the files the program writes.
#pragma once

#include <string>

namespace lumora {

// A path split at the first "." of its last component.
struct FileNameParts {
    // Everything before that dot, folders included.
    std::string name;
    // Up to three characters after the dot, whatever they are ("jpeg" gives
    // "jpe"); empty when the last component has no dot.
    std::string ext;
};

// Splits a path into the part before the first "." of its last component and
// the three characters after that dot. A dot in a folder name is not an
// extension: /my.pics/logo.bmp gives /my.pics/logo and bmp. A name without a
// dot is all name.
FileNameParts SplitFileName(const std::string& path);

// Base name of the watermarked image made from a host image: the host path
// before the first "." of its last component, followed by "_wtm". The encoding
// windows add ".bmp" (or let the save dialog add it).
std::string WatermarkedBaseName(const std::string& hostPath);

}  // namespace lumora
