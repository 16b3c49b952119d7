// lumora._core: the core library as Python functions. The package
// (lumora/__init__.py) wraps these with keyword arguments and documentation.
//
// Every function runs the same steps the command-line tool runs: images are
// read and written by core/io, payloads and method settings are read by the
// command line's own option readers (so a bad value is refused with the same
// Indonesian text), embedding goes through pipeline/encode and the decoding
// commands run in process. The GIL is released while the work runs.
#include <chrono>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "align/align.h"
#include "align/error_map.h"
#include "cli/alignment_output.h"
#include "cli/batch_jobs.h"
#include "cli/commands.h"
#include "cli/extract_command.h"
#include "cli/method_options.h"
#include "cli/options.h"
#include "cli/payload_source.h"
#include "cli/robustness_command.h"
#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/store_mode.h"
#include "error_translation.h"
#include "image_arrays.h"
#include "metrics/image_metrics.h"
#include "pipeline/encode.h"

namespace lumora::python {

namespace {

const align::RegistrationAligner kAligner;
const cli::AlignTools kAlignTools{
    &kAligner,
    [](const Decoded& decoded, const Raster& suspect, const std::string& path) {
        align::SaveErrorMapPng(align::DrawErrorMap(decoded, suspect), path);
    },
};

// The robustness command keeps process-wide settings of the image library
// while it runs; one such run at a time whatever the Python threads do.
std::mutex processWideState;

ImagePtr ReadImage(const std::string& path) {
    auto image = std::make_shared<Image>();
    {
        py::gil_scoped_release unlocked;
        LoadedImage loaded = LoadImageFile(path);
        image->raster = std::move(loaded.raster);
        image->format = loaded.format;
    }
    return image;
}

void WriteImage(const ImagePtr& image, const std::string& path, bool overwrite) {
    // Refused before any byte is written, as the command line refuses it.
    if (!ImageFormatForName(path)) throw cli::UsageError("Nama keluaran " + path + " harus berakhiran .bmp atau .png");
    bool written = true;
    {
        py::gil_scoped_release unlocked;
        if (overwrite) {
            SaveImage(image->raster, path);
        } else {
            written = SaveNewImage(image->raster, path);
        }
    }
    if (!written) {
        throw IoError("Berkas keluaran " + path + " sudah ada dan tidak ditimpa; berikan overwrite=True untuk menimpanya");
    }
}

std::int32_t ImageCapacity(std::int32_t width, std::int32_t height, std::int32_t block) {
    if (block != 4 && block != 8 && block != 16) throw cli::UsageError("Nilai --block harus 4, 8 atau 16");
    return Capacity(width, height, block);
}

// The embed command on an image in memory: `args` are its method and payload
// options (--method, --text or --watermark, ...). Returns the marked image
// and the command's report without the file fields.
py::tuple Embed(const ImagePtr& host, const std::vector<std::string>& args) {
    const cli::Options options(args,
                               {"method", "watermark", "text", "strength", "password", "watermark-password",
                                "block-password", "block", "channel", "store"},
                               {});
    if (!options.positional().empty()) throw cli::UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const MethodSettings settings = cli::ReadMethodSettings(options, cli::Direction::Embed);
    cli::RequirePayloadChoice(options);

    auto marked = std::make_shared<Image>();
    std::int32_t capacity = 0;
    std::size_t payloadBits = 0;
    double quality = 0;
    long long elapsed = 0;
    {
        py::gil_scoped_release unlocked;
        const Raster& raster = host->raster;
        capacity = Capacity(raster.width(), raster.height(), settings.block);
        const auto start = std::chrono::steady_clock::now();
        const cli::PayloadSource payload =
            cli::ReadPayload(options, capacity, Refusal(RefusalKind::PayloadTooLarge, kMsgTooLarge));
        // A generator of the call's own, starting where a new process starts:
        // the same bytes as the command line, and safe beside other threads.
        std::uint32_t generator = 0;
        marked->raster = EncodeWatermark(raster, payload.bits, settings, generator);
        elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                      .count();
        payloadBits = payload.bits.size();
        quality = psnr(raster, marked->raster);
    }
    py::dict report;
    report["method"] = cli::MethodName(settings.method);
    report["alpha"] = !host->raster.alpha().empty();
    report["width"] = host->raster.width();
    report["height"] = host->raster.height();
    report["bits_per_pixel"] = host->raster.bitsPerPixel();
    report["block"] = settings.block;
    report["channel"] = cli::ChannelName(settings.channel);
    report["store"] = std::string(StoreModeName(settings.store));
    report["capacity"] = capacity;
    report["payload_bits"] = payloadBits;
    report["psnr"] = quality;
    report["elapsed_ms"] = elapsed;
    return py::make_tuple(marked, report);
}

// A command of lumora-cli run in this process: its exit code and what it
// printed. Errors are raised, as the command line reports them.
py::tuple RunCommand(const std::string& name, const std::vector<std::string>& args) {
    std::ostringstream out;
    int code = 0;
    {
        py::gil_scoped_release unlocked;
        if (name == "extract") {
            code = cli::RunExtract(args, out, &kAlignTools, cli::DecodeCommand::Extract);
        } else if (name == "verify") {
            code = cli::RunExtract(args, out, &kAlignTools, cli::DecodeCommand::Verify);
        } else if (name == "capacity") {
            code = cli::RunCapacity(args, out);
        } else if (name == "psnr") {
            code = cli::RunPsnr(args, out);
        } else if (name == "embed") {
            code = cli::RunEmbed(args, out);
        } else if (name == "robustness") {
            const std::lock_guard<std::mutex> lock(processWideState);
            code = cli::RunRobustnessCommand(args, out);
        } else {
            throw cli::UsageError("Perintah tidak dikenal: " + name);
        }
    }
    return py::make_tuple(code, out.str());
}

// A manifest's jobs as dicts: line, id, op, cells (the other columns), error.
py::list ReadManifest(const std::string& path) {
    std::vector<cli::ManifestJob> jobs;
    {
        py::gil_scoped_release unlocked;
        jobs = cli::ReadManifest(path);
    }
    py::list result;
    for (const cli::ManifestJob& job : jobs) {
        py::dict fields;
        fields["line"] = job.line;
        fields["id"] = job.id;
        fields["op"] = job.op;
        fields["cells"] = job.cells;
        fields["error"] = job.error;
        result.append(fields);
    }
    return result;
}

// One job through the batch's own runner: its result line, exactly as
// lumora-cli batch writes it. `helperFolder` holds lumora-align.
std::string RunJob(const py::dict& fields, const std::string& helperFolder) {
    cli::ManifestJob job;
    job.line = fields["line"].cast<std::size_t>();
    job.id = fields["id"].cast<std::string>();
    job.op = fields["op"].cast<std::string>();
    job.cells = fields["cells"].cast<std::map<std::string, std::string>>();
    job.error = fields["error"].cast<std::string>();
    cli::JobSettings settings;
    settings.helperFolder = helperFolder;
    py::gil_scoped_release unlocked;
    return cli::RunJob(job, settings);
}

// The suspect in its source's frame, and the alignment's report as the
// command line's JSON.
py::tuple Align(const ImagePtr& suspect, const ImagePtr& source) {
    auto aligned = std::make_shared<Image>();
    std::string report;
    {
        py::gil_scoped_release unlocked;
        align::AlignedFrame frame = kAligner.align(suspect->raster, source->raster);
        aligned->raster = std::move(frame.image);
        report = cli::AlignmentJson(frame.report).str();
    }
    return py::make_tuple(aligned, report);
}

}  // namespace

}  // namespace lumora::python

PYBIND11_MODULE(_core, m) {
    using namespace lumora;
    using namespace lumora::python;
    m.doc() = "Lumora's core library; use the functions of the lumora package.";
    RegisterErrorTranslation();

    py::class_<Image, ImagePtr>(m, "Image")
        .def_property_readonly("width", [](const Image& i) { return i.raster.width(); })
        .def_property_readonly("height", [](const Image& i) { return i.raster.height(); })
        .def_property_readonly("bits_per_pixel", [](const Image& i) { return i.raster.bitsPerPixel(); })
        .def_property_readonly("format",
                               [](const Image& i) -> py::object {
                                   if (!i.format) return py::none();
                                   return py::str(ImageFormatName(*i.format));
                               })
        .def_property_readonly("lossy", [](const Image& i) { return i.raster.metadata().lossy; })
        .def("pixels", &PixelArray)
        .def("alpha", &AlphaArray)
        .def("palette", &PaletteArray);

    m.def("read_image", &ReadImage, py::arg("path"));
    m.def("image_for", &ImageFor, py::arg("pixels"), py::arg("palette"), py::arg("alpha"));
    m.def("write_image", &WriteImage, py::arg("image"), py::arg("path"), py::arg("overwrite"));
    m.def("capacity", &ImageCapacity, py::arg("width"), py::arg("height"), py::arg("block"));
    m.def("embed", &Embed, py::arg("host"), py::arg("args"));
    m.def("run_command", &RunCommand, py::arg("name"), py::arg("args"));
    m.def("align", &Align, py::arg("suspect"), py::arg("source"));
    m.def("read_manifest", &ReadManifest, py::arg("path"));
    m.def("run_job", &RunJob, py::arg("job"), py::arg("helper_folder"));
}
