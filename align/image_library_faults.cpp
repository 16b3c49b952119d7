/*
 * Runs a unit of work and rethrows image-library exceptions in the program's terms: memory
 * exhaustion becomes std::bad_alloc, and any other fault becomes a LumoraError carrying only the
 * library's numeric code.
 */
#include "align/image_library_faults.h"

#include <new>
#include <string>

#include <opencv2/core.hpp>

#include "core/errors.h"

namespace lumora::align {

int RunTranslatingImageLibraryFaults(const std::function<int()>& work) {
    try {
        return work();
    } catch (const cv::Exception& e) {
        if (e.code == cv::Error::StsNoMem) throw std::bad_alloc();
        throw LumoraError("pengolahan citra gagal di dalam pustaka pengolah citra (kode " + std::to_string(e.code) +
                          "); citra ini tidak dapat diproses");
    }
}

}  // namespace lumora::align
