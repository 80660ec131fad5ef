/*
 * Loads and saves cvdesk's settings as records of a key and its values. The kValues table ties
 * each key to a context member through a variant of member pointers, so read_value and write_value
 * each need only one visit and the file order follows the table; kFlags lists keys whose presence
 * alone sets a flag. LoadSettings puts in the defaults first and then applies each record it
 * reads. SaveSettings writes the tables, the lists and the window geometry back.
 */
#include "cvdesk/shell/mod_save_settings.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "common/platform/file_names.h"
#include "common/platform/mod_ini.h"
#include "common/platform/mod_monitor.h"
#include "common/platform/record_fields.h"
#include "common/platform/settings_records.h"
#include "common/platform/vb.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "common/platform/main_window_geometry.h"

namespace {

using C = CvdeskContext;

constexpr const char* kSettingsFileName = "cvdesk_Inits.ini";
constexpr std::size_t kRecentFilesKept = 30;

// The serial port is kept as its device path between quotes; a number (a port number of an older
// file) is not a port here and is skipped.
struct Port {
  std::string C::*member;
};
using Field = std::variant<Integer C::*, Long C::*, bool C::*, std::string C::*, Port>;

struct Setting {
  const char* key;
  Field field;
};

// The value records in the order the file is written.
const Setting kValues[] = {
    {"Script_Window_Height", &C::Script_Window_Height},
    {"Scriptwindow_Width", &C::Scriptwindow_Width},
    {"Scriptwindow_Left", &C::Scriptwindow_Left},
    {"Scriptwindow_Top", &C::Scriptwindow_Top},
    {"Scriptwindow_Max", &C::Scriptwindow_Max},
    {"Script_Info_Off", &C::Script_Info_Off},
    {"Script_Info_Pos", &C::Script_Info_Pos},
    {"comport", Port{&C::Comport}},
    {"com_seached", &C::com_seached},
    {"Device", static_cast<Long C::*>(&C::Device)},
    {"card_index", &C::Sound_Card_Index},
    {"frm_loop_w", &C::Loop_Window_Width},
    {"frm_loop_h", &C::Loop_Window_Height},
    {"SUSI_Aktiv", static_cast<bool C::*>(&C::SUSI_Aktiv)},
    {"StdProjektdir", &C::StdProjektdir},
    {"Projektdir", &C::Projektdir},
    {"StdScriptdir", &C::StdScriptdir},
    {"LastScriptdir", &C::LastScriptdir},
    {"StdCvdir", &C::StdCvdir},
    {"LastCvdir", &C::LastCvdir},
    {"StdFilterdir", &C::StdFilterdir},
    {"LastFilterdir", &C::LastFilterdir},
    {"StdSamplesdir", &C::StdSamplesdir},
    {"LastSamplesdir", &C::LastSamplesdir},
};

// Flags: the key alone marks the flag as set.
const std::pair<const char*, bool C::*> kFlags[] = {
    {"PelnoSpezialVersion", &C::PelnoSpezialVersion},
    {"KsjExport", &C::KsjExport},
    {"ShowFerroChecker", &C::ShowFerroChecker},
    {"ShowKorvaGUI", &C::ShowKorvaGUI},
    {"ExtendedCab", &C::ExtendedCab},
};

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Integer and Long values are read as a whole number and then converted with vb::ToInteger or
// vb::ToLong.
Integer read_integer(records::FieldReader& r) { return vb::ToInteger(r.read_whole()); }
Long read_long(records::FieldReader& r) { return vb::ToLong(r.read_whole()); }

void read_value(records::FieldReader& r, C& c, const Field& field) {
  std::visit(Overloaded{
                 [&](Integer C::*m) { c.*m = read_integer(r); },
                 [&](Long C::*m) { c.*m = read_long(r); },
                 [&](bool C::*m) { c.*m = r.read_bool(); },
                 [&](std::string C::*m) { c.*m = r.read_string(); },
                 [&](Port p) {
                   auto f = r.next();
                   // An unquoted field is read and dropped, so the port stays as set_defaults left
                   // it, empty.
                   if (f.quoted) c.*(p.member) = f.text;
                 },
             },
             field);
}

void write_value(records::FieldWriter& w, const C& c, const Field& field) {
  std::visit(Overloaded{
                 [&](Integer C::*m) { w.whole(c.*m); },
                 [&](Long C::*m) { w.whole(c.*m); },
                 [&](bool C::*m) { w.boolean(c.*m); },
                 [&](std::string C::*m) { w.string(c.*m); },
                 [&](Port p) { w.string(c.*(p.member)); },
             },
             field);
}

// Applies one record whose key has been read: reads its value, if the key has one.
void read_record(records::FieldReader& r, C& c, const std::string& key) {
  // Value keys are tried first, then flags, then the keys with their own handling; each comparison
  // is exact.
  for (const auto& s : kValues)
    if (key == s.key) return read_value(r, c, s.field);
  for (const auto& [name, flag] : kFlags)
    if (key == name) {
      c.*flag = true;
      return;
    }
  // The value is read only to move past it; neither key sets anything in the context.
  if (key == "Version" || key == "Sprache") {
    read_integer(r);  // read and dropped
  } else if (key == "Last_ksq_file") {
    // Files are appended in file order, so the list keeps the order in which they were saved.
    c.Recent_Files.push_back(r.read_string());
  } else if (key == "Fixe_Doku_Spalte") {
    c.Fixe_Spalten.push_back(r.read_string());
  } else if (const int part = settings_records::Main_Geometry_Key(key); part >= 0) {
    // Main_Geometry_Key gives a part number of 0 or more for a geometry key and a negative value
    // for any other key.
    settings_records::Set_Main_Geometry_Part(c.Main_Geometry, part, read_long(r));
  } else if (key == "ForceDCCXOR") {
    // The key's presence turns forcing on, and the boolean that follows is the value forced.
    c.ForceDCCXOR = true;
    c.ForceDCCXOR_Wert = r.read_bool();
  } else if (key == "Sprachen") {
    c.Sprachen_Menu = r.read_bool();
  }
  // Any other key reads nothing more: its value, if it has one, is the next key.
}

// The folder the file dialogs start in until the user has used one: the suite's folder in the
// user's documents, where projects and databases are kept, and not the hidden settings folder.
std::string suite_documents_folder(const C& c) {
  if (c.Documents_Path.empty()) return c.Desktop_Path;
  const std::string folder = c.Documents_Path + "Korva/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // if it fails, the dialog finds its own way
  return folder;
}

void set_defaults(C& c) {
  c.PelnoSpezialVersion = false;
  c.KsjExport = false;
  // Derived from Settings_Path, so InitPaths must have run first; members not set here, such as
  // the folders other than Projektdir, keep their earlier values.
  c.Settings_File = c.Settings_Path + kSettingsFileName;
  c.Script_Window_Height = 13665;
  c.Scriptwindow_Width = 12285;
  c.Scriptwindow_Left = 8250;
  c.Scriptwindow_Top = 2175;
  c.Scriptwindow_Max = false;
  c.Script_Info_Off = false;
  c.Script_Info_Pos = 3;
  c.Comport.clear();  // no port
  c.com_seached = false;
  c.Sound_Card_Index = 0;
  c.Loop_Window_Width = 18675;
  c.Loop_Window_Height = 10500;
  c.SUSI_Aktiv = true;
  c.Projektdir = suite_documents_folder(c);
  c.Projektdatei.clear();
  c.Recent_Files.clear();
  c.Fixe_Spalten.clear();
  c.ExtendedCab = false;
  c.ForceDCCXOR = false;
}

}  // namespace

void LoadSettings() {
  auto& c = cvdesk::ctx();
  set_defaults(c);
  settings_records::Centre_Main_Window(c.Main_Geometry);
  // When Read returns false the defaults stay, and none of the steps below run, hooks included.
  if (!settings_records::Read(c.Settings_File, [&c](records::FieldReader& r, const std::string& key) {
        read_record(r, c, key);
      }))
    return;
  // Earlier versions stored the settings folder as the folder last used before any was.
  if (c.Projektdir.empty() || c.Projektdir == c.Settings_Path) c.Projektdir = suite_documents_folder(c);
  settings_records::Fit_Main_Window(c.Main_Geometry);
  mod_monitor::Clamp_Window_Pos(c.Scriptwindow_Left, c.Scriptwindow_Width, c.Scriptwindow_Top,
                                c.Script_Window_Height);

  if (c.Rebuild_Recent_Menu_Hook) c.Rebuild_Recent_Menu_Hook();
  if (c.Sprachen_Menu_Hook) c.Sprachen_Menu_Hook(c.Sprachen_Menu);

  // Minimums come first and the screen limits after, so with a screen narrower than 15000 the
  // width ends at the screen width.
  if (c.Loop_Window_Width < 15000) c.Loop_Window_Width = 15000;
  if (c.Loop_Window_Height < 3000) c.Loop_Window_Height = 3000;
  if (c.Loop_Window_Width > c.VScreen_Width) c.Loop_Window_Width = c.VScreen_Width;
  if (c.Loop_Window_Height > c.VScreen_Height) c.Loop_Window_Height = c.VScreen_Height;
}

void SaveSettings() {
  auto& c = cvdesk::ctx();
  records::FieldWriter w;
  // The Version record is written as 1; reading drops it.
  w.string("Version").whole(1).end_record();
  for (const auto& s : kValues) {
    w.string(s.key);
    write_value(w, c, s.field);
    w.end_record();
  }
  const std::size_t n = c.Recent_Files.size();
  // Only the last 30 files are kept: with 35 the loop starts at index 5.
  for (std::size_t i = n > kRecentFilesKept ? n - kRecentFilesKept : 0; i < n; ++i)
    w.string("Last_ksq_file").string(c.Recent_Files[i]).end_record();
  for (const auto& col : c.Fixe_Spalten) w.string("Fixe_Doku_Spalte").string(col).end_record();
  settings_records::Write_Main_Geometry(w, c.Main_Geometry);
  for (const auto& [name, flag] : kFlags)
    if (c.*flag) w.string(name).end_record();
  if (c.ForceDCCXOR) w.string("ForceDCCXOR").boolean(c.ForceDCCXOR_Wert).end_record();
  // Sprachen is written only when true; reading takes the boolean stored after the key.
  if (c.Sprachen_Menu) w.string("Sprachen").boolean(true).end_record();
  settings_records::Save(w, c.Settings_File, c.Inits_Ini_Path, c.Sprache);
}

void InitFirstStartAndLanguage() {
  auto& c = cvdesk::ctx();
  c.Sprache = 0;
  // A first-start marker read as YES is written back as NO.
  if (IniRead("Setup", "ksqfirst", c.Inits_Ini_Path, "") == "YES")
    IniWrite("Setup", "KSQFIRST", "NO", c.Inits_Ini_Path);
  SetLanguageFromCode(IniRead("Config", "language", c.Inits_Ini_Path, ""));
  // Runs after the language is set, so the texts come in that language.
  Fill_Strings();
}
