/*
 * Turns a collection key back into its number, accepting only the exact text Key would produce.
 */
#include "common/cv/cv_keys.h"

#include <charconv>

namespace cvkeys {

std::optional<Long> Parse(const std::string& key) {
  Long v = 0;
  const char* b = key.data();
  const char* e = b + key.size();
  auto [p, ec] = std::from_chars(b, e, v);
  // The comparison with Key(v) also rejects texts from_chars accepts, such as "07" or "-0".
  if (ec != std::errc() || p != e || Key(v) != key) return std::nullopt;
  return v;
}

}  // namespace cvkeys
