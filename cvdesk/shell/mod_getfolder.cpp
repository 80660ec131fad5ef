/*
 * Resolves cvdesk's folders into the shared context and prepares them. InitPaths must run first,
 * because InitFilterDir and InitProjectDir read the paths it fills. Creation errors are ignored,
 * and an existence test afterwards decides what happens.
 */
#include "cvdesk/shell/mod_getfolder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/platform/file_names.h"
#include "common/platform/known_folders.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

bool folder_exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

void create_folder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
}

std::string as_folder(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace

void InitPaths() {
  using namespace known_folders;
  auto& c = cvdesk::ctx();
  const std::string local = Special_Folder(CSIDL_LOCAL_APPDATA);
  c.Settings_Path = local + "Korva/KLV/";
  c.Documents_Path = Special_Folder(CSIDL_PERSONAL);
  c.Filter_Path = c.Documents_Path + "Korva/Filter/";
  Set_Shared_Data_Paths();
  c.Desktop_Path = Special_Folder(CSIDL_DESKTOPDIRECTORY);
  const std::string temp = Temp_Folder();
  // A folder is only created when its base lookup gave a non-empty path, so an empty lookup never
  // creates a relative folder.
  if (!local.empty()) create_folder(c.Settings_Path);
  if (!temp.empty()) create_folder(temp);
  c.Inits_Ini_Path = c.Settings_Path + "Inits.ini";
  c.Temp_Project_Path = temp + "cvdesk_Temp.ksq";
}

void InitFilterDir() {
  auto& c = cvdesk::ctx();
  std::string folder = c.Filter_Path;
  // Later settings win: StdFilterdir over LastFilterdir over Filter_Path.
  if (!c.LastFilterdir.empty()) folder = c.LastFilterdir;
  if (!c.StdFilterdir.empty()) folder = c.StdFilterdir;
  folder = as_folder(folder);
  if (folder_exists(folder)) {
    std::error_code ec;
    auto marker = file_names::find_ci(folder + "SPK2030.flt");
    // When the marker file is present, the folder counts as filled and nothing is copied.
    if (marker && std::filesystem::is_regular_file(*marker, ec)) return;
  } else {
    create_folder(folder);
  }
  const auto r = file_names::copy_folder(c.Shared_Data_Path + "Filter", folder, true);
  // A failed copy is only reported on standard error; the folder is still used.
  if (r.failed)
    std::fprintf(stderr, "The filter files could not all be copied from %sFilter to %s\n",
                 c.Shared_Data_Path.c_str(), folder.c_str());
}

std::string InitProjectDir() {
  auto& c = cvdesk::ctx();
  std::string result = c.Projektdir;
  if (!c.StdProjektdir.empty()) result = c.StdProjektdir;
  // This tests the returned folder, not only the standard one. With no standard folder and a
  // missing last folder, the desktop becomes the standard folder, while this call still returns
  // the missing folder.
  if (!folder_exists(result)) c.StdProjektdir = c.Desktop_Path;
  return result;
}
