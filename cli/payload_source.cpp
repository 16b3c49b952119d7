/*
 * Checks that exactly one payload option is given, then fills the bits and info from the payload
 * file or from typed text; a file also keeps its path.
 */
#include "cli/payload_source.h"

#include <algorithm>

#include "payload/payload_reader.h"

namespace lumora::cli {

void RequirePayloadChoice(const Options& options) {
    if (options.has("watermark") == options.has("text")) {
        throw UsageError("Berikan tepat satu dari --watermark dan --text");
    }
}

PayloadSource ReadPayload(const Options& options, std::int32_t capacity, const Refusal& tooLarge) {
    RequirePayloadChoice(options);
    const auto file = options.get("watermark");
    const auto text = options.get("text");
    PayloadSource payload;
    if (file) {
        payload.path = *file;
        // A negative capacity counts as zero, and both sides are compared as 64-bit unsigned
        // values.
        if (PayloadBitCount(*file) > static_cast<std::uint64_t>(std::max(capacity, 0))) throw tooLarge;
        ReadPayloadFile(*file, payload.bits, payload.info);
    } else {
        TypedTextToPayload(*text, payload.bits, payload.info);
    }
    return payload;
}

}  // namespace lumora::cli
