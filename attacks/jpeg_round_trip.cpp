/*
 * Compresses an 8-bit grey or blue-green-red matrix to JPEG with libjpeg-turbo and decodes it back
 * into `out`. It uses one compressor and one decompressor handle per thread, created on that
 * thread's first call and reused by later attacks. The encoded buffer is allocated by
 * libjpeg-turbo and is freed with tjFree on every path out of the function.
 */
#include "attacks/jpeg_round_trip.h"

#include <memory>

#include <turbojpeg.h>

#include "core/errors.h"

namespace lumora::attack_detail {

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFreer {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// One compressor and one decompressor per thread, kept between attacks.
tjhandle Compressor() {
    // The handle is created once per thread; if creation fails, the null handle stays, so every
    // later call on that thread throws.
    thread_local const Handle handle(tjInitCompress());
    if (!handle) throw LumoraError("Kompresi JPEG gagal");
    return handle.get();
}

tjhandle Decompressor() {
    thread_local const Handle handle(tjInitDecompress());
    if (!handle) throw LumoraError("Hasil kompresi JPEG tidak dapat dibaca kembali");
    return handle.get();
}

}  // namespace

void JpegRoundTrip(const cv::Mat& in, int quality, cv::Mat& out) {
    CV_Assert(in.depth() == CV_8U && (in.channels() == 1 || in.channels() == 3));
    const bool grey = in.channels() == 1;
    const int format = grey ? TJPF_GRAY : TJPF_BGR;
    unsigned char* encoded = nullptr;
    unsigned long size = 0;
    // The stride is passed as in.step, so a matrix with padded rows is read correctly. Grey
    // pictures use grey sampling and colour pictures 4:2:0.
    const int failed = tjCompress2(Compressor(), in.data, in.cols, static_cast<int>(in.step), in.rows, format, &encoded,
                                   &size, grey ? TJSAMP_GRAY : TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
    // Owned before the failure check, so the buffer is freed whether or not compression succeeded.
    const std::unique_ptr<unsigned char, BufferFreer> owned(encoded);
    if (failed != 0) throw LumoraError("Kompresi JPEG gagal");
    out.create(in.size(), in.type());
    if (tjDecompress2(Decompressor(), encoded, size, out.data, out.cols, static_cast<int>(out.step), out.rows, format,
                      TJFLAG_ACCURATEDCT) != 0) {
        throw LumoraError("Hasil kompresi JPEG tidak dapat dibaca kembali");
    }
}

}  // namespace lumora::attack_detail
