#include "vuzir/openboard.h"

namespace quarn {

std::uint16_t OpenBoardCandidates(std::uint16_t*) { return 0; }

}  // namespace quarn
