#pragma once
// Collections of the CV model are keyed by the decimal text of a number. A lookup by key finds a
// member only under exactly that text ("7", never "07" or " 7").

#include <optional>
#include <string>

#include "common/platform/vb.h"

namespace cvkeys {

inline std::string Key(long long n) { return std::to_string(n); }

// The number whose decimal text is exactly key; nullopt for any other text.
std::optional<Long> Parse(const std::string& key);

}  // namespace cvkeys
