// The state the four method windows share, one value each for the whole run,
// and the payload files that decodings wrote.
//
// HostBitmap is null while no image is loaded or after a decoding released it;
// an OK action treats that as "no image chosen". After a failed load it holds
// an empty raster (0 x 0). BlockSize is the core's lumora::BlockSize.
#pragma once

#include <memory>
#include <string>

#include "core/blocks/block_grid.h"
#include "core/raster.h"
#include "payload/watermark_info.h"

namespace lumora {

extern std::unique_ptr<Raster> HostBitmap;
extern std::string WatermarkBits;
extern InfoWM WatermarkInfo;

// The files HostBitmap and WatermarkBits were read from (local paths; empty
// for typed text or nothing read), so a window can tell whether they hold
// the files its own boxes show.
extern std::string HostBitmapFile;
extern std::string WatermarkBitsFile;

// True when HostBitmap holds an image (possibly the empty raster of a failed load).
bool HostBitmapLoaded();
void ReleaseHostBitmap();

// The absolute path of the payload file the last decoding wrote; empty when
// it wrote none or the file has been deleted.
extern std::string DecodedFileName;

// Records the file a decoding has just written: DecodedFileName becomes its
// absolute path (a relative path is taken against the current directory now),
// its device, inode and size are noted, and the file is deleted at the end of
// the run if it is still there.
void NoteDecodedFile(const std::string& path);

// Deletes the file DecodedFileName names, exactly that path and only while it
// is still the file that was written (same device, inode and size), and
// forgets it. A file that is missing, replaced or cannot be deleted is passed
// over silently.
void DeleteDecodedFile();

// At the end of the run: deletes every recorded payload file still present
// and unchanged.
void DeleteDecodedFiles();

// Back to the start of a run: no image, no payload, no decoded files recorded
// (nothing is deleted).
void ResetMethodState();

}  // namespace lumora
