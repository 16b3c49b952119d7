// The alignment of a decoded copy told in plain words for the decoding
// report: whether it worked, what had been done to the copy (resized,
// turned, moved, tilted), how much of the source it covers and whether its
// tones were corrected. Changes too small to matter are left out, every fact
// has its own line, so no decimal comma runs into a list comma.
#pragma once

#include <QStringList>

#include "pipeline/alignment_report.h"

namespace lumora {

// The lines, numbers in the user's locale. Never fails.
QStringList AlignmentInWords(const align::AlignmentReport& report);

}  // namespace lumora
