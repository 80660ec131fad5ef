/*
 * Runs the online update of the decoder software. It downloads the version list, reads it, shows
 * the date and checks the file name and address. It then downloads the software file under a
 * temporary name, checks that header, and moves it to its target. Any failure ends the run with
 * the same failure line, Texts(42).
 */
#include "flashdesk/online_update.h"

#include <filesystem>
#include <system_error>

#include "common/platform/download.h"
#include "common/platform/safe_file.h"
#include "common/platform/version_blocks.h"
#include "common/ui/mod_functions.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/module_du.h"
#include "flashdesk/version_list.h"

namespace flashdesk {
namespace {

// A downloaded software file is usable when its header lists an entry lying inside the file.
bool usable_software(const std::string& path) {
  // Usable means the file can be opened and at least one row of its header lies within the file's
  // size.
  auto r = Software_Reader::open(path);
  if (!r) return false;
  const auto listing = List_Header(*r);
  for (const auto& row : listing.rows)
    if (row.inside(r->size())) return true;
  return false;
}

}  // namespace

std::string Version_List_URL() {
  std::string base = ctx().Update_Server;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/update/KDS_Version.txt";
}

void Run_Online_Update(const Online_Update_View& view) {
  auto& c = ctx();
  auto pump = [&] { if (view.pump) view.pump(); };
  const std::string list_file = c.Settings_Path + "KDS_Version.txt";
  pump();
  if (!net::Download_File_Fresh(Version_List_URL(), list_file, {.deadline_ms = verlist::Download_Deadline_Ms})) {
    view.add_line(Texts(42));
    return;
  }
  pump();
  const auto bytes = safe_file::read_all(list_file);
  const Version_List list = Read_Version_List(bytes ? *bytes : std::string());
  if (list.version == 0) {
    view.add_line(Texts(42));
    return;
  }
  view.add_line(Texts(43) + (list.date ? view.long_date(*list.date) : list.date_text));
  if (!Acceptable_Software_Name(list.file)) {
    view.add_line(Texts(42));
    return;
  }
  const std::string target = c.DECSOFT_Path + list.file;
  // When the named file is already in the software folder, the run stops before the address is
  // checked.
  if (File_Exists(target)) {
    view.add_line(Texts(45));
    return;
  }
  view.add_line(Texts(44));
  if (!Acceptable_Location(list.location)) {
    view.add_line(Texts(42));
    return;
  }
  // The temporary file lies in the same folder as the target, so the rename only moves it within
  // that folder.
  const std::string part = c.DECSOFT_Path + "~download.part";
  std::error_code ec;
  // The header check runs only after a successful download; a file that fails it is never renamed.
  bool ok = net::Download_File_Fresh(list.location + list.file, part) && usable_software(part);
  if (ok) {
    std::filesystem::rename(part, target, ec);
    ok = !ec && File_Exists(target);
  }
  // The error_code form of remove does not throw; once the rename has succeeded there is nothing
  // left to remove.
  std::filesystem::remove(part, ec);
  if (ok) {
    view.add_line(Texts(46));
    c.Last_Folder = c.DECSOFT_Path;
  } else {
    view.add_line(Texts(42));
  }
}

}  // namespace flashdesk
