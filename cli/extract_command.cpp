#include "cli/extract_command.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "cli/alignment_output.h"
#include "cli/file_set.h"
#include "cli/helper_program.h"
#include "cli/json_writer.h"
#include "cli/method_options.h"
#include "cli/options.h"
#include "cli/payload_source.h"
#include "cli/repeat_option.h"
#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/io/posix_file.h"
#include "metrics/detection_statistics.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"

namespace lumora::cli {

namespace {

// What lumora-align is run with: the command's name, then its options.
std::vector<std::string> WithCommand(DecodeCommand command, const std::vector<std::string>& args) {
    std::vector<std::string> all{CommandName(command)};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

bool HeadersAskToAlign(const std::string& markedPath, const std::string& sourcePath, align::AlignMode mode) {
    if (mode != align::AlignMode::Auto) return mode == align::AlignMode::On;
    const ImageShape marked = ReadImageShape(markedPath);
    const ImageShape source = ReadImageShape(sourcePath);
    return align::ShouldAlign(marked.shape, marked.format == ImageFormat::Jpeg, source.shape, mode);
}

// Blocks that reach past the image hold no bits, so a watermark can have more
// bits than an image gives back. No file is written for such a partial
// payload and no error rate computed over bits that were never read; the
// command fails, so that a script never takes it for a decoded watermark.
[[noreturn]] void ReportIncomplete(const MethodSettings& settings, const IncompleteExtraction& incomplete,
                                   const Options& options, std::ostream& out) {
    if (options.flag("json")) {
        out << JsonObject()
                   .add("method", MethodName(settings.method))
                   .addBool("complete", false)
                   .add("bits", incomplete.read())
                   .add("bits_read", static_cast<long long>(incomplete.read().size()))
                   .add("payload_bits", static_cast<long long>(incomplete.payloadBits()))
                   .addReal("bit_error_percent", std::nullopt)
                   .addReal("psnr", std::nullopt)
                   .addNull("output")
                   .str()
            << "\n";
    }
    throw LumoraError(incomplete.what());
}

[[noreturn]] void HandOverToAlignProgram(HandOver handOver, DecodeCommand command,
                                        const std::vector<std::string>& args) {
    handOver(kAlignProgram, WithCommand(command, args));
    throw std::logic_error("hand-over returned");
}

}  // namespace

const char* CommandName(DecodeCommand command) { return command == DecodeCommand::Verify ? "verify" : "extract"; }

int RunExtract(const std::vector<std::string>& args, std::ostream& out, const AlignTools* tools,
               DecodeCommand command, HandOver handOver) {
    const bool verify = command == DecodeCommand::Verify;
    std::set<std::string> valued = {"method",   "marked",  "source", "watermark", "text",      "password",
                                    "watermark-password", "block-password", "block", "channel",   "align",
                                    "error-map", "false-alarm", "repeat"};
    if (!verify) valued.insert("out");
    const Options options(args, valued, {"json"});
    if (!options.positional().empty()) throw UsageError("Argumen tidak dikenal: " + options.positional()[0]);
    const std::string markedPath = options.require("marked");
    const std::string sourcePath = options.require("source");
    const MethodSettings settings = ReadMethodSettings(options, Direction::Extract);
    RequirePayloadChoice(options);
    const std::string outPath = options.get("out").value_or("");
    const std::optional<align::AlignMode> mode = align::ParseAlignMode(options.get("align").value_or("auto"));
    if (!mode) throw UsageError("Nilai --align harus auto, on atau off");
    const std::string errorMapPath = options.get("error-map").value_or("");
    double threshold = kDefaultFalseAlarmThreshold;
    if (const auto given = options.get("false-alarm")) {
        const std::optional<double> value = ParseReal(*given);
        if (!value || !(*value > 0 && *value <= 1)) {
            throw UsageError("Nilai --false-alarm harus bilangan di atas 0 dan paling besar 1");
        }
        threshold = *value;
    }
    // Refused before any work: the map never replaces an existing file.
    if (!errorMapPath.empty() && posix::NameTaken(errorMapPath)) {
        throw IoError("Berkas " + errorMapPath + " sudah ada; peta galat tidak ditulis di atasnya");
    }

    // Handed over before anything is decoded when the headers already say so.
    if (tools == nullptr && (!errorMapPath.empty() || HeadersAskToAlign(markedPath, sourcePath, *mode))) {
        HandOverToAlignProgram(handOver, command, args);
    }

    LoadedImage loadedMarked = LoadImageFile(markedPath);
    const ImageFormat markedFormat = loadedMarked.format;
    const Raster& marked = loadedMarked.raster;
    const Raster source = LoadImage(sourcePath);
    // An aligned copy is read in the source's frame, so the source's capacity bounds the payload.
    const bool aligning = align::ShouldAlign(marked, source, *mode);
    // Only when a decoder disagrees with its file's headers.
    if (aligning && tools == nullptr) HandOverToAlignProgram(handOver, command, args);
    const Raster& frame = aligning ? source : marked;
    const std::int32_t capacity = Capacity(frame.width(), frame.height(), settings.block);
    const PayloadSource payload = ReadPayload(options, capacity, Refusal(RefusalKind::SizeMismatch, kMsgSizeMismatch));
    DecodeOptions decodeOptions;
    decodeOptions.align = *mode;
    decodeOptions.aligner = tools != nullptr ? tools->aligner : nullptr;
    decodeOptions.completeness = Completeness::Refuse;
    decodeOptions.locateBits = !errorMapPath.empty();
    decodeOptions.unit = PayloadUnitOf(payload.info);
    decodeOptions.threshold = threshold;
    ReadRepeatChoice(options, decodeOptions);
    Decoded extraction;
    try {
        extraction = Decode(marked, source, payload.bits, settings, decodeOptions);
    } catch (const IncompleteExtraction& incomplete) {
        ReportIncomplete(settings, incomplete, options, out);
    }
    // A copy of the source's size that does not show the watermark as it is
    // gets its second look, aligned, in the program that can align.
    if (extraction.alignmentWanted && tools == nullptr) HandOverToAlignProgram(handOver, command, args);
    if (!extraction.extracted) {
        // A doubtful or failed alignment: no bits and no bit error, only why.
        if (options.flag("json")) {
            out << JsonObject()
                       .add("method", MethodName(settings.method))
                       .addObject("alignment", AlignmentJson(*extraction.alignment))
                       .str()
                << "\n";
        } else {
            PrintAlignment(*extraction.alignment, out);
        }
        // The report stays on standard output; the reason goes to standard
        // error like every other failure's.
        const std::string& why = extraction.alignment->message;
        throw LumoraError(why.empty() ? std::string(align::kMsgAlignFailed) : why);
    }
    const BitReadout& readout = extraction.readout;
    const Detection& detection = *extraction.detection;
    // The map and the decoded payload succeed or fail together: the map goes
    // first, and is removed again when the payload cannot be written.
    WrittenFiles files;
    if (!errorMapPath.empty()) {
        tools->saveErrorMap(extraction, marked, errorMapPath);
        files.add(errorMapPath);
    }
    const std::string written = verify ? std::string() : WriteDecodedPayload(readout.read, payload.info, "", outPath);
    if (!written.empty()) files.add(written);
    const std::optional<double> psnr = DecodedPsnr(payload.info, written, payload.path);
    files.keep();
    // Erased bits were never really read: the readout's bit error counts the
    // others only (all of them when nothing is erased).
    const std::optional<double> bitError = readout.bitErrorPercent;

    if (options.flag("json")) {
        JsonObject json;
        json.add("method", MethodName(settings.method))
            .add("format", ImageFormatName(markedFormat))
            .addBool("complete", true)
            .add("bits", readout.read)
            .add("payload_bits", static_cast<long long>(payload.bits.size()))
            .addReal("bit_error_percent", bitError)
            .add("erased_bits", static_cast<long long>(readout.erasedBits))
            .addBool("detected", detection.detected)
            .addNumberText("false_alarm_probability", FalseAlarmText(detection))
            .addBool("mark_present", detection.markPresent)
            .addNumberText("mark_false_alarm_probability", ProbabilityText(detection.log10MarkFalseAlarm))
            .add("bits_compared", static_cast<long long>(detection.bitsCompared))
            .add("bits_agreeing", static_cast<long long>(detection.bitsAgreeing))
            .add("bits_without_difference", static_cast<long long>(detection.bitsWithoutDifference))
            .addReal("psnr", psnr);
        if (verify) {
            json.addNull("output");
        } else {
            json.add("output", written);
        }
        if (extraction.alignment) {
            json.addObject("alignment", AlignmentJson(*extraction.alignment));
        } else {
            json.addNull("alignment");
        }
        json.add("layout", LayoutName(extraction.layout)).add("copies", extraction.copies);
        if (!errorMapPath.empty()) json.add("error_map", errorMapPath);
        out << json.str() << "\n";
    } else {
        if (extraction.alignment) PrintAlignment(*extraction.alignment, out);
        // The single layout says nothing more, as before the repeated one existed.
        if (extraction.layout == Layout::Repeated) {
            out << "Tata letak        : berulang, " << extraction.copies << " salinan digabung\n";
        }
        if (!written.empty()) out << "Watermark hasil dekode disimpan dengan nama : " << written << "\n";
        out << "Nilai PSNR        : " << (psnr ? PsnrText(*psnr) + " dB" : "NA") << "\n"
            << "Keputusan         : " << VerdictSentence(detection) << "\n"
            << "Persentase galat= " << (bitError ? FormatReal(*bitError) + "%" : "NA (semua bit terhapus)") << "\n";
        if (extraction.alignment) out << "Bit terhapus      : " << readout.erasedBits << "\n";
        if (!errorMapPath.empty()) out << "Peta galat disimpan dengan nama : " << errorMapPath << "\n";
    }
    return verify && !detection.detected ? kNotDetected : 0;
}

}  // namespace lumora::cli
