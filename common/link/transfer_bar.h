#pragma once
// The bar of a transfer shows 100 % only once its job is known to have succeeded: while the job
// runs, and after it failed or was stopped, the bar stands at 99 % at most.

#include <algorithm>

namespace devlink {

inline constexpr long long kBarBeforeSuccess = 99;

// The bar for a running job that has come percent of its way.
inline long long bar_while_running(long long percent) { return std::min(percent, kBarBeforeSuccess); }

}  // namespace devlink
