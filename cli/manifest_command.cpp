// lumora-cli manifest: the jobs of a whole folder, written as a CSV manifest.
#include <algorithm>
#include <filesystem>
#include <set>

#include "cli/batch_command.h"
#include "cli/options.h"
#include "core/errors.h"

namespace lumora::cli {
namespace {

namespace fs = std::filesystem;

// Compares only the last extension, lowercased. "Photo.JPG" matches, "notes.png.txt" does not, and
// a name with no extension never matches.
bool IsImageName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bmp" || extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// The image files of a folder (not of its subfolders), by name.
std::vector<fs::path> ImagesIn(const std::string& folder) {
    std::error_code ec;
    // The error_code overload stops a missing folder from throwing a filesystem error, so it is
    // reported through this IoError instead.
    if (!fs::is_directory(folder, ec)) throw IoError("Folder " + folder + " tidak ada atau bukan folder");
    std::vector<fs::path> images;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Entries whose type cannot be read are skipped, and subfolders are not entered.
        if (entry.is_regular_file(ec) && IsImageName(entry.path())) images.push_back(entry.path());
    }
    // Sorted because directory iteration order is unspecified; this gives the same manifest each
    // time for the same folder.
    std::sort(images.begin(), images.end());
    return images;
}

std::string CsvCell(const std::string& text) {
    // A cell is quoted only when it holds a comma, a quote, CR or LF. Inner quotes are doubled, so
    // a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void WriteRow(std::ostream& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << CsvCell(cells[i]);
    out << "\n";
}

// The options passed on to every job, as columns, in the order given here.
std::vector<std::pair<std::string, std::string>> PassedOn(const Options& options,
                                                          const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> columns;
    for (const std::string& name : names) {
        if (const auto value = options.get(name)) {
            std::string column = name;
            // Column names use underscores, so --watermark-password becomes watermark_password. An
            // option that was not given gets no column at all.
            std::replace(column.begin(), column.end(), '-', '_');
            columns.emplace_back(column, *value);
        }
    }
    return columns;
}

const std::vector<std::string> kMethodOptions = {"method", "watermark", "text", "strength", "password",
                                                 "watermark-password", "block-password", "block", "channel", "repeat", "psnr"};

int WriteEmbedManifest(const std::vector<std::string>& args, std::ostream& out) {
    std::set<std::string> valued(kMethodOptions.begin(), kMethodOptions.end());
    valued.insert({"in", "out-dir", "store", "format"});
    // No flags are accepted, so any flag is an unknown-option UsageError.
    const Options options(args, valued, {});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string in = options.require("in");
    const std::string outDir = options.require("out-dir");
    const std::string format = options.get("format").value_or("png");
    if (format != "png" && format != "bmp") throw UsageError("Nilai --format harus png atau bmp");
    // store is passed on to each job but format is not, because format only shapes the output file
    // name.
    std::vector<std::string> passed = kMethodOptions;
    passed.push_back("store");
    const auto columns = PassedOn(options, passed);

    std::vector<std::string> header = {"id", "op", "host", "out"};
    for (const auto& column : columns) header.push_back(column.first);
    WriteRow(out, header);
    for (const fs::path& image : ImagesIn(in)) {
        std::vector<std::string> row = {image.filename().string(), "embed", image.string(),
                                        (fs::path(outDir) / image.stem()).string() + "." + format};
        for (const auto& column : columns) row.push_back(column.second);
        WriteRow(out, row);
    }
    return 0;
}

// The source of a marked copy: the same file name, else the same name with
// another image extension (a copy saved as PNG of a JPEG source).
fs::path SourceFor(const fs::path& marked, const std::string& sourceFolder) {
    const fs::path same = fs::path(sourceFolder) / marked.filename();
    std::error_code ec;
    // Tries the marked file's own name first, then each listed extension in order, lower case
    // before upper. A marked a.png with only a.jpg in the source folder yields a.jpg.
    if (fs::exists(same, ec)) return same;
    for (const char* extension : {".png", ".jpg", ".jpeg", ".bmp", ".PNG", ".JPG", ".JPEG", ".BMP"}) {
        fs::path other = fs::path(sourceFolder) / marked.stem();
        other += extension;
        if (fs::exists(other, ec)) return other;
    }
    // Kept, so the batch reports the missing source as a failed job.
    return same;
}

int WriteVerifyManifest(const std::vector<std::string>& args, std::ostream& out) {
    std::set<std::string> valued(kMethodOptions.begin(), kMethodOptions.end());
    // Verification accepts neither strength nor psnr.
    valued.erase("strength");
    valued.erase("psnr");
    valued.insert({"marked", "source", "align", "false-alarm"});
    const Options options(args, valued, {});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string marked = options.require("marked");
    const std::string source = options.require("source");
    // Built from the std::set, so the passed-on columns come out in alphabetical order, unlike the
    // fixed order of the embed manifest.
    std::vector<std::string> passed(valued.begin(), valued.end());
    passed.erase(std::remove_if(passed.begin(), passed.end(),
                                [](const std::string& name) { return name == "marked" || name == "source"; }),
                 passed.end());
    const auto columns = PassedOn(options, passed);
    // Checked before the header is written, so a missing source folder leaves the output
    // untouched.
    if (!fs::is_directory(source)) throw IoError("Folder " + source + " tidak ada atau bukan folder");

    std::vector<std::string> header = {"id", "op", "marked", "source"};
    for (const auto& column : columns) header.push_back(column.first);
    WriteRow(out, header);
    for (const fs::path& image : ImagesIn(marked)) {
        std::vector<std::string> row = {image.filename().string(), "verify", image.string(),
                                        SourceFor(image, source).string()};
        for (const auto& column : columns) row.push_back(column.second);
        WriteRow(out, row);
    }
    return 0;
}

}  // namespace

int RunManifest(const std::vector<std::string>& args, std::ostream& out) {
    if (args.empty()) throw UsageError("manifest membutuhkan embed atau verify");
    // The first argument picks the manifest kind; the rest are parsed as that kind's options.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "embed") return WriteEmbedManifest(rest, out);
    if (args[0] == "verify") return WriteVerifyManifest(rest, out);
    throw UsageError("manifest membutuhkan embed atau verify, bukan " + args[0]);
}

}  // namespace lumora::cli
