/*
 * Keeps the editor's settings in the shared context: the record file is read at start and
 * rewritten whole, and a fixed-layout file of older versions can be imported. The tables kFirst,
 * kFolders and kOlder tie each record key to a context member. The Slot variant's type decides how
 * read_slot and write_slot convert the value, so adding a setting to a table covers both reading
 * and writing. StartupSettings first resets every value with set_defaults, then lets a file
 * override it, then brings the values into range. Set_Paths has to run first, because the other
 * functions read the file and folder names it stores.
 */
#include "sounddesk/shell/settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>
#include <vector>

#include "common/platform/codepage.h"
#include "common/platform/file_names.h"
#include "common/platform/known_folders.h"
#include "common/platform/mod_ini.h"
#include "common/platform/mod_monitor.h"
#include "common/platform/record_fields.h"
#include "common/platform/settings_records.h"
#include "common/platform/vb.h"
#include "common/ui/text_table.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {
namespace {

namespace fs = std::filesystem;
using C = SounddeskContext;

// Only the newest 30 recent files are written. Recent_Files is oldest first, so with 35 entries
// the first 5 are skipped.
constexpr std::size_t kRecentKept = 30;
// BufferLen ends up in 0..49, so the sound buffer holds at most (49 + 1) x 10 ms = 500 ms.
constexpr Long kBufferLenMax = 49;

// A record's value: its type says how it is read and written. The port is a device path between
// quotes; a number there (a port number of an older file) is no port here and is skipped.
struct Quoted_Port {};
using Slot = std::variant<Integer C::*, Long C::*, Byte C::*, bool C::*, std::string C::*, Quoted_Port>;

// The key is compared case-sensitively with the record's key in the file.
struct Record {
  const char* key;
  Slot slot;
};

// The value records in the order they are written (the main window's geometry follows Script_Info_Pos).
const Record kFirst[] = {
    {"Comport", Quoted_Port{}},
    {"Soundcard", &C::Soundcard},
    {"BufferLen", &C::BufferLen},
    {"LoadLastProjekt", &C::LoadLastProjekt},
    {"Ignore_Timeout", &C::Ignore_Timeout},
    {"Preamble_Bits", static_cast<Integer C::*>(&C::Preamble_Bits)},
    {"Pausenzeit", static_cast<Integer C::*>(&C::Pausenzeit)},
    {"SUSI_Soundload_Aktiv", &C::SUSI_Soundload_Aktiv},
    {"Projektdir", &C::Prj_Dir},
    {"Projektfile", &C::Prj_File},
    {"Std_Projekt_Pfad", &C::Std_Projekt_Pfad},
    {"Author_Name", &C::Author_Name},
    {"Author_Email", &C::Author_Email},
    {"Ext_Prog", &C::Ext_Prog},
    {"Loop_Window_Height", &C::Loop_Window_Height},
    {"Loop_Window_Width", &C::Loop_Window_Width},
    {"Script_Window_Height", &C::Script_Window_Height},
    {"Script_Window_Width", &C::Script_Window_Width},
    {"Script_Window_Left", &C::Script_Window_Left},
    {"Script_Window_Top", &C::Script_Window_Top},
    {"Script_Window_Max", &C::Script_Window_Max},
    {"Script_Info_Off", &C::Script_Info_Off},
    {"Script_Info_On", &C::Script_Info_On},
    {"Script_Info_Pos", &C::Script_Info_Pos},
};
// The casts give each pointer exactly one of Slot's alternative types, so the variant holds that
// alternative.
const Record kFolders[] = {
    {"StdScriptdir", static_cast<std::string C::*>(&C::StdScriptdir)},
    {"LastScriptdir", static_cast<std::string C::*>(&C::LastScriptdir)},
    {"StdFilterdir", &C::StdFilterdir},
    {"LastFilterdir", &C::LastFilterdir},
};
// Names older versions wrote.
const Record kOlder[] = {
    {"Scriptwindow_Width", &C::Script_Window_Width},
    {"Scriptwindow_Left", &C::Script_Window_Left},
    {"Scriptwindow_Top", &C::Script_Window_Top},
    {"Scriptwindow_Max", &C::Script_Window_Max},
};

// Overload set for std::visit: it inherits the call operator of each lambda. The deduction guide
// below lets Visit{...} deduce its bases from the lambdas.
template <class... F>
struct Visit : F... {
  using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

// Whole numbers are read as one field and converted by the vb helpers into the member's width.
void read_slot(records::FieldReader& r, C& c, const Slot& slot) {
  std::visit(Visit{
                 [&](Integer C::*m) { c.*m = vb::ToInteger(r.read_whole()); },
                 [&](Long C::*m) { c.*m = vb::ToLong(r.read_whole()); },
                 [&](Byte C::*m) { c.*m = vb::ToByte(r.read_whole()); },
                 [&](bool C::*m) { c.*m = r.read_bool(); },
                 [&](std::string C::*m) { c.*m = r.read_string(); },
                 [&](Quoted_Port) {
                   // An unquoted field is consumed but leaves Comport as it was, which after
                   // set_defaults is empty.
                   auto f = r.next();
                   if (f.quoted) c.Comport = f.text;
                 },
             },
             slot);
}

// Mirrors read_slot, so a written record reads back into the same member with the same type.
void write_slot(records::FieldWriter& w, const C& c, const Slot& slot) {
  std::visit(Visit{
                 [&](Integer C::*m) { w.whole(c.*m); },
                 [&](Long C::*m) { w.whole(c.*m); },
                 [&](Byte C::*m) { w.whole(c.*m); },
                 [&](bool C::*m) { w.boolean(c.*m); },
                 [&](std::string C::*m) { w.string(c.*m); },
                 [&](Quoted_Port) { w.string(c.Comport); },
             },
             slot);
}

// The tables are searched in the order kFirst, kFolders, kOlder, and the first match wins. An old
// and a new key set the same member, so whichever record comes later in the file decides.
bool read_known(records::FieldReader& r, C& c, const std::string& key) {
  // The loop walks over the tables' begin pointers; the conditional picks the end that belongs to
  // each one.
  for (const auto* table : {std::begin(kFirst), std::begin(kFolders), std::begin(kOlder)}) {
    const Record* end = table == std::begin(kFirst)     ? std::end(kFirst)
                        : table == std::begin(kFolders) ? std::end(kFolders)
                                                        : std::end(kOlder);
    for (const Record* rec = table; rec != end; ++rec)
      if (key == rec->key) {
        read_slot(r, c, rec->slot);
        return true;
      }
  }
  return false;
}

// Keys are tried against the tables, then against the main window geometry keys, then against the
// keys that need their own handling below.
void read_record(records::FieldReader& r, C& c, const std::string& key) {
  if (read_known(r, c, key)) return;
  if (const int part = settings_records::Main_Geometry_Key(key); part >= 0)
    return settings_records::Set_Main_Geometry_Part(c.Main_Geometry, part, vb::ToLong(r.read_whole()));
  // The version number is read only so that it is not taken as the next key.
  if (key == "Version") {
    r.read_whole();
  } else if (key == "Language") {
    SetLanguageFromCode(r.read_string());
  } else if (key == "Last_ksj_file") {
    // Recent files and fixed columns are appended in file order and never cleared here, so each
    // read adds to the lists that set_defaults emptied.
    c.Recent_Files.push_back(r.read_string());
  } else if (key == "Fixe_Doku_Spalte") {
    c.Fixe_Spalten.push_back(r.read_string());
  } else if (key == "ExtendedCab") {
    // This record has no value: WriteSettings writes it only when the flag is set, so its presence
    // alone means true.
    c.ExtendedCab = true;
  } else if (key == "Hinweis_CV_angezeigt") {
    c.Hinweis_CV_angezeigt = r.read_bool();
  } else if (key == "Sprachen") {
    c.Sprachen = r.read_bool();
  } else if (key == "Console_Boot_Entry") {
    c.Console_Boot_Entry = r.read_string();
  }
  // Any other key reads nothing more: its value, if it has one, is taken as the next key.
}

// Values that reach buffers and lookups are brought into range, whatever a file held.
void limit_values(C& c) {
  // Out-of-range values get a fixed value, not the nearer bound. A pause of 10 or 3000 becomes 50,
  // while a preamble of 30 is raised to 50.
  if (c.Preamble_Bits < 50) c.Preamble_Bits = 50;
  if (c.Pausenzeit < 15 || c.Pausenzeit > 2000) c.Pausenzeit = 50;
  c.BufferLen = std::clamp<Long>(c.BufferLen, 0, kBufferLenMax);
  if (c.Soundcard < 0) c.Soundcard = 0;
}

// These values repeat the member initializers, so a new start matches a fresh context.
// Program_Path must already be set, because Ext_Prog is built from it.
void set_defaults(C& c) {
  c.Comport.clear();
  c.Soundcard = 0;
  c.BufferLen = 7;
  c.LoadLastProjekt = 1;
  c.Ignore_Timeout = 0;
  c.Preamble_Bits = 50;
  c.Pausenzeit = 50;
  c.SUSI_Soundload_Aktiv = false;
  c.Prj_Dir.clear();
  c.Prj_File.clear();
  c.Std_Projekt_Pfad.clear();
  c.Author_Name.clear();
  c.Author_Email.clear();
  c.Ext_Prog = c.Program_Path + "kvm";
  c.Loop_Window_Height = 7980;
  c.Loop_Window_Width = 15795;
  c.Script_Window_Height = 13665;
  c.Script_Window_Width = 12285;
  c.Script_Window_Left = 8250;
  c.Script_Window_Top = 2175;
  c.Script_Window_Max = false;
  c.Script_Info_Off = false;
  c.Script_Info_On = false;
  c.Script_Info_Pos = 3;
  c.StdScriptdir.clear();
  c.LastScriptdir.clear();
  c.StdFilterdir.clear();
  c.LastFilterdir.clear();
  c.ExtendedCab = false;
  c.Console_Boot_Entry = SounddeskContext::kConsole_Boot_Entry_Default;
  c.Hinweis_CV_angezeigt = false;
  c.Recent_Files.clear();
  c.Fixe_Spalten.clear();
  c.Sprachen = false;
  c.First_Start = false;
  c.Script_Window_Restore = true;
  c.Sprache = 0;
}

// An empty path counts as missing, and a filesystem error gives false instead of throwing.
bool exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

// Errors are ignored, and a folder that already exists is left as it is.
void make_folder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
}

// The fixed-layout file: a cursor over its bytes that gives 0 and empty strings past the end.
struct Legacy_Bytes {
  std::vector<unsigned char> b;
  std::size_t pos = 0;
  // Offsets past the end read as 0, so a short file gives zeros instead of failing.
  Byte byte(std::size_t at) const { return at < b.size() ? b[at] : 0; }
  // Little-endian: the byte at at + 3 is the most significant. The bytes 10 27 00 00 give 0x2710 =
  // 10000.
  Long long_at(std::size_t at) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | byte(at + static_cast<std::size_t>(i));
    return static_cast<Long>(v);
  }
  // A length byte followed by that many Windows-1252 characters. pos always moves by 1 + n, even
  // when the file ends sooner; a length of 3 at pos 255 leaves pos at 259.
  std::string string() {
    const std::size_t n = byte(pos);
    std::string raw;
    for (std::size_t i = 0; i < n && pos + 1 + i < b.size(); ++i) raw.push_back(static_cast<char>(b[pos + 1 + i]));
    pos += 1 + n;
    return cp1252::to_utf8(raw);
  }
};

}  // namespace

// Every path is built by appending to the folder before it, so each folder name here ends in "/".
void Set_Paths() {
  auto& c = ctx();
  const std::string local = known_folders::Special_Folder(known_folders::CSIDL_LOCAL_APPDATA);
  c.Settings_Path = local + "Korva/KLV/";
  c.Documents_Path = known_folders::Special_Folder(known_folders::CSIDL_PERSONAL) + "Korva/";
  c.Projects_Path = c.Documents_Path + "Projekte/";
  c.Filter_Path = c.Documents_Path + "Filter/";
  known_folders::Set_Shared_Data_Paths();
  const std::string temp = known_folders::Temp_Folder();
  c.Temp_Project_Path = temp + "KLV_Temp.ksq";
  c.Settings_File = c.Settings_Path + "KLV_Inits.ini";
  c.Inits_Ini_Path = c.Settings_Path + "Inits.ini";
  c.Legacy_Settings_File = c.Shared_Data_Path + "inits.ini";
  c.Default_Settings_File = c.Shared_Data_Path + "inits2.ini";
  c.Changelog_Path = c.Shared_Data_Path + "changelog.txt";
  make_folder(c.Settings_Path);
  // The temp folder is created only when one was found.
  if (!temp.empty()) make_folder(temp);
}

// Order matters: set_defaults, then the stored records, then limit_values. Without the record
// file, the legacy values are imported first and the records of inits2.ini then override the keys
// they hold.
void StartupSettings() {
  auto& c = ctx();
  set_defaults(c);
  settings_records::Centre_Main_Window(c.Main_Geometry);
  if (exists(file_names::resolve_ci(c.Settings_File))) {
    ReadSettings(c.Settings_File);
  } else {
    Import_Legacy_Settings();
    ReadSettings(c.Default_Settings_File);
  }
  limit_values(c);
  // The marker is switched to "NO" right after it is seen, so only one start counts as the first.
  if (IniRead("Setup", "klvfirst", c.Inits_Ini_Path, "") == "YES") {
    c.First_Start = true;
    IniWrite("Setup", "KLVFIRST", "NO", c.Inits_Ini_Path);
  }
  // This runs after the record file was read, so the language from Inits.ini replaces a "Language"
  // record.
  SetLanguageFromCode(IniRead("Config", "language", c.Inits_Ini_Path, ""));
  // The main window is fitted first, then the script window's position is clamped to the monitors.
  settings_records::Fit_Main_Window(c.Main_Geometry);
  mod_monitor::Clamp_Window_Pos(c.Script_Window_Left, c.Script_Window_Width, c.Script_Window_Top,
                                c.Script_Window_Height);
  if (c.Sprachen_Menu_Hook) c.Sprachen_Menu_Hook(c.Sprachen);
}

void ReadSettings(const std::string& path) {
  auto& c = ctx();
  settings_records::Read(path, [&c](records::FieldReader& r, const std::string& key) { read_record(r, c, key); });
}

// Order of the records: the version, kFirst, the main window geometry, kFolders, then the optional
// and repeated records.
void WriteSettings() {
  auto& c = ctx();
  records::FieldWriter w;
  w.string("Version").whole(1).end_record();
  for (const auto& rec : kFirst) {
    w.string(rec.key);
    write_slot(w, c, rec.slot);
    w.end_record();
  }
  settings_records::Write_Main_Geometry(w, c.Main_Geometry);
  for (const auto& rec : kFolders) {
    w.string(rec.key);
    write_slot(w, c, rec.slot);
    w.end_record();
  }
  if (c.ExtendedCab) w.string("ExtendedCab").end_record();
  // Always written as true, so every later start treats the CV hint as already shown.
  w.string("Hinweis_CV_angezeigt").boolean(true).end_record();
  const std::size_t n = c.Recent_Files.size();
  for (std::size_t i = n > kRecentKept ? n - kRecentKept : 0; i < n; ++i)
    w.string("Last_ksj_file").string(c.Recent_Files[i]).end_record();
  for (const auto& col : c.Fixe_Spalten) w.string("Fixe_Doku_Spalte").string(col).end_record();
  if (c.Sprachen) w.string("Sprachen").boolean(true).end_record();
  // Written only when it differs from the default, so a file without it follows any later change
  // to the default.
  if (c.Console_Boot_Entry != SounddeskContext::kConsole_Boot_Entry_Default)
    w.string("Console_Boot_Entry").string(c.Console_Boot_Entry).end_record();
  settings_records::Save(w, c.Settings_File, c.Inits_Ini_Path, c.Sprache);
}

// Fixed offsets: bytes 1–3 and 12–19 are single values, 4 and 8 are four-byte numbers, and the
// length-prefixed strings start at 255. limit_values runs before the strings are read.
void Import_Legacy_Settings() {
  auto& c = ctx();
  const std::string path = file_names::resolve_ci(c.Legacy_Settings_File);
  if (!exists(path)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  Legacy_Bytes f{std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {})};
  c.Comport.clear();  // a port number is no device path
  c.Soundcard = f.byte(1);
  c.BufferLen = f.byte(2);
  c.LoadLastProjekt = f.byte(3);
  c.Loop_Window_Width = f.long_at(4);
  c.Loop_Window_Height = f.long_at(8);
  c.Ignore_Timeout = f.byte(12);
  if (f.byte(13) <= 2) c.Sprache = f.byte(13);  // anything else keeps the default language
  c.Preamble_Bits = f.byte(16);
  c.Pausenzeit = f.byte(17);
  c.SUSI_Soundload_Aktiv = f.byte(19) == 1;
  limit_values(c);
  // The strings follow each other from offset 255: the project folder, the project file and the
  // standard project path.
  f.pos = 255;
  c.Prj_Dir = f.string();
  c.Prj_File = f.string();
  c.Std_Projekt_Pfad = f.string();
  // Unless byte 14 holds the character '7', the paths just read are replaced by the second demo
  // project below Projects_Path, and it is loaded at start.
  if (f.byte(14) != '7') {
    c.Std_Projekt_Pfad = c.Projects_Path;
    c.Prj_Dir = c.Std_Projekt_Pfad + kSecond_Project_Folder + "/";
    c.Prj_File = kSecond_Project_File;
    c.LoadLastProjekt = 1;
  }
  // Byte 15 decides how many further strings follow: from 1 the author's name and e-mail, from 2
  // also the external program.
  const Byte level = f.byte(15);
  if (level >= 1) {
    c.Author_Name = f.string();
    c.Author_Email = f.string();
  }
  if (level >= 2) c.Ext_Prog = f.string();
}

// A project whose folder or file is missing, or that has no file name, is replaced by the first
// demo project. Std_Projekt_Pfad is used when set, otherwise Projects_Path.
void Check_Default_Folders() {
  auto& c = ctx();
  if (!exists(c.Prj_Dir) || !exists(c.Prj_Dir + c.Prj_File) || c.Prj_File.empty()) c.Prj_Dir.clear();
  if (c.Prj_Dir.empty()) {
    const std::string base = c.Std_Projekt_Pfad.empty() ? c.Projects_Path : c.Std_Projekt_Pfad;
    c.Prj_Dir = base + kDefault_Project_Folder + "/";
    c.Prj_File = kDefault_Project_File;
    make_folder(base);
    // The shipped projects are copied only when the demo folder is missing, with false passed to
    // the copy.
    if (!exists(c.Prj_Dir)) file_names::copy_folder(c.Shared_Data_Path + "Projekte", base, false);
  }
  // StdFilterdir takes precedence over LastFilterdir, which takes precedence over Filter_Path.
  std::string filters = c.Filter_Path;
  if (!c.LastFilterdir.empty()) filters = c.LastFilterdir;
  if (!c.StdFilterdir.empty()) filters = c.StdFilterdir;
  if (filters.empty()) return;
  if (!exists(filters)) make_folder(filters);
  // The shipped filters are copied only when SPK2030.flt is absent from the chosen folder.
  if (!exists(filters + "SPK2030.flt")) file_names::copy_folder(c.Shared_Data_Path + "Filter", filters, false);
}

}  // namespace sounddesk
