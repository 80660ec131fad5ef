/*
 * Sets up setdesk's folders and database location, reads and writes its settings file, and serves
 * the script host's calls. Init_Main sets defaults first and lets LoadSettings override them from
 * the settings file's key/value records. Only then does it run Check_Database, which falls back to
 * a standard folder and the template when the configured database is missing. SaveSettings writes
 * the keys back with the newest recent files.
 */
#include "setdesk/mod_main.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/platform/known_folders.h"
#include "common/platform/record_fields.h"
#include "common/platform/safe_file.h"
#include "common/script/key_names.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "setdesk/setdesk_context.h"

namespace setdesk {

namespace {

constexpr const char* kSettingsFileName = "setdesk_Inits.ini";
constexpr std::size_t kRecentFilesKept = 30;

// Ends a non-empty folder with a separator: "C:/Sets" becomes "C:/Sets/", and an empty text stays
// empty.
std::string with_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void create_folder(const std::string& folder) {
  try {
    Create_Folder_Path(folder);
  } catch (const std::exception&) {
    // A folder that cannot be made shows later, as a file that cannot be written.
  }
}

// Window measures are singles: written with at most 7 significant digits.
void write_single(records::FieldWriter& w, Single v) { w.number(std::stod(vb::StrSingle(v))); }

// Called with the key already read; it reads that key's value. Both recent-file keys append to
// Recent_Files in the file's order.
void read_record(records::FieldReader& r, SetdeskContext& c, const std::string& key) {
  if (key == "Last_ksq_file" || key == "Last_mdb_file") {
    c.Recent_Files.push_back(r.read_string());
  } else if (key == "Version") {
    // Read only to step past it.
    r.read_whole();
  } else if (key == "comport") {
    // The port is a device path between quotes; a port number of an older file names no port.
    const auto f = r.next();
    c.Comport = f.quoted ? f.text : std::string();
  } else if (key == "Database_Path") {
    c.Database_Path = r.read_string();
  } else if (key == "Database_File") {
    c.Database_File = r.read_string();
  } else if (key == "LastScriptdir") {
    c.LastScriptdir = r.read_string();
  } else if (key == "StdSetdir") {
    c.StdSetdir = r.read_string();
  } else if (key == "Main_Window_Height") {
    c.Main_Window.Height = static_cast<Single>(vb::ToLong(r.read_whole()));
  } else if (key == "Main_Window_Left") {
    c.Main_Window.Left = static_cast<Single>(vb::ToLong(r.read_whole()));
  } else if (key == "Main_Window_Top") {
    c.Main_Window.Top = static_cast<Single>(vb::ToLong(r.read_whole()));
  } else if (key == "Main_Window_Width") {
    r.read_whole();  // the width is fixed by the window
  } else if (key == "Script_Window_Height") {
    c.Script_Window_Height = vb::ToLong(r.read_whole());
  } else if (key == "Scriptwindow_Width") {
    c.Scriptwindow_Width = vb::ToLong(r.read_whole());
  } else if (key == "Scriptwindow_Left") {
    c.Scriptwindow_Left = vb::ToLong(r.read_whole());
  } else if (key == "Scriptwindow_Top") {
    c.Scriptwindow_Top = vb::ToLong(r.read_whole());
  } else if (key == "Scriptwindow_Max") {
    c.Scriptwindow_Max = r.read_bool();
  } else if (key == "Script_Info_Off") {
    c.Script_Info_Off = r.read_bool();
  }
  // Any other key reads nothing more: its value is read as the next key.
}

}  // namespace

// Derives every folder from the system's known folders. Only the settings folder is created here;
// the database folder waits for Check_Database.
void Init_Folders() {
  auto& c = ctx();
  using namespace known_folders;
  c.Shared_Data_Path = Special_Folder(CSIDL_COMMON_APPDATA) + "Korva/KLV/";
  c.Documents_Path = Special_Folder(CSIDL_PERSONAL) + "Korva/";
  c.CVSets_Path = c.Documents_Path + "CV-Sets/";
  c.Settings_Path = Special_Folder(CSIDL_LOCAL_APPDATA) + "Korva/KLV/";
  c.Template_DB_Path = c.Shared_Data_Path + kTemplateFile;
  Set_Default_Database();
  create_folder(c.Settings_Path);
}

void Set_Default_Database() {
  auto& c = ctx();
  c.Database_Path = c.CVSets_Path;
  c.Database_File = kDatabaseFile;
}

// Defaults come before LoadSettings so the file can override them. Check_Database comes after, so
// a configured file that no longer exists falls back.
void Init_Main() {
  auto& c = ctx();
  Init_Folders();
  Set_Default_Database();
  c.Preamble_Anzahl = 10;
  c.Timing_Soll = 50;
  c.Max_CV = 1024;
  c.Sprache = 0;
  c.Akt_ResCV = 8;
  LoadSettings();
  Check_Database();
  for (int i = 0; i < 30; ++i) c.Tasten_Namen[static_cast<std::size_t>(i)] = Get_Tasten_Name(i);
}

std::string Get_Database_Fullname() { return ctx().Database_Path + ctx().Database_File; }
std::string Get_Database_Path() { return ctx().Database_Path; }

// The script window defaults are set before the file is read, so a missing or malformed key keeps
// them. The main window is fitted to the screen afterwards, whatever the file held.
void LoadSettings() {
  auto& c = ctx();
  c.Settings_File = c.Settings_Path + kSettingsFileName;
  c.Comport.clear();
  c.Script_Window_Height = 13665;
  c.Scriptwindow_Width = 12285;
  c.Scriptwindow_Left = 8250;
  c.Scriptwindow_Top = 2175;
  c.Scriptwindow_Max = false;
  c.Script_Info_Off = false;
  c.Script_Info_Pos = 3;
  c.Scriptwindow_Restore = true;
  Read_Settings_File();
  mod_monitor::Fit_To_Screen(c.Main_Window);
  if (c.Rebuild_Recent_Menu) c.Rebuild_Recent_Menu();
}

void Read_Settings_File() {
  auto& c = ctx();
  // A missing or unreadable file leaves every setting at its default.
  if (!File_Exists(c.Settings_File)) return;
  auto reader = records::FieldReader::read_file(c.Settings_File);
  if (!reader) return;
  auto& r = *reader;
  // Each record starts with its key. Running past the end stops the loop; any other failure skips
  // only that value, and reading goes on from where the reader stands.
  while (!r.eof()) {
    try {
      read_record(r, c, r.read_string());
    } catch (const records::PastEnd&) {
      break;
    } catch (const std::exception&) {
      // A malformed value is skipped; the setting keeps what it had.
    }
  }
}

void SaveSettings() {
  const auto& c = ctx();
  records::FieldWriter w;
  w.string("Version").whole(1).end_record();
  w.string("comport").string(c.Comport).end_record();
  w.string("StdSetdir").string(c.StdSetdir).end_record();
  w.string("Database_Path").string(c.Database_Path).end_record();
  w.string("Database_File").string(c.Database_File).end_record();
  for (auto [key, v] : {std::pair{"Main_Window_Height", c.Main_Window.Height},
                        std::pair{"Main_Window_Width", c.Main_Window.Width},
                        std::pair{"Main_Window_Left", c.Main_Window.Left},
                        std::pair{"Main_Window_Top", c.Main_Window.Top}}) {
    w.string(key);
    write_single(w, v);
    w.end_record();
  }
  w.string("Script_Window_Height").whole(c.Script_Window_Height).end_record();
  w.string("Scriptwindow_Width").whole(c.Scriptwindow_Width).end_record();
  w.string("Scriptwindow_Left").whole(c.Scriptwindow_Left).end_record();
  w.string("Scriptwindow_Top").whole(c.Scriptwindow_Top).end_record();
  w.string("Scriptwindow_Max").boolean(c.Scriptwindow_Max).end_record();
  w.string("Script_Info_Off").boolean(c.Script_Info_Off).end_record();
  w.string("LastScriptdir").string(c.LastScriptdir).end_record();
  // Only the newest 30 are written: with 35 files, i starts at 5 and writes entries 5..34, each
  // under the key Last_mdb_file.
  const std::size_t n = c.Recent_Files.size();
  for (std::size_t i = n > kRecentFilesKept ? n - kRecentFilesKept : 0; i < n; ++i)
    w.string("Last_mdb_file").string(c.Recent_Files[i]).end_record();
  // A failed save is only logged, and the program goes on.
  if (!w.save(c.Settings_File))
    std::fprintf(stderr, "The settings could not be written to %s; the previous file stays.\n", c.Settings_File.c_str());
}

// Empty means written.
std::string Write_Failure_Text(safe_file::Failure f) {
  switch (f) {
    case safe_file::Failure::None: return {};
    case safe_file::Failure::No_Space: return OwnText("setdesk_tl_no_space");
    case safe_file::Failure::Not_Permitted: return OwnText("setdesk_tl_not_permitted");
    case safe_file::Failure::Read_Only: return OwnText("setdesk_tl_read_only");
    default: return OwnText("setdesk_tl_write_failed");
  }
}

// Makes the template first when it is missing. If that fails, the read below fails too, and the
// text names the template path. Empty when the copy was written.
std::string Copy_Template_Database(const std::string& path) {
  auto& c = ctx();
  if (!File_Exists(c.Template_DB_Path)) {
    create_folder(Get_Path(c.Template_DB_Path));
    Make_Template_Database(c.Template_DB_Path);
  }
  const auto bytes = safe_file::read_all(c.Template_DB_Path);
  if (!bytes) return OwnText("setdesk_template_unreadable") + "\n" + c.Template_DB_Path;
  return Write_Failure_Text(safe_file::write_file(path, *bytes));
}

// Does nothing while the configured database exists. Otherwise it points to the default file name
// in StdSetdir, or in the CV-sets folder when StdSetdir is empty, and copies the template there
// unless that file already exists.
void Check_Database() {
  auto& c = ctx();
  if (File_Exists(Get_Database_Fullname())) return;
  c.Database_Path = with_slash(c.StdSetdir.empty() ? c.CVSets_Path : c.StdSetdir);
  c.Database_File = kDatabaseFile;
  create_folder(c.Database_Path);
  if (!File_Exists(Get_Database_Fullname())) Copy_Template_Database(Get_Database_Fullname());
}

void AddRecentFile(const std::string& path) {
  auto& files = ctx().Recent_Files;
  // Removes every earlier copy of the path before appending it, so the list holds each path once
  // with the newest last.
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.push_back(path);
  if (ctx().Rebuild_Recent_Menu) ctx().Rebuild_Recent_Menu();
}

std::string Pfad_ohne_Datei(const std::string& path) { return Get_Path(path); }
std::string Datei_ohne_Pfad(const std::string& path) { return Get_File_Name(path); }

// Looks up cv on page 0/1, where every CV outside 257..512 is stored, and gives 0 when
// DB_Find_CVWert finds no row.
Integer Get_CV_Wert(Integer cv) {
  CVWert_Rec rec;
  rec.CVPageHi = 0;
  rec.CVPageLo = 1;
  rec.CVNr = cv;
  return ctx().DBConn.DB_Find_CVWert(rec) ? rec.CVWert : 0;
}

// These CV and script notifications do nothing in setdesk.
void Set_CV_Wert(Integer, Integer, Integer) {}
void Scripts_Changed(Long) {}
void Script_Window_Closed() {}

Long SetdeskScriptHost::Get_CV_Wert(Long cv) {
  // Numbers outside the 16-bit Integer range read as 0 instead of being narrowed.
  if (cv < -32768 || cv > 32767) return 0;
  return setdesk::Get_CV_Wert(static_cast<Integer>(cv));
}

void SetdeskScriptHost::Redraw_Scripts() {
  // The window hooks are optional; while one is unset, its call does nothing.
  if (ctx().Redraw_Scripts) ctx().Redraw_Scripts();
}

bool SetdeskScriptHost::Script_Open() { return ctx().Script_Open; }

void SetdeskScriptHost::Close_Script_Editor() {
  if (ctx().Close_Script_Editor) ctx().Close_Script_Editor();
}

}  // namespace setdesk
