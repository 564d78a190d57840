#include "vuzir/search.h"

#include "vuzir/board.h"

namespace quarn {

// Placeholder until the search lands: the first empty interior square.
void ChooseMove(std::uint16_t& x, std::uint16_t& y) {
    for (int s = BoardWidth + 1; s <= LastInteriorSquare; ++s) {
        if (Board[s] == CellEmpty) {
            x = static_cast<std::uint16_t>(s % BoardWidth);
            y = static_cast<std::uint16_t>(s / BoardWidth);
            return;
        }
    }
    x = y = 0;
}

}  // namespace quarn
