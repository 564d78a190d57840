// Points as the person types and reads them: "h8" (column letter, row number
// from 1) or "7,7" (0-based column and row, as the brain protocol writes
// them). Row 1 is the top row, so both name the same point: h8 is 7,7.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pbrainquarn/play/grid.h"

namespace quarn {

// Reads a point in either notation, in any case, with blanks around it (and
// around the comma). Only the notation is checked: a readable point may lie
// off any board ("z30", "-1,4"); coordinates saturate far outside the largest
// board. Nothing when the text is neither notation.
std::optional<Point> ReadPoint(std::string_view text);

// "h8" for column 7, row 7. Expects 0 <= X < 26.
std::string PointName(Point p);

// "7,7", the protocol's notation.
std::string PointNumbers(Point p);

}  // namespace quarn
