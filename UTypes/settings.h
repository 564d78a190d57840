// Match settings announced by the manager with INFO. The command loop writes
// them; the time control reads them when a search starts. Milliseconds, except
// MaxMemory (bytes, stored only: every pool is static whatever it says).
#pragma once

#include <cstdint>

namespace quarn {

extern std::int32_t TimeoutMatch;  // initial 86400000
extern std::int32_t TimeoutTurn;   // initial 0
extern std::int32_t TimeLeft;      // initial 86400000
extern std::int32_t MaxMemory;     // initial 200000000

// Back to the initial values above (a fresh engine, before any INFO).
void ResetSettings();

}  // namespace quarn
