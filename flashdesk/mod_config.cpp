/*
 * Sets up the flasher's folders, reads and writes its settings and loads the texts of the chosen
 * language. InitPaths must run first, because the other functions use the file paths it stores in
 * the context. Read_Inits sets the language that Load_Texts uses to pick a column of the text
 * file, and Load_Texts may reset it, which changes what Write_Inits stores.
 */
#include "flashdesk/mod_config.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/platform/file_names.h"
#include "common/platform/mod_ini.h"
#include "common/platform/record_fields.h"
#include "common/platform/known_folders.h"
#include "flashdesk/flashdesk_context.h"

namespace flashdesk {
namespace {

// Indexed by text number; its 51 entries cover exactly the numbers 0 to 50 that Load_Texts fills.
const std::array<const char*, 51> kBuiltin = {
    "The comm port should be located automatically.",
    "If not, please select the comm port manually.",
    "Exit",
    "Next",
    "Updra not found",
    "Updra on",
    "found",
    "Back",
    "Press 'File open' and select the file from your folder (if not on your PC, download from the "
    "Korva web site before continuing).",
    "The available decoder and software versions are displayed on the left.",
    "Select the proper decoder from the list.",
    "File open",
    "Please select a software file",
    "Software selection",
    "Comm port selection",
    "For multiple programming",
    "No Query",
    "If problems with acknowledgement",
    "Program without acknowledgement",
    "Function is not available if more than one decoder was selected on previous page.",
    "Start update!",
    "Update decoder",
    "Comm port open",
    "Connecting to decoder...",
    "will be programmed without ack",
    "Update in progress",
    "Connection failed",
    "File can't be opened",
    "Update failed on position",
    "Error opening Comm port",
    "Acknowledgement not received",
    "Corrupt acknowledgement",
    "Software file is corrupt",
    "Comm port closed",
    "found, would you like to update?",
    "Decoder found",
    "Timeout at Position",
    "Update finished",
    "Language",
    "Change",
    "Press 'Online-Update' to check for a software",
    "Try to set up connection",
    "Download failed",
    "Date of newest software: ",
    "Software not already downloaded",
    "Software already downloaded",
    "Software downloaded now",
    "Now download: ",
    "Connection failed!",
    "Close Window",
    "Abort download",
};

// A whole number written in decimal digits (a sign allowed); false for anything else.
bool whole_number(const std::string& s, long& out) {
  // At most nine characters keeps the value below 10^9, so it cannot overflow a 32-bit long; "+12"
  // gives 12, while "-" alone or "1a" gives false.
  if (s.empty() || s.size() > 9) return false;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = s[0] == '-' ? -v : v;
  return true;
}

void create_folder(const std::string& p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
}

bool holds_kfw_file(const std::string& folder) {
  std::error_code ec;
  // A missing or unreadable folder sets ec and ends the loop, so it counts as holding no such
  // file.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "kfw") == 0) return true;
  }
  return false;
}

}  // namespace

std::string Builtin_Text(int n) {
  return n >= 0 && n < static_cast<int>(kBuiltin.size()) ? kBuiltin[n] : std::string();
}

const std::string& Texts(int n) {
  static const std::string empty;
  auto& t = ctx().Texts;
  return n >= 0 && n < static_cast<int>(t.size()) ? t[n] : empty;
}

void InitPaths() {
  using namespace known_folders;
  auto& c = ctx();
  const std::string local = Special_Folder(CSIDL_LOCAL_APPDATA);
  c.Shared_Data_Path = Special_Folder(CSIDL_COMMON_APPDATA) + "Korva/KLV/";
  c.Settings_Path = local + "Korva/KLV/";
  c.DECSOFT_Path = c.Settings_Path + "DECSOFT/";
  c.Texts_File = c.Shared_Data_Path + "KHB_Texte.txt";
  c.Inits_File = c.Settings_Path + "Inits.ini";
  // Without the local folder the paths are still formed, but nothing is created or copied.
  if (local.empty()) return;
  // Errors are ignored from here on: the program goes on with the paths as formed.
  create_folder(c.DECSOFT_Path);
  if (!holds_kfw_file(c.DECSOFT_Path)) {
    std::string dest = c.DECSOFT_Path;
    dest.pop_back();
    file_names::copy_folder(c.Shared_Data_Path + "DECSOFT", dest, true);
  }
}

void Set_Language_Code(const std::string& code) {
  std::string up;
  for (char ch : code) up.push_back(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  auto& c = ctx();
  if (up == "DE") c.Sprache = 0;
  else if (up == "EN") c.Sprache = 1;
  else if (up == "FR") c.Sprache = 2;
  // Set even for an unrecognised code, so Write_Inits will write the unchanged language back.
  c.Language_From_Ini = true;
}

void Read_Inits() {
  auto& c = ctx();
  Set_Language_Code(IniRead("Config", "language", c.Inits_File, ""));
  c.Last_Folder = IniRead("LastFolders", "decsoftware", c.Inits_File, "");
  c.Last_File = IniRead("LastFiles", "decsoftware", c.Inits_File, "");
  if (c.Last_Folder.empty()) c.Last_Folder = c.DECSOFT_Path;
  c.Update_Server = IniRead("Config", "updateserver", c.Inits_File, kDefaultUpdateServer);
  // An empty setting falls back to the placeholder too, not only a missing key.
  if (c.Update_Server.empty()) c.Update_Server = kDefaultUpdateServer;
}

void Write_Inits() {
  auto& c = ctx();
  if (c.Language_From_Ini && c.Sprache >= 0 && c.Sprache <= 2) {
    static const char* codes[] = {"de", "en", "fr"};
    IniWrite("Config", "LANGUAGE", codes[c.Sprache], c.Inits_File);
  }
  IniWrite("LastFolders", "DECSOFTWARE", c.Last_Folder, c.Inits_File);
  IniWrite("LastFiles", "DECSOFTWARE", c.Last_File, c.Inits_File);
}

void Load_Texts() {
  auto& c = ctx();
  // A file that cannot be read skips straight to the built-in fill below.
  if (auto file = records::FieldReader::read_file(c.Texts_File)) {
    auto& r = *file;
    auto next = [&](std::string& out) {
      if (r.eof()) return false;
      out = r.read_string();
      return true;
    };
    std::string f, v;
    // Header, up to "Anfang_Strings".
    while (next(f) && f != "Anfang_Strings") {
      long n;
      if (f == "Anzahl_Sprachen") {
        if (next(v) && whole_number(v, n)) {
          c.Language_Count = static_cast<Integer>(n);
          // Example: Anzahl_Sprachen 2 with Sprache 2 resets the language to 1 and stops it being
          // written back.
          if (c.Sprache > c.Language_Count - 1) {
            c.Sprache = 1;
            c.Language_From_Ini = false;
          }
        }
      } else if (f == "Sprache") {
        std::string name;
        // Reads two fields, number then name; names outside slots 0 to 10 are dropped.
        if (next(v) && next(name) && whole_number(v, n) && n >= 0 && n <= 10)
          c.Language_Names[n] = name;
      }
    }
    // Texts, to the end of the file.
    long id = -1;
    while (next(f)) {
      long n;
      if (f == "ID") {
        // A bad ID number gives -1, so the values that follow are skipped until the next valid ID.
        id = next(v) && whole_number(v, n) ? n : -1;
      } else if (whole_number(f, n) && n >= 1 && n <= 10 && f[0] != '+' && f[0] != '-') {
        if (!next(v)) break;
        if (n - 1 == c.Sprache && id >= 0 && id <= 100) c.Texts[id] = v;
      }
    }
  }
  // Runs whether or not the file was read, so texts 0 to 50 are never empty; texts 51 to 100 come
  // only from the file.
  for (int i = 0; i <= 50; ++i)
    if (c.Texts[i].empty()) c.Texts[i] = kBuiltin[i];
}

}  // namespace flashdesk
