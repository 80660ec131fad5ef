/*
 * Plans the threshold rows of the current sound set and makes their value texts and scale labels.
 * Sets numbered 32 and up are treated as diesel, lower ones as steam. A plan is Single or Rows
 * with a count capped at kMaxRows; otherwise it keeps Plan's defaults. A steam set counts its
 * stages plus one as rows, a diesel set its stages.
 */
#include "cvdesk/sound/thresholds.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "common/project/cls_project.h"

namespace thresholds {

namespace {

// A set accessor that fails (the shown index lies beyond the last set) counts as 0.
template <class F>
Integer or_zero(F f) {
  try {
    return f();
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

Plan Plan_For_Current_Set() {
  const cls_project& p = Akt_Project();
  Plan plan;
  const Integer set = p.AktSoundablauf();
  plan.diesel = set >= 32;
  // The steam accessors are wrapped, so an index past the last set reads as no set.
  if (!plan.diesel && or_zero([&] { return p.DampfSet_Cnt(); }) > 0) {
    const int n = or_zero([&] { return p.DampfSet_AnzStufen(); });
    if (n < 1) plan.kind = Plan::Kind::Single;
    else plan.kind = Plan::Kind::Rows, plan.count = std::min(n + 1, kMaxRows);
  } else if (plan.diesel && p.DieselSet_Cnt() >= 1) {
    const int n = or_zero([&] { return p.DieselSet_AnzStufen(); });
    // A diesel set with at most one stage gets a single row.
    if (n - 1 < 1) plan.kind = Plan::Kind::Single;
    else plan.kind = Plan::Kind::Rows, plan.count = std::min(n, kMaxRows);
  }
  return plan;
}

std::string Row_Text(bool diesel, Integer threshold) {
  if (diesel) return std::to_string(threshold);
  // A steam threshold shows as (255 - t) × 3.5: t = 55 gives 700.
  return std::to_string(static_cast<long long>(vb::RoundHalfEven((255.0 - threshold) * 3.5)));
}

std::string Steam_Scale(int k) {
  if (k >= 16) return "0";
  // k = 4 gives floor(890 - 222.5) = 667; from 16 on, "0".
  return std::to_string(static_cast<long long>(std::floor(890.0 - 55.625 * k)));
}

// Steps of 16 (k = 3 gives 48), with 1 at the bottom and 255 at the top.
std::string Diesel_Value_Scale(int k) { return k == 0 ? "1" : k >= 16 ? "255" : std::to_string(16 * k); }

std::string Diesel_Speed_Scale(int k) { return k == 0 ? "1" : k >= 16 ? "126" : std::to_string(8 * k); }

int Selector_Count(int cv345, int cv835) {
  // No selectors while CV345 names no key; otherwise CV835 of them, at least 1.
  if (cv345 <= 0) return 0;
  return cv835 > 1 ? cv835 : 1;
}

}  // namespace thresholds
