// The error map: a picture of where the bits of an extraction came back
// wrong, to show which regions of a suspect image were altered.
//
// Two panels side by side, both over the read image dimmed to 45 %:
// - left, block by block: a block whose bit came back wrong tinted red, an
//   erased block (not wholly covered by the suspect) grey, a correct block left
//   as it is;
// - right, the density of wrong bits: the share of wrong bits among the bits
//   read nearby, smoothed over a Gaussian window wide enough to hold about 30
//   read bits (the bits are spread pseudo-randomly, so single wrong blocks say
//   little, but an altered region gathers them). Yellow at half wrong (what
//   an unrelated region gives), dark red at a tenth, clear below that.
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
