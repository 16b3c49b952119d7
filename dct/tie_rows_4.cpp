/*
 * Instantiates LiteralTieRows for 4 x 4 blocks in this unit alone.
 */
#include "dct/tie_rows_impl.h"

namespace lumora::detail {

template void LiteralTieRows<4>(const std::uint8_t* const*, const char*, const std::uint32_t (*)[2], int, std::int32_t,
                                TieRowSums<4>*);

}  // namespace lumora::detail
