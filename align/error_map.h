// The error map: a picture of where the bits of an extraction came back
// wrong, to show which regions of a suspect image were altered.
//
// Two panels side by side, both over the read image dimmed to 45 %:
// - left, block by block: a block whose bit came back wrong tinted red, an
//   erased block (not wholly covered by the suspect) grey, a correct block left
//   as it is;
// - right, where wrong bits are significantly denser than over the whole
//   image: each block's neighbourhood (a Gaussian window holding about 40
//   read bits) is tested against the image's own error rate (one-sided, more
//   than four standard deviations above it). Only significant places are
//   painted, dark red for a small excess over the rate up to yellow for 40
//   points over it; erased blocks are never painted. Errors spread evenly
//   over the picture (a JPEG save, a screenshot) thus paint nothing, while an
//   altered region, which gathers them, stands out.
// A caption strip under the panels says what the colours mean.
#pragma once

#include <string>

#include "core/raster.h"
#include "pipeline/decode.h"

namespace lumora::align {

// The map as a 24-bit raster (twice the read image's width plus a gap, its
// height plus the caption). `decoded` must be extracted (Decode's
// `extracted`) with its bits located (DecodeOptions::locateBits); `suspect` is
// the image handed to Decode. Otherwise throws cv::Exception.
Raster DrawErrorMap(const Decoded& decoded, const Raster& suspect);

// Writes the map to a PNG file, never over an existing file. Throws IoError
// naming the file.
void SaveErrorMapPng(const Raster& map, const std::string& path);

}  // namespace lumora::align
