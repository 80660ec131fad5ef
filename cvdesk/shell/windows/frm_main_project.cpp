// The project commands: open, empty project, save, save as, the recent files and the command line.
#include <QAction>
#include <QMenu>
#include <filesystem>
#include <ostream>

#include "common/platform/recent_files.h"
#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_undo_coll.h"
#include "common/link/port_messages.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/project/mod_gui.h"
#include "common/script/script_host.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/mod_getfolder.h"
#include "cvdesk/shell/package_file.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "common/ui/windows/recent_menu.h"

namespace {

template <class F>
void call_hook(const F& hook) {
  if (hook) hook();
}

bool ask_yes(const std::string& text) {
  return common_ctx().dialogs().message(text, OwnText("title_attention"), ui::MsgIcon::Exclamation,
                                        ui::MsgButtons::YesNo) == ui::MsgResult::Yes;
}

}  // namespace

void Frm_Main::Close_Tool_Windows() {
  Unload_Form_By_Name("frm_Doku");
  Unload_Form_By_Name("frm_Doku_FT");
  Unload_Form_By_Name("frm_SMapp");
  // Unsaved script changes are offered with Yes and No; the call returns once the editor is closed.
  if (script_host().Script_Open()) script_host().Close_Script_Editor();
}

void Frm_Main::OpenProject(const std::string& path) {
  auto& c = cvdesk::ctx();
  Close_Tool_Windows();
  if (package_file::Project_loaded() && c.Project_Modified) {
    const auto answer = c.dialogs().message(Txt(198), package_file::Active_Filename(), ui::MsgIcon::Question,
                                            ui::MsgButtons::YesNoCancel);
    if (answer == ui::MsgResult::Cancel) return;
    if (answer == ui::MsgResult::Yes) SaveProject(false, package_file::Active_Filename(), false);
  }
  // Listed before it is read: a file that fails to load stays in the list until it disappears.
  AddRecentFile(path);
  // The package is read into a project of its own (with its scripts and cab display) that
  // replaces the current one only when the whole file was read; a failure changes nothing.
  if (!package_file::Load(path, batch_mode_ ? &batch_notes_ : nullptr)) {
    // A batch run shows no window: the refusal becomes its line on standard error.
    if (batch_mode_)
      batch_error_ = package_file::Load_Refusal(path);
    else
      c.dialogs().message(Txt(521), OwnText("title_error"), ui::MsgIcon::Critical, ui::MsgButtons::OK);
    return;
  }
  c.Max_CV = 1024;
  Set_Modified(false);
  Undo_Coll().Delete();
  c.Projektdir = Get_Path(path);
  c.Projektdatei = Get_File_Name(path);
  Show_CV_Definition_Error();
  Update_Lokset_Menu();
  Show_Lokset_Menu();
  Update_Decodertyp_Menu();
  Fill_Tasten_Sound_Tab();
  call_hook(hooks.Update_txt_adr);
  call_hook(hooks.Update_Func);
  call_hook(hooks.LoadSequenceRandomSets);
  call_hook(hooks.LoadReedPantoServo);
  call_hook(hooks.Check_CVs);
  call_hook(hooks.RefreshSamplesPage);
  call_hook(hooks.Redraw_Scripts);
  Update_Caption();
  SSTab1_Click(0);
  call_hook(hooks.FillSoundSequenceList);
  if (frm_Loks_open) call_hook(hooks.Redraw_Loks_Window);
  call_hook(hooks.Calc_Decoderadresse_from_CV);
}

void Frm_Main::NewEmptyProject() {
  auto& c = cvdesk::ctx();
  if (!c.Projektdatei.empty()) return;  // the command line opened one
  package_file::Empty();
  Show_CV_Definition_Error();
  Update_Lokset_Menu();
  Show_Lokset_Menu();
  Update_Decodertyp_Menu();
  SSTab1_Click(0);
  call_hook(hooks.Calc_Decoderadresse_from_CV);
}

namespace {
// A batch run's line for a save it did not make: the file and why.
std::string Batch_Save_Refusal(const std::string& file_name, const std::string& why) {
  return OwnText("ksq_save_failed") + " " + file_name + " " + why;
}
}  // namespace

bool Frm_Main::SaveProject(bool save_as, std::string file_name, bool temp_save) {
  auto& c = cvdesk::ctx();
  // The empty project of the start-up cannot be saved; a save the user asked for says so.
  if (!package_file::Project_loaded()) {
    if (!temp_save)
      c.dialogs().message(devlink::link_message("startup_project_not_saved", {Txt(410), Txt(411)}),
                          OwnText("title_information"), ui::MsgIcon::Information, ui::MsgButtons::OK);
    return false;
  }
  Close_Tool_Windows();
  cls_project& project = Akt_Project();
  const bool tq = !project.CDecoder.TRDecoder_Aktiv();
  if (tq && !project.TQ_Kompatibel &&
      !Save_Confirmed("Projekt ist nicht voll kompatibel für TQ-Decoder. Fortfahren?", file_name))
    return false;
  if (tq && !temp_save) {
    for (const auto& s : project.SampleColl)
      if (s->Get_SR_Index() == 3 || s->Res16Bit) {
        if (!Save_Confirmed("Sampledaten werden für TQ auf 22kHz/8Bit reduziert. Fortfahren?", file_name)) return false;
        break;
      }
  }
  if (!temp_save && !save_as && !File_Exists(file_name)) {
    if (batch_mode_) {
      // Nobody chooses another name in a batch run: the package it opened is gone.
      batch_error_ = Batch_Save_Refusal(file_name, OwnText("file_open_missing"));
      return false;
    }
    save_as = true;
    c.Projektdir = InitProjectDir();
  }
  if (!save_as) {
    if (file_name.empty()) return false;
  } else {
    ui::FileRequest req;
    req.initial_folder = c.Projektdir;
    req.file_name = package_file::Active_Filename();
    req.default_ext = "ksq";
    req.filter = "KSQ (*.ksq)|*.ksq";
    const auto chosen = c.dialogs().save_file(req);
    if (!chosen || chosen->empty()) return false;
    file_name = *chosen;
  }
  if (save_as && File_Exists(file_name) && !ask_yes("Projekt vorhanden. Überschreiben?")) return false;

  // The writer replaces the file only when the new one is complete; a failure keeps the old file,
  // the name, the folder, the modified mark and the recent list.
  const bool saved = package_file::Save(file_name, batch_mode_ ? &batch_error_ : nullptr);
  if (saved && !temp_save) {
    package_file::set_Active_Filename(file_name);
    c.Projektdir = Get_Path(file_name);
    c.Projektdatei = Get_File_Name(file_name);
    Set_Modified(false);
    AddRecentFile(file_name);
  }
  Update_Caption();
  project.Recalc_Size();
  if (sstab_->currentIndex() == 3) call_hook(hooks.RefreshSamplesPage);
  return saved;
}

bool Frm_Main::Save_Confirmed(const std::string& question, const std::string& file_name) {
  if (!batch_mode_) return ask_yes(question);
  // Nobody answers in a batch run: it takes "No" and keeps the package as it is, since a "Yes"
  // would change the package's data without anyone's consent.
  batch_error_ = Batch_Save_Refusal(file_name, question);
  return false;
}

void Frm_Main::AddRecentFile(const std::string& path) {
  recent_files::Add(cvdesk::ctx().Recent_Files, path);
  RebuildRecentMenu();
}

void Frm_Main::RebuildRecentMenu() {
  ui::Rebuild_Recent_Actions(mnu_open_last_, mnu_last_files_, cvdesk::ctx().Recent_Files, this,
                             [this](int index) { mnu_last_files_Click(index); });
}

void Frm_Main::mnu_last_files_Click(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mnu_last_files_.size()) return;
  const std::string caption = ui::caption(mnu_last_files_[static_cast<std::size_t>(index)]);
  if (QString::fromStdString(caption).toUpper().contains(".KSQ")) OpenProject(caption);
}

void Frm_Main::mnu_open_Click() {
  ui::FileRequest req;
  req.initial_folder = InitProjectDir();
  req.default_ext = "ksq";
  req.filter = "Korva Soundprojekt (*.ksq)|*.ksq";
  const auto chosen = common_ctx().dialogs().open_file(req);
  if (chosen && !chosen->empty()) OpenProject(*chosen);
}

void Frm_Main::mnu_save_Click() { SaveProject(false, package_file::Active_Filename(), false); }

void Frm_Main::mnu_saveas_Click() { SaveProject(true, package_file::Active_Filename(), false); }

void Frm_Main::HandleCommandLine(const std::vector<std::string>& args) {
  // The arguments arrive split and unquoted: "/G" PACKAGE KGF is the batch import (the option
  // letter compared case-sensitively), one path opens that package; an option of one letter, and
  // anything else, is ignored. An error of the opening ends it silently; the batch run says why.
  const auto is_option = [](const std::string& a) { return a.size() == 2 && a[0] == '/'; };
  try {
    if (!args.empty() && args[0] == "/G") {
      batch_mode_ = true;
      if (args.size() >= 3)
        BatchImportGui(args[1], args[2]);
      else
        batch_error_ = OwnText(args.size() == 1 ? "batch_paths_missing" : "batch_kgf_missing");
    } else if (args.size() == 1 && !args[0].empty() && !is_option(args[0])) {
      OpenProject(std::filesystem::absolute(args[0]).string());
      SSTab1_Click(0);
    }
  } catch (...) {
  }
}

void Frm_Main::BatchImportGui(const std::string& package, const std::string& kgf) {
  // No window shows in a batch run: each step that refuses leaves its line in batch_error_.
  const std::string path = std::filesystem::absolute(package).string();
  try {
    OpenProject(path);
    if (!batch_error_.empty() || !package_file::Project_loaded()) return;
    Import_GUI_File(std::filesystem::absolute(kgf).string());
    batch_saved_ = SaveProject(false, package_file::Active_Filename(), false);
  } catch (const gui_error& e) {
    batch_error_ = e.what();
  } catch (...) {
    batch_error_ = ui::error_message(std::current_exception()) + " " + path;
  }
}

int Frm_Main::End_Batch_Run(std::ostream& err) {
  const bool ended = close();
  for (const std::string& note : batch_notes_) err << note << std::endl;
  if (!batch_error_.empty()) err << batch_error_ << std::endl;
  // Only an import that was saved counts as done.
  return ended && batch_saved_ && batch_error_.empty() ? 0 : 1;
}
