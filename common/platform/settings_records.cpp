/*
 * Implements the shared helpers for settings record files: Read walks key and value records
 * through a caller's apply callback, the geometry helpers map the four main-window keys to parts
 * of a Main_Window_Geometry and back, and Save writes the finished FieldWriter and then the
 * language code. Main_Geometry_Key and Set_Main_Geometry_Part share the key order of
 * kGeometryKeys, so an index from one selects the same part in the other.
 */
#include "common/platform/settings_records.h"

#include <cstdio>

#include "common/platform/context.h"
#include "common/platform/file_names.h"
#include "common/platform/mod_ini.h"
#include "common/platform/mod_monitor.h"

namespace settings_records {
namespace {
// Order Height, Width, Left, Top; Write_Main_Geometry, Main_Geometry_Key and
// Set_Main_Geometry_Part all index by this order.
const char* const kGeometryKeys[] = {"Main_Window_Height", "Main_Window_Width", "Main_Window_Left", "Main_Window_Top"};
}

bool Read(const std::string& path, const std::function<void(records::FieldReader&, const std::string& key)>& apply) {
  auto reader = records::FieldReader::read_file(file_names::resolve_ci(path));
  if (!reader) return false;
  auto& r = *reader;
  while (!r.eof()) {
    try {
      // The key is read before apply runs; apply consumes the value, so the next pass starts at a
      // key.
      apply(r, r.read_string());
    } catch (const records::PastEnd&) {
      // Running out of fields ends reading, and Read still returns true, so a truncated file
      // counts as read.
      break;
    } catch (const records::TypeMismatch&) {
      // the value is consumed; the setting keeps what it had
    } catch (const vb::OverflowError&) {
    }
  }
  // True whenever the file could be read, even when PastEnd cut the last record short; an
  // overflowing value is skipped like a mismatched one.
  return true;
}

void Write_Main_Geometry(records::FieldWriter& w, const Main_Window_Geometry* window) {
  if (!window) return;
  const auto g = window->Geometry();
  const Single values[] = {g.Height, g.Width, g.Left, g.Top};
  // Each value goes through vb::StrSingle and back through stod, so the stored number is the
  // single as that text shows it, not its full widened double.
  for (int i = 0; i < 4; ++i) w.string(kGeometryKeys[i]).number(std::stod(vb::StrSingle(values[i]))).end_record();
}

int Main_Geometry_Key(const std::string& key) {
  for (int i = 0; i < 4; ++i)
    if (key == kGeometryKeys[i]) return i;
  return -1;
}

void Set_Main_Geometry_Part(Main_Window_Geometry* window, int part, Long value) {
  // No window or a part outside 0..3 leaves the geometry untouched.
  if (!window || part < 0 || part > 3) return;
  auto g = window->Geometry();
  Single* parts[] = {&g.Height, &g.Width, &g.Left, &g.Top};
  *parts[part] = static_cast<Single>(value);
  window->set_Geometry(g);
}

void Centre_Main_Window(Main_Window_Geometry* window) {
  if (!window) return;
  const auto& c = common_ctx();
  auto g = window->Geometry();
  // Example: screen left 0, screen width 1920 and window width 800 give Left = 0 + 960 - 400 =
  // 560; Top works the same with the heights.
  g.Left = static_cast<Single>(c.VScreen_Left + c.VScreen_Width / 2.0 - g.Width / 2.0);
  g.Top = static_cast<Single>(c.VScreen_Top + c.VScreen_Height / 2.0 - g.Height / 2.0);
  window->set_Geometry(g);
}

void Fit_Main_Window(Main_Window_Geometry* window) {
  if (!window) return;
  auto g = window->Geometry();
  // mod_monitor::Fit_To_Screen adjusts a copy, which is set on the window in one step afterwards.
  mod_monitor::Fit_To_Screen(g);
  window->set_Geometry(g);
}

void Save(const records::FieldWriter& w, const std::string& settings_file, const std::string& ini_file, Integer sprache) {
  const std::string path = file_names::resolve_ci(settings_file);
  // A failed save is reported on stderr but does not stop the language write below.
  if (!w.save(path))
    std::fprintf(stderr, "The settings could not be written to %s; the previous file stays.\n", path.c_str());
  static const char* const kCodes[] = {"de", "en", "fr"};
  // Only sprache 0, 1 and 2 map to a code; any other value leaves the INI file untouched.
  if (sprache >= 0 && sprache <= 2) IniWrite("Config", "LANGUAGE", kCodes[sprache], ini_file);
}

}  // namespace settings_records
