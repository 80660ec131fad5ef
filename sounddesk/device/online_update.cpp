/*
 * Fetches the version list from the configured update server, parses it into KLV_Versions and,
 * once the user agrees, downloads the newer update or setup installer into the shared data folder
 * without running it. Run fetches the list and hands the parsed List to Check_Versions, which asks
 * and then goes through Download_And_Keep and Download_Installer. Progress and failures go out as
 * lines through add_line, and questions go through the context's dialogs.
 */
#include "sounddesk/device/online_update.h"

#include <QUrl>
#include <filesystem>
#include <system_error>

#include "common/platform/dialogs.h"
#include "common/platform/download.h"
#include "common/platform/mod_ini.h"
#include "common/platform/safe_file.h"
#include "common/platform/vb.h"
#include "common/platform/version_blocks.h"
#include "common/ui/text_table.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {
const char* const kNotDownloaded = "KLV Update konnte nicht heruntergeladen werden";
const char* const kNotUpdated = "KLV wurde nicht aktualisiert";
const char* const kNotRun = "KLV Update wurde heruntergeladen aber nicht ausgeführt";
const char* const kTitle = "KLV Update";

// Drops only one leading '0': "01.24.07" becomes "1.24.07", and "0" becomes empty.
std::string without_leading_zero(const std::string& v) { return !v.empty() && v[0] == '0' ? v.substr(1) : v; }
}  // namespace

KLV_Versions Read_KLV_Version_List(const std::string& bytes) {
  KLV_Versions v;
  verlist::Block_Reader r;
  r.keys = {{"KLV_Update", {"Version", "MinVersion", "Location", "Datei"}},
            {"KLV_Setup", {"Version", "Location", "Datei"}}};
  // Every block other than KLV_Update fills the Setup fields, and within a block any key not
  // matched earlier lands in the file field, which among the listed keys is Datei.
  r.on_value = [&v](const std::string& block, const std::string& k, const std::string& val) {
    if (block == "KLV_Update") {
      // Only Version is stripped; MinVersion keeps a leading zero, which matters for the text
      // comparison in Check_Versions.
      if (k == "Version") v.Update_Version = without_leading_zero(val);
      else if (k == "MinVersion") v.Update_MinVersion = val;
      else if (k == "Location") v.Update_Location = val;
      else v.Update_File = val;
    } else {
      if (k == "Version") v.Setup_Version = without_leading_zero(val);
      else if (k == "Location") v.Setup_Location = val;
      else v.Setup_File = val;
    }
  };
  r.read(bytes);
  return v;
}

std::string Update_Server() {
  const std::string s = IniRead("Config", "updateserver", ctx().Inits_Ini_Path, kDefaultUpdateServer);
  // An empty setting falls back to the default just as a missing one does.
  return s.empty() ? kDefaultUpdateServer : s;
}

std::string Version_List_URL() {
  std::string base = Update_Server();
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/update/KLV_Version.txt";
}

bool Plain_Installer_Name(const std::string& name) {
  // Rejects the empty name, ".", any path separator or colon, and any "..": "setup.exe" passes,
  // while "a/b.exe" and "x..y" fail.
  return !name.empty() && name != "." && name.find_first_of("/\\:") == std::string::npos &&
         name.find("..") == std::string::npos;
}

bool On_Update_Server(const std::string& location, const std::string& server) {
  const QUrl a(QString::fromStdString(location));
  const QUrl b(QString::fromStdString(server));
  if (!a.isValid() || !b.isValid() || a.host().isEmpty()) return false;
  const QString scheme = a.scheme().toLower();
  if (scheme != "http" && scheme != "https") return false;
  const int fallback = scheme == "https" ? 443 : 80;
  return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(fallback) == b.port(fallback);
}

void Online_Update::line(const std::string& text) {
  // Without add_line, the lines are dropped.
  if (add_line) add_line(text);
}

void Online_Update::Run() {
  auto& c = ctx();
  const std::string local = c.Shared_Data_Path + "KLV_Version.txt";
  if (!net::Download_File_Fresh(Version_List_URL(), local, {.deadline_ms = verlist::Download_Deadline_Ms})) {
    line(Txt(357));
    return;
  }
  const auto bytes = safe_file::read_all(local);
  // An unreadable file parses as empty, and Check_Versions then reports it with the same text as a
  // failed download.
  List = Read_KLV_Version_List(bytes ? *bytes : std::string());
  Check_Versions();
}

void Online_Update::Check_Versions() {
  if (List.Update_Version.empty() || vb::Val(List.Update_Version) == 0) {
    line(Txt(357));
    return;
  }
  line("Aktuelle KLV Version: " + Prg_Version);
  line("Neueste KLV Version: " + List.Update_Version);
  auto& d = ctx().dialogs();
  auto ask = [&](const char* question) {
    return d.message(question, kTitle, ui::MsgIcon::None, ui::MsgButtons::YesNo) == ui::MsgResult::Yes;
  };
  // These are plain string comparisons. An empty MinVersion never blocks the update, and an empty
  // Setup_Version never offers the setup. With "1.23.00" <= "1.24.07" < "1.25.00", the update is
  // offered.
  if (List.Update_MinVersion <= Prg_Version && Prg_Version < List.Update_Version) {
    if (ask("Neue Update Version vorhanden. Wollen Sie Update herunterladen?")) Download_Update();
    else line(kNotUpdated);
  } else if (Prg_Version < List.Setup_Version) {
    if (ask("Neue Setup Version vorhanden. Wollen Sie Update herunterladen?")) Download_Setup();
    else line(kNotUpdated);
  }
}

void Online_Update::Download_Update() { Download_And_Keep(List.Update_Location, List.Update_File); }

void Online_Update::Download_Setup() { Download_And_Keep(List.Setup_Location, List.Setup_File); }

std::string Online_Update::Download_Installer(const std::string& location, const std::string& file) {
  // The list names what is fetched: only a plain name from the server the program asked.
  if (!Plain_Installer_Name(file) || !On_Update_Server(location, Update_Server())) {
    line(kNotDownloaded);
    return "";
  }
  const std::string target = ctx().Shared_Data_Path + file;
  const std::string part = target + ".part";
  std::error_code ec;
  // Errors go into ec rather than exceptions. A leftover .part from an earlier attempt is cleared
  // first.
  std::filesystem::remove(part, ec);
  bool ok = net::Download_File_Fresh(location + file, part);
  if (ok) {
    // Kept as a plain file: nobody runs it by a double click by mistake.
    std::filesystem::permissions(part,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ec);
    // The installer only appears under its final name once it is fully downloaded and its
    // permissions are set.
    if (!ec) std::filesystem::rename(part, target, ec);
    ok = !ec;
  }
  // Clears the .part after a failed download or rename; after a successful rename, nothing is left
  // there.
  std::filesystem::remove(part, ec);
  if (!ok) {
    line(kNotDownloaded);
    return "";
  }
  return target;
}

void Online_Update::Download_And_Keep(const std::string& location, const std::string& file) {
  const std::string path = Download_Installer(location, file);
  // Download_Installer has already written the failure line.
  if (path.empty()) return;
  line(kNotRun);
  ctx().dialogs().message(std::string(kNotRun) + ". Starten Sie " + path + " später händisch!", kTitle,
                          ui::MsgIcon::None, ui::MsgButtons::OK);
}

}  // namespace sounddesk
