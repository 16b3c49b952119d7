// Why an encoding or decoding refused its input before touching any image.
// The message is the text the windows show; the kind tells a window which box
// to use and what to reset.
#pragma once

#include <string>

#include "core/errors.h"

namespace lumora {

enum class RefusalKind {
    EmptyPayload,       // the payload yields no bits
    PayloadTooLarge,    // encoding: more bits than the capacity
    NotPlaceable,       // encoding: some bit would be lost (partial or revisited block)
    SizeMismatch,       // decoding: more bits than the capacity, or pixel counts differ
    UnsupportedFormat,  // neither 8-bit nor 24-bit
};

struct Refusal : LumoraError {
    Refusal(RefusalKind kind, const std::string& message) : LumoraError(message), kind(kind) {}
    RefusalKind kind;
};

inline constexpr const char* kMsgEmptyPayload = "Tidak berhasil membuka berkas watermark";
inline constexpr const char* kMsgTooLarge = "Ukuran watermark terlalu besar untuk disisipkan pada citra";
inline constexpr const char* kMsgNotPlaceable =
    "Watermark tidak dapat disisipkan utuh dengan password dan ukuran blok ini";
inline constexpr const char* kMsgNoWholeCopy =
    "Watermark tidak muat utuh satu salinan pun pada blok-blok utuh citra ini";
inline constexpr const char* kMsgTooManyCopies = "Jumlah salinan watermark melebihi yang muat pada citra ini";
inline constexpr const char* kMsgSizeMismatch = "Ukuran watermark atau ukuran berkas tidak sesuai";
inline constexpr const char* kMsgWeakStrength = "Koefisien penguat watermark harus bilangan bulat lebih dari 0";
inline constexpr const char* kMsgUnsupportedFormat = "Hanya untuk citra 8 dan 24 bit";

}  // namespace lumora
