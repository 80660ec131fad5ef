#pragma once
// A control's stored properties: name → value, in the order they were written. A writer leaves
// out a value equal to its default; a reader gets the default for a missing entry. Numbers and
// Booleans read as each other (non-zero is true, true is -1); a text or a byte block read as
// another type gives the default.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/platform/vb.h"

using Property_Bytes = std::vector<std::uint8_t>;
using Property_Value = std::variant<bool, Integer, Long, Single, std::string, Property_Bytes>;

class Property_Bag {
 public:
  // Writes the value unless it equals the default; a name already there is replaced.
  template <class T>
  void Write(std::string_view name, const T& value, const T& def) {
    if (value == def) return;
    put(name, Property_Value(value));
  }
  template <class T>
  T Read(std::string_view name, const T& def) const {
    const Property_Value* v = find(name);
    if (!v) return def;
    if (const T* same = std::get_if<T>(v)) return *same;
    if constexpr (std::is_arithmetic_v<T>) {
      if (const std::optional<double> n = number(*v)) return convert<T>(*n, def);
    }
    return def;
  }

  // Sets an entry as it stands (a container reading its own file).
  void put(std::string_view name, Property_Value value);
  const Property_Value* find(std::string_view name) const;
  const std::vector<std::pair<std::string, Property_Value>>& entries() const { return entries_; }

 private:
  static std::optional<double> number(const Property_Value& v);
  // A number as another number type; one that does not fit gives the default.
  template <class T>
  static T convert(double n, const T& def) {
    if constexpr (std::is_same_v<T, bool>) {
      return n != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(n);
    } else {
      const double r = vb::RoundHalfEven(n);
      if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) return def;
      return static_cast<T>(r);
    }
  }

  std::vector<std::pair<std::string, Property_Value>> entries_;
};
