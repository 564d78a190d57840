/*
 * Defines the match settings with their starting values; ResetSettings must assign the same
 * numbers as these initializers.
 */
#include "UTypes/settings.h"

namespace quarn {

std::int32_t TimeoutMatch = 86400000;
std::int32_t TimeoutTurn = 0;
std::int32_t TimeLeft = 86400000;
std::int32_t MaxMemory = 200000000;

void ResetSettings() {
    TimeoutMatch = 86400000;
    TimeoutTurn = 0;
    TimeLeft = 86400000;
    MaxMemory = 200000000;
}

}  // namespace quarn
