#include "cli/payload_source.h"

#include "payload/payload_reader.h"

namespace lumora::cli {

PayloadSource ReadPayload(const Options& options) {
    const auto file = options.get("watermark");
    const auto text = options.get("text");
    if (file.has_value() == text.has_value()) {
        throw UsageError("Berikan tepat satu dari --watermark dan --text");
    }
    PayloadSource payload;
    if (file) {
        payload.path = *file;
        WatermarkToBits(*file, payload.bits);
        ReadWatermarkInfo(*file, payload.info);
    } else {
        TypedTextToPayload(*text, payload.bits, payload.info);
    }
    return payload;
}

}  // namespace lumora::cli
