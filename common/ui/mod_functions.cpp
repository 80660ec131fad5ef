/*
 * Small helpers with no shared state. The bit helpers go through power_of_two, so a bit above 30
 * throws and a negative one selects nothing. The results pass through vb::ToInteger, which keeps
 * them within 16 bits. Create_Folder_Path recurses to make parents before children.
 */
#include "common/ui/mod_functions.h"

#include <filesystem>
#include <system_error>

#include "common/platform/path_split.h"

namespace {

// 2^n as a Long: no bit for a negative n, an overflow beyond bit 30.
long long power_of_two(long long n) {
  if (n < 0) return 0;
  if (n > 30) throw vb::OverflowError();
  // n ≤ 30 keeps the power below 2^31, so it fits a Long.
  return 1LL << n;
}

}  // namespace

std::string Get_Path(std::string_view path) { return Pfad_ohne_Datei(path); }

std::string Get_File_Name(std::string_view path) { return Datei_ohne_Pfad(path); }

std::string Strip_Extension(std::string_view name) {
  // Without a dot, rfind gives npos and the whole text stays. "a.b/c" gives "a".
  return std::string(name.substr(0, name.rfind('.')));
}

bool Is_Bit_Set(Long value, Byte n) { return (value & power_of_two(n)) != 0; }

Integer Get_Bit(Integer value, Integer n) { return (value & power_of_two(n)) != 0 ? 1 : 0; }

Integer Change_Bit(Integer value, Integer n, bool set) {
  const long long bit = power_of_two(n);
  // Clearing also drops the high byte: value 300 with bit 2 cleared gives 300 AND 251 = 40.
  return vb::ToInteger(set ? (value | bit) : (value & (255 - bit)));
}

Integer Get_Einer(Integer value) { return static_cast<Integer>(vb::Mod(value, 10)); }

Integer Get_Zehner(Integer value) {
  return static_cast<Integer>(vb::Mod(vb::FloorDiv(value, 10), 10));
}

Integer Set_Einer(Integer value, Integer d) {
  // Example: value 47 with d = 3 gives 47 − 7 + 3 = 43.
  return vb::ToInteger(static_cast<long long>(value) - vb::Mod(value, 10) + d);
}

Integer Set_Zehner(Integer value, Integer d) {
  // The hundreds and above are kept: 1234 with d = 5 gives 1200 + 50 + 4 = 1254.
  return vb::ToInteger(vb::FloorDiv(value, 100) * 100 + static_cast<long long>(d) * 10 +
                       vb::Mod(value, 10));
}

Integer Get_High_Nibble(Byte value) { return static_cast<Integer>((value & 240) / 16); }
Integer Get_Low_Nibble(Byte value) { return static_cast<Integer>(value & 15); }

Integer Set_High_Nibble(Byte value, Integer h) {
  // h is not masked, so h = 20 gives 320 plus the low nibble.
  return vb::ToInteger(static_cast<long long>(h) * 16 + (value & 15));
}

Integer Set_Low_Nibble(Byte value, Integer h) {
  return vb::ToInteger(static_cast<long long>(value & 240) + h);
}

bool File_Exists(const std::string& path) {
  std::error_code ec;
  // With the error_code overload, an unreadable path reads as false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool Folder_Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool Create_Folder_Path(const std::string& path) {
  // A file already holding the name blocks the folder.
  if (path.empty() || File_Exists(path)) return false;
  if (Folder_Exists(path)) return true;
  // The parent folder: the path without trailing separators, up to its last separator.
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  const auto cut = p.find_last_of('/');
  if (cut == std::string_view::npos) return false;
  // A cut at position 0 means the parent is the root, "/".
  const std::string parent(p.substr(0, cut == 0 ? 1 : cut));
  // parent == path ends the recursion on a path that has no shorter parent.
  if (parent == path || !Create_Folder_Path(parent)) return false;
  std::filesystem::create_directory(path);
  // Success is re-tested on disk, not taken from create_directory's result.
  return Folder_Exists(path);
}

Text_Range_Result Text_Range(std::string_view text, Integer min, Integer max) {
  Text_Range_Result r;
  std::string now(text);
  // max is tested before min, so when min > max, min wins. "300abc" with max 255 becomes "255".
  if (vb::Val(now) > max) r.replaced = now = std::to_string(max);
  if (vb::Val(now) < min) r.replaced = now = std::to_string(min);
  // The value is taken from the final text, so a replaced text yields exactly min or max.
  r.value = vb::CInt(vb::Val(now));
  return r;
}
