#include "sounddesk/shell/project_files.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/platform/dialogs.h"
#include "common/platform/file_names.h"
#include "common/platform/safe_file.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/project/folder_zip.h"
#include "common/ui/text_table.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace fs = std::filesystem;

namespace {

void split_path(const std::string& path, std::string& dir, std::string& file) {
  const std::size_t p = path.find_last_of("/\\");
  dir = p == std::string::npos ? std::string{} : path.substr(0, p + 1);
  file = p == std::string::npos ? path : path.substr(p + 1);
}

std::string upper_ext3(const std::string& file) {
  std::string e = file.size() >= 3 ? file.substr(file.size() - 3) : file;
  for (char& ch : e) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return e;
}

ui::Dialogs& dlg() { return ctx().dialogs(); }

// The title names the project file, which open and save as change without changing the flag.
void refresh_caption() {
  if (ctx().Update_Caption_Hook) ctx().Update_Caption_Hook();
}

ui::FileRequest ksj_request(const std::string& folder, const std::string& name, const char* filter) {
  ui::FileRequest r;
  r.initial_folder = folder;
  r.file_name = name;
  r.default_ext = "ksj";
  r.filter = filter;
  return r;
}

// Steps 3 to 7 of opening: the chosen file becomes the project, or nothing changes.
void open_path(const std::string& path) {
  auto& c = ctx();
  std::string dir, file;
  split_path(path, dir, file);
  if (upper_ext3(file) == "KSQ") {
    dlg().message(".ksq Dateien müssen unter 'Decoder' -> 'Ready to use file programmieren' geöffnet werden!",
                  "Hinweis", ui::MsgIcon::None, ui::MsgButtons::OK);
    return;
  }
  const std::string old_dir = c.Prj_Dir, old_file = c.Prj_File;
  c.Prj_Dir = dir;
  c.Prj_File = file;
  if (upper_ext3(file) == "ZIP" && !Unzip_Project()) {
    c.Prj_Dir = old_dir;
    c.Prj_File = old_file;
    return;
  }
  const std::string opened = c.Prj_Dir + c.Prj_File;
  if (!Load_Project()) {
    // Nothing was cleared: the open project stays, and so does the file it is saved to.
    c.Prj_Dir = old_dir;
    c.Prj_File = old_file;
    dlg().message(OwnText("sd_ksj_open_failed") + "\n" + opened, OwnText("title_error"), ui::MsgIcon::Critical);
    return;
  }
  c.Prj_Subdir.clear();
  Refresh_All();
}

// "The project could not be saved:", the file, and why: the write's cause, or the step the
// save stopped at when the file was never written.
void show_save_failure(const Ksj_Save_Result& r) {
  if (r.ok) return;
  const auto& c = ctx();
  const std::string why =
      r.failure == safe_file::Failure::None ? r.progress : Write_Failure_Text(r.failure, r.replaced);
  dlg().message(OwnText("ksq_save_failed") + "\n" + c.Prj_Dir + c.Prj_File + "\n" + why, "Error",
                ui::MsgIcon::Critical);
}

// The sample files that save as takes into another folder, each written in full beside its place.
class Sample_Copies {
 public:
  Sample_Copies() = default;
  Sample_Copies(const Sample_Copies&) = delete;
  Sample_Copies& operator=(const Sample_Copies&) = delete;
  // Whatever ends the save on the way, no copy stays behind.
  ~Sample_Copies() { discard(); }
  // Every used sample of the project folder from, copied under a temporary name beside its place
  // in the folder to. At the first copy that fails, the message names the folder, the file and
  // why, and nothing of the copies is left.
  bool write_all(const std::string& from, const std::string& to) {
    std::set<std::string> seen;
    for (Integer n = 1; n < kFirstSystemSound; ++n) {
      const Sample_Rec& s = ctx().Samples[static_cast<std::size_t>(n)];
      if (s.ART <= 0) continue;
      // Only samples inside the project folder travel along (the load refused any other).
      std::string pfad = s.PFAD;
      if (!Safe_Sample_Folder(pfad) || !Safe_Sample_Name(s.NAME)) continue;
      const std::string name = pfad + s.NAME;
      if (!seen.insert(name).second) continue;
      const std::string why = copy(from, to, pfad, name);
      if (why.empty()) continue;
      discard();
      dlg().message(OwnText("ksq_save_failed") + "\n" + to + "\n" + OwnText("sd_sample_not_copied") + "\n" + name +
                        "\n" + why + "\n" + OwnText("sd_target_folder_unchanged"),
                    OwnText("title_error"), ui::MsgIcon::Critical);
      return false;
    }
    return true;
  }
  // The copies replace the files of their names; one that cannot is named with its cause, and its
  // copy goes.
  void put_in_place(const std::string& to) {
    std::string failed;
    for (const Copy& k : copies_) {
      std::error_code ec;
      const bool existed = fs::exists(to + k.name, ec);
      const safe_file::Failure f = safe_file::move_into_place(k.temp, to + k.name);
      if (f != safe_file::Failure::None) failed += "\n" + k.name + "\n" + Write_Failure_Text(f, existed);
    }
    copies_.clear();
    made_.clear();
    if (!failed.empty())
      dlg().message(OwnText("sd_sample_not_placed") + "\n" + to + failed, OwnText("title_error"),
                    ui::MsgIcon::Critical);
  }
  // Removes the copies and the folders made for them.
  void discard() {
    std::error_code ec;
    for (const Copy& k : copies_) fs::remove(k.temp, ec);
    for (auto f = made_.rbegin(); f != made_.rend(); ++f) fs::remove(*f, ec);
    copies_.clear();
    made_.clear();
  }

 private:
  struct Copy {
    std::string name;  // folder and file name inside the project folder
    std::string temp;  // the complete copy beside its place
  };

  // Copies one sample; empty when it worked, else why not.
  std::string copy(const std::string& from, const std::string& to, const std::string& pfad,
                   const std::string& name) {
    // A sample written on Windows may differ from its file in letter case, as the load allows.
    const auto bytes = safe_file::read_bytes(file_names::resolve_ci(from + name));
    if (!bytes) return OwnText("sd_sample_source_unreadable") + "\n" + from + name;
    safe_file::Failure f = make_folders(to + pfad);
    Copy k{name, {}};
    if (f == safe_file::Failure::None)
      f = safe_file::write_beside(
          to + name, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), k.temp);
    if (f != safe_file::Failure::None) return Write_Failure_Text(f);
    copies_.push_back(std::move(k));
    return {};
  }
  // The folder and every missing level above it, each remembered so that a failed save removes it.
  safe_file::Failure make_folders(std::string folder) {
    std::vector<std::string> missing;
    std::error_code ec;
    while (!folder.empty()) {
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      if (fs::exists(folder, ec)) break;
      missing.push_back(folder);
      const std::size_t p = folder.find_last_of('/');
      if (p == std::string::npos) break;
      folder.resize(p + 1);
    }
    for (auto f = missing.rbegin(); f != missing.rend(); ++f) {
      if (fs::create_directory(*f, ec)) made_.push_back(*f);
      else if (ec) return safe_file::failure_of(ec.value());
    }
    return safe_file::Failure::None;
  }

  std::vector<Copy> copies_;
  std::vector<std::string> made_;
};

}  // namespace

std::string Caption_Text() {
  auto& c = ctx();
  std::string t = "Korva sounddesk - Projekt: " + c.Prj_File;
  if (!c.AktLokset) return t;
  t += "  Lok: " + c.AktLokset->Name();
  if (c.Project_Modified) t += "*";
  return t;
}

void Close_Tool_Windows() {
  Run_Hook(ctx().Close_Script_Editor);
  Run_Hook(ctx().Unload_Tool_Windows);
}

bool Ask_Save_Project() {
  auto& c = ctx();
  if (!c.Project_Modified) return true;
  if (dlg().message(Txt(198), c.Prj_File, ui::MsgIcon::None, ui::MsgButtons::YesNo) == ui::MsgResult::Yes)
    return mnu_prj_speichern_Click();
  return true;
}

bool Prepare_Project_Change() {
  Close_Tool_Windows();
  return Ask_Save_Project();
}

void Refresh_All() {
  auto& c = ctx();
  auto& h = c.Hooks;
  Run_Hook(c.Combo_Typ_Click);
  if (h.cmd_d_Click) h.cmd_d_Click(0);
  Run_Hook(h.cmd_file_Click);
  Run_Hook(h.refresh_sets);
  Run_Hook(c.Akt_Soundablauf);
  Purge_Unused_Samples();
  Run_Hook(h.Update_Func);
  Run_Hook(h.akt_dirs);
  Run_Hook(h.Update_Script_Mnu);
  Update_Lokset_Menu();
  refresh_caption();
}

void New_Project() {
  auto& c = ctx();
  if (!Prepare_Project_Change()) return;
  c.StartMode = 0;
  const auto path = dlg().save_file(ksj_request(c.Std_Projekt_Pfad, "", kKsjSaveFilter));
  if (!path || path->empty()) {
    c.StartMode = 10;
    return;
  }
  split_path(*path, c.Prj_Dir, c.Prj_File);
  c.Prj_Subdir.clear();
  Clear_Project();
  Run_Hook(c.Ask_Decodertyp);
  Create_First_Lokset();
  Run_Hook(c.Hooks.Decodertyp_Changed);
  {
    Event_Lock_Raised lock;
    Set_Akt_Lokset(0);
  }
  Refresh_All();
  if (c.frm_Loks_open) Run_Hook(c.Hooks.RedrawSets);
  Set_Modified(false);
  refresh_caption();
}

void mnu_prj_laden_Click() {
  auto& c = ctx();
  if (!Prepare_Project_Change()) return;
  c.StartMode = 0;
  const auto path = dlg().open_file(ksj_request(c.Std_Projekt_Pfad, "", kKsjOpenFilter));
  if (!path || path->empty()) {
    c.StartMode = 10;
    return;
  }
  open_path(*path);
}

void Open_Recent_Project(const std::string& path) {
  if (!Prepare_Project_Change()) return;
  open_path(path);
}

void mnu_last_files_Click(const std::string& caption) {
  std::string up = caption;
  for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (up.find(".KSJ") != std::string::npos) Open_Recent_Project(caption);
}

void cmd_Reload_Project_Click() {
  auto& c = ctx();
  if (!Load_Project())
    dlg().message(OwnText("sd_ksj_open_failed") + "\n" + c.Prj_Dir + c.Prj_File, OwnText("title_error"),
                  ui::MsgIcon::Critical);
  else Refresh_All();
}

bool mnu_prj_speichern_Click() {
  const Ksj_Save_Result r = Save_Ksj_File();
  show_save_failure(r);
  return r.ok;
}

void mnu_prj_speichern_unter_Click() {
  auto& c = ctx();
  const std::string old_dir = c.Prj_Dir;
  std::string path;
  while (true) {
    const auto chosen = dlg().save_file(ksj_request(c.Prj_Dir, c.Prj_File, kKsjSaveFilter));
    if (!chosen || chosen->empty()) return;
    path = *chosen;
    std::error_code ec;
    if (!fs::exists(path, ec)) break;
    if (dlg().message("Projekt vorhanden. Überschreiben?", "Achtung", ui::MsgIcon::None, ui::MsgButtons::YesNo) ==
        ui::MsgResult::Yes)
      break;
  }
  std::string dir, file;
  split_path(path, dir, file);
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".ksj") != 0) file += ".ksj";
  // The samples go in under temporary names first and take their places only once the project
  // file is written: a save that fails on the way leaves every file of the target as it was.
  Sample_Copies copies;
  if (dir != old_dir && !copies.write_all(old_dir, dir)) return;
  // The project takes the new name only once its file is written there: a save that fails names
  // the new file and leaves the project where it was, still changed.
  const std::string old_file = c.Prj_File;
  c.Prj_Dir = dir;
  c.Prj_File = file;
  if (mnu_prj_speichern_Click()) {
    copies.put_in_place(dir);
  } else {
    copies.discard();
    c.Prj_Dir = old_dir;
    c.Prj_File = old_file;
  }
  Run_Hook(c.Hooks.akt_dirs);
  refresh_caption();
}

void mnu_prj_speichern_zip_Click() {
  if (!Prepare_Project_Change()) return;
  Zip_Project();
}

std::string Find_Project_File(std::string& folder) {
  for (int depth = 0; depth < 64; ++depth) {
    std::vector<std::string> files, dirs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      if (e.is_symlink(ec)) continue;
      const std::string name = e.path().filename().string();
      if (e.is_directory(ec)) dirs.push_back(name);
      else if (upper_ext3(name) == "KSJ") files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    if (!files.empty()) return files.back();
    if (dirs.empty()) return {};
    folder += dirs.back() + "/";
  }
  return {};
}

bool Unzip_Project() {
  auto& c = ctx();
  const std::string archive = c.Prj_Dir + c.Prj_File;
  const std::string target = c.Projects_Path + c.Prj_File.substr(0, c.Prj_File.size() - 4) + "/";
  const folder_zip::Unzip_Result r = folder_zip::Unzip_Archive(archive, target);
  std::string folder = target;
  const std::string file = r.ok ? Find_Project_File(folder) : std::string{};
  if (!r.refused.empty()) {
    std::string list;
    for (const auto& f : r.refused) list += "\n" + f;
    dlg().message(OwnText("sd_unzip_refused") + list, OwnText("title_error"), ui::MsgIcon::Exclamation);
  }
  if (file.empty()) {
    dlg().message(OwnText("sd_unzip_failed") + "\n" + archive, OwnText("title_error"), ui::MsgIcon::Critical);
    return false;
  }
  c.Prj_Dir = folder;
  c.Prj_File = file;
  return true;
}

void Zip_Project() {
  auto& c = ctx();
  std::string dir = c.Prj_Dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string name = fs::path(dir).filename().string();
  const std::string archive = c.Prj_Dir + name + ".zip";
  std::error_code ec;
  const bool existed = fs::exists(archive, ec);
  const folder_zip::Zip_Result r = folder_zip::Zip_Folder(c.Prj_Dir, archive);
  if (r.failure == safe_file::Failure::None) {
    dlg().message("Archiv '" + archive + "' wurde erstellt", "Zip File erstellt", ui::MsgIcon::None,
                  ui::MsgButtons::OK);
    return;
  }
  dlg().message("Archiv konnte nicht erstellt werden\n" + archive + "\n" + Write_Failure_Text(r.failure, existed),
                "Zip File nicht erstellt", ui::MsgIcon::Critical);
}

}  // namespace sounddesk
