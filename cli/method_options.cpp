/*
 * Turns parsed options into MethodSettings, with --method deciding which option set applies. dct
 * takes --password and, when embedding, exactly one of --strength or --psnr. adaptive needs both
 * passwords non-empty and refuses the dct options. --block defaults to 8, --channel to blue and,
 * for embedding only, --store to saturate. MethodName and ChannelName map the settings back to
 * option text.
 */
#include "cli/method_options.h"

#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "core/password_bytes.h"
#include "core/store_mode.h"
#include "pipeline/encode.h"
#include "pipeline/strength_for_psnr.h"

namespace lumora::cli {

namespace {

char ChannelLetter(const std::string& name) {
    if (name == "red") return 'r';
    if (name == "green") return 'g';
    if (name == "blue") return 'b';
    // luma maps to the kLumaChannel constant rather than to a letter of its own.
    if (name == "luma") return kLumaChannel;
    throw UsageError("Nilai --channel harus red, green, blue atau luma");
}

}  // namespace

MethodSettings ReadMethodSettings(const Options& options, Direction direction) {
    MethodSettings settings;
    const std::string method = options.require("method");
    if (method == "dct")
        settings.method = Method::Dct;
    else if (method == "adaptive")
        settings.method = Method::Adaptive;
    else
        throw UsageError("Nilai --method harus dct atau adaptive");

    // Only 4, 8 and 16 pass; an absent --block means 8.
    settings.block = static_cast<std::int32_t>(options.integer("block").value_or(8));
    if (settings.block != 4 && settings.block != 8 && settings.block != 16) {
        throw UsageError("Nilai --block harus 4, 8 atau 16");
    }
    settings.channel = ChannelLetter(options.get("channel").value_or("blue"));
    if (direction == Direction::Embed) {
        // ParseStoreMode gives nothing for unknown text, which becomes the UsageError below.
        const auto store = ParseStoreMode(options.get("store").value_or("saturate"));
        if (!store) throw UsageError("Nilai --store harus saturate atau wrap");
        settings.store = *store;
    }

    if (settings.method == Method::Dct) {
        if (options.has("watermark-password") || options.has("block-password")) {
            throw UsageError("Metode dct memakai --password, bukan --watermark-password/--block-password");
        }
        settings.dct.password = PasswordToBytes(options.get("password").value_or(""));
        if (direction == Direction::Embed) {
            const auto strength = options.integer("strength");
            // A PSNR target (embed --psnr) chooses the strength instead.
            if (strength && options.has("psnr")) throw UsageError("Berikan --strength atau --psnr, tidak keduanya");
            if (!strength && !options.has("psnr")) {
                throw UsageError("Opsi --strength wajib diberikan untuk metode dct");
            }
            if (strength) {
                // integer() already returns a long long; this range check keeps the narrowing cast
                // below from changing the value.
                if (*strength < INT32_MIN || *strength > INT32_MAX) {
                    throw UsageError("Nilai --strength di luar jangkauan bilangan bulat 32 bit");
                }
                settings.dct.strength = static_cast<std::int32_t>(*strength);
                try {
                    // Runs after the strength is stored, because it reads the settings. Its
                    // RangeError is rethrown as a UsageError with the same message.
                    RefuseWeakStrength(settings);
                } catch (const RangeError& e) {
                    throw UsageError(e.what());
                }
            }
        }
    } else {
        if (options.has("password") || options.has("strength")) {
            throw UsageError("Metode adaptive memakai --watermark-password dan --block-password");
        }
        const std::string watermarkPassword = options.require("watermark-password");
        const std::string blockPassword = options.require("block-password");
        // An empty password raises a LumoraError, not a UsageError, with a different text for
        // embedding and for extracting.
        if (watermarkPassword.empty() || blockPassword.empty()) {
            throw LumoraError(direction == Direction::Embed ? "Proses Enkoding membutuhkan password"
                                                            : "Anda belum mendefinisikan password");
        }
        settings.adaptive.watermarkPassword = PasswordToBytes(watermarkPassword);
        settings.adaptive.blockPassword = PasswordToBytes(blockPassword);
    }
    return settings;
}

const char* MethodName(Method method) { return method == Method::Dct ? "dct" : "adaptive"; }

const char* ChannelName(char channel) {
    switch (channel) {
        case 'r': return "red";
        case 'g': return "green";
        case kLumaChannel: return "luma";
        // Any letter other than r, g and the luma constant is named blue.
        default: return "blue";
    }
}

}  // namespace lumora::cli
