/*
 * Builds a BitReadout in one pass over the expected bits. Each bit that is flagged erased, or that
 * lies past the end of the read string, is marked erased and counted. The remaining bits are
 * compared, and the bit error is computed over them alone.
 */
#include "pipeline/readout.h"

#include <utility>

#include "core/errors.h"
#include "metrics/bit_error.h"

namespace lumora {

BitReadout ReadOut(std::string_view expected, std::string read, std::vector<std::uint8_t> erased) {
    if (erased.size() != expected.size()) throw RangeError("Jumlah tanda bit terhapus tidak sesuai");
    BitReadout readout;
    readout.expected = std::string(expected);
    readout.read = std::move(read);
    readout.erased = std::move(erased);
    std::string expectedKept, readKept;
    for (std::size_t j = 0; j < expected.size(); ++j) {
        if (readout.erased[j] != 0 || j >= readout.read.size()) {
            readout.erased[j] = 1;
            ++readout.erasedBits;
            continue;
        }
        expectedKept.push_back(expected[j]);
        readKept.push_back(readout.read[j]);
        readout.wrongBits += expected[j] != readout.read[j];
    }
    readout.comparedBits = static_cast<std::int64_t>(expectedKept.size());
    // When every bit is erased, nothing is compared and bitErrorPercent stays empty.
    if (!expectedKept.empty()) readout.bitErrorPercent = BitErrorPercent(expectedKept, readKept);
    return readout;
}

}  // namespace lumora
