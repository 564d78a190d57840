#include "vuzir/timecontrol.h"

namespace quarn {

std::atomic<std::int32_t> SearchBudget{0};

void BeginTimeControl() {}
void EndTimeControl() { SearchBudget.store(0); }

}  // namespace quarn
