/*
 * Carries out the script list's commands on Project_Scripts. Each change is handed to script_host
 * first, and only when the host accepts it is the collection changed and the menu or modified flag
 * updated. Export converts a package-form script to project-file form when needed and writes it as
 * cp1252 text. Import reads a KTX or KSJ file into a scratch collection, drops what cannot be
 * packaged, checks the name table, offers CV moves, converts the scripts to the host's form and
 * appends them. File dialogs start in the host's script folder, and the folder the user picks is
 * remembered in the context's LastScriptdir.
 */
#include "common/script/mod_script_uebersicht.h"

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/record_fields.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_ksq_file.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_file.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"

namespace {

constexpr const char* Ktx_Filter = "Korva Script (*.ktx)|*.ktx";
constexpr const char* Import_Filter = "Korva Script/Projekt (*.ktx;*.ksj)|*.ktx;*.ksj";

ui::Dialogs& dialogs() { return common_ctx().dialogs(); }

// The message is built around the current value of cls_script_coll::Max_Scripts, so its text
// follows the constant.
void show_limit_message() {
  dialogs().message(Txt(264) + std::to_string(cls_script_coll::Max_Scripts) + Txt(265), OwnText("title_information"),
                    ui::MsgIcon::Information);
}

std::string initial_folder() { return script_host().Script_Folder(); }

// The folder of a chosen path (split at its last "/" or "\"), with a trailing "/"; "" for none.
std::string folder_of(const std::string& path) {
  // Mixed separators are handled: "C:\a\b.ktx" gives "C:\a/", and a bare "b.ktx" gives "".
  const auto p = path.find_last_of("/\\");
  return p == std::string::npos ? std::string() : path.substr(0, p) + "/";
}

// A name the file dialog accepts as a file name: none of the characters that no file name on
// either system may hold.
bool valid_file_name(const std::string& name) {
  // Bytes 0x00..0x1F are rejected; because the test runs on unsigned char, UTF-8 bytes above 0x7F
  // pass.
  for (unsigned char c : name)
    if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return false;
  return true;
}

// Existence here means the file can be opened for reading, so a file that exists but cannot be
// read counts as absent.
bool file_exists(const std::string& path) { return static_cast<bool>(std::ifstream(path, std::ios::binary)); }

bool ends_with(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Script CVs 980..1019 that the scripts of a collection refer to (index cv - 980).
std::array<bool, 40> used_script_cvs(const cls_script_coll& coll) {
  std::array<bool, 40> used{};
  for (const cls_script& s : coll) {
    const std::array<bool, 40> one = Script_CVs_Used(s);
    // Combines the per-script arrays with OR, so a CV counts as used if any one script uses it.
    for (std::size_t i = 0; i < used.size(); ++i) used[i] = used[i] || one[i];
  }
  return used;
}

// True when the package form of a script read from a file holds only bytes.
bool fits_package(const cls_script& ksj) {
  cls_script ksq;
  try {
    // The conversion itself may overflow; that case is treated as not fitting rather than passed
    // on.
    ksq.Import_ksj_2_ksq(ksj);
  } catch (const vb::OverflowError&) {
    return false;
  }
  auto byte = [](Long v) { return v >= 0 && v <= 255; };
  // Applies the same 0..255 rule per command and parameter that Build_Script_Block's byte_of
  // enforces, so accepted scripts do not make the block builder throw on their values.
  for (Long j = 0; j < ksq.State_Count(); ++j) {
    const cls_Scriptstate& st = ksq.ScriptState(j);
    if (!byte(st.Command())) return false;
    for (Long k = 0; k < cls_Scriptstate::Param_Slots; ++k)
      if (!byte(st.Parameter(k))) return false;
  }
  return true;
}

}  // namespace

void Refresh_Scripts() { script_host().Redraw_Scripts(); }

void New_Script() {
  cls_script_coll& coll = Project_Scripts();
  if (coll.Count() < cls_script_coll::Max_Scripts) {
    auto s = std::make_unique<cls_script>();
    // The proposed name is built from the count: with 3 scripts it becomes "Script4".
    s->set_Name("Script" + std::to_string(coll.Count() + 1));
    // The host stores the script first; if it refuses, the new script is dropped and the
    // collection stays unchanged.
    if (!script_host().Store_New_Script(*s)) return;
    coll.Add(std::move(s));
    script_host().Update_Script_Menu();
  } else {
    show_limit_message();
  }
}

void Delete_Script(Long n) {
  ScriptHost& host = script_host();
  // Deleting while the editor is open is refused with a message, and nothing is removed.
  if (host.Script_Open()) {
    dialogs().message(Txt(522), OwnText("title_information"), ui::MsgIcon::Information);
    return;
  }
  cls_script_coll& coll = Project_Scripts();
  const std::string& name = coll.Item(n).Name();
  // With Sprache 0 the question is a fixed German text; otherwise it is built from Txt(199).
  const std::string question =
      common_ctx().Sprache == 0 ? "Script '" + name + "' löschen?" : Txt(199) + " '" + name + "' ?";
  if (dialogs().message(question, Txt(199), ui::MsgIcon::None, ui::MsgButtons::YesNo) == ui::MsgResult::No) return;
  // The host removes its stored copy first; only when that succeeds is the script taken out of the
  // collection.
  if (!host.Remove_Stored_Script(n)) return;
  coll.Remove(n);
  host.Set_Modified(true);
  host.Recalc_Size();
  host.Update_Script_Menu();
}

void Export_Scripts(Long n) {
  if (n == 0) return;
  ScriptHost& host = script_host();
  if (host.Script_Open()) host.Close_Script_Editor();
  Write_Script_File(Project_Scripts().Item(n).Name(), n);
}

void Write_Script_File(const std::string& name, Long n) {
  std::string path;
  // The dialog opens again when the user declines to overwrite; cancelling or choosing an empty
  // name returns without writing.
  for (;;) {
    ui::FileRequest req;
    req.initial_folder = initial_folder();
    // A name containing forbidden characters is not proposed; "Filename" is offered instead.
    req.file_name = valid_file_name(name) ? name : "Filename";
    req.default_ext = "ktx";
    req.filter = Ktx_Filter;
    const auto chosen = dialogs().save_file(req);
    if (!chosen || chosen->empty()) return;
    path = *chosen;
    if (file_exists(path) &&
        dialogs().message("Script vorhanden. Überschreiben?", OwnText("title_attention"), ui::MsgIcon::None,
                          ui::MsgButtons::YesNo) != ui::MsgResult::Yes)
      continue;
    break;
  }
  common_ctx().LastScriptdir = folder_of(path);
  // The comparison is case-sensitive, so "a.KTX" becomes "a.KTX.ktx".
  if (!ends_with(path, ".ktx")) path += ".ktx";

  const cls_script& stored = Project_Scripts().Item(n);
  cls_script ksj;
  // ksj is filled only when the host keeps scripts in package form; otherwise the stored script is
  // written as it is.
  if (!script_host().Scripts_In_File_Form()) ksj.Import_ksq_2_ksj(stored);
  // The old file is replaced only once the new one is complete.
  if (!safe_file::write_all(path, cp1252::from_utf8(Ktx_Text(script_host().Scripts_In_File_Form() ? stored : ksj))))
    dialogs().message(OwnText("file_save_failed") + "\n" + path, Txt(269), ui::MsgIcon::Critical);
}

void Import_Scripts() {
  if (Project_Scripts().Count() >= cls_script_coll::Max_Scripts) {
    show_limit_message();
    return;
  }
  Read_Script_File();
}

void Read_Script_File() {
  cls_script_coll& project = Project_Scripts();
  ui::FileRequest req;
  req.initial_folder = initial_folder();
  req.default_ext = "ktx";
  req.filter = Import_Filter;
  const auto chosen = dialogs().open_file(req);
  if (!chosen || chosen->empty()) return;
  const std::string path = *chosen;
  common_ctx().LastScriptdir = folder_of(path);

  // A null reader means the file could not be opened, and the import ends with a message.
  auto reader = records::FieldReader::read_file(path);
  if (!reader) {
    dialogs().message(OwnText("script_file_open_failed") + "\n" + path, Txt(270), ui::MsgIcon::Critical);
    return;
  }
  cls_script_coll read;
  ScriptFileRead result;
  try {
    // A TypeMismatch while reading counts the whole file as damaged, and nothing is imported.
    result = Read_Script_Records(*reader, read, project.Count() + 1);
  } catch (const records::TypeMismatch&) {
    dialogs().message(OwnText("script_file_damaged") + "\n" + path, Txt(270), ui::MsgIcon::Critical);
    return;
  }
  // Reaching the limit only adds a message; the scripts read up to that point are still processed.
  if (result.limit_reached) show_limit_message();

  // What cannot be imported: states outside 0..255 (skipped while reading) and scripts whose
  // values do not fit the bytes of the script block.
  std::string left_out;
  // pos is the 1-based position of the script in read, so each left-out entry names the script it
  // belongs to.
  for (const auto& [pos, index] : result.skipped_states)
    left_out += "\n\"" + read.Item(pos).Name() + "\": State " + vb::Str(index);
  for (const auto& [pos, record] : result.skipped_records) left_out += "\n\"" + read.Item(pos).Name() + "\": " + record;
  cls_script_coll accepted;
  // Only scripts whose package form fits go on; the others are listed in left_out.
  for (Long i = 1; i <= read.Count(); ++i) {
    const cls_script& s = read.Item(i);
    if (fits_package(s)) {
      accepted.Add(std::make_unique<cls_script>(s));
    } else {
      left_out += "\n\"" + s.Name() + "\" " + OwnText("script_import_bad_values");
    }
  }

  // Names that the package's script-name table cannot hold would leave a project that cannot be
  // saved: then nothing is imported.
  std::vector<std::string> names;
  // The name check covers the existing and the accepted names together, and failing it imports
  // nothing, not even a subset.
  for (const cls_script& s : project) names.push_back(s.Name());
  std::string imported;
  for (const cls_script& s : accepted) {
    names.push_back(s.Name());
    imported += "\n\"" + s.Name() + "\"";
  }
  if (!Package_Holds_Script_Names(names)) {
    dialogs().message(OwnText("script_import_names_too_long") + imported, Txt(270), ui::MsgIcon::Critical);
    return;
  }

  // CVs are moved while the scripts are still in project-file form, before they are converted.
  Shift_Script_CVs(accepted);
  const bool file_form = script_host().Scripts_In_File_Form();
  std::vector<std::unique_ptr<cls_script>> converted;
  std::vector<cls_script*> stored;
  for (const cls_script& s : accepted) {
    converted.push_back(std::make_unique<cls_script>());
    // Each accepted script is copied into the host's form; the copies are what get stored and
    // appended.
    if (file_form) converted.back()->Import_ksj_2_ksj(s);
    else converted.back()->Import_ksj_2_ksq(s);
    stored.push_back(converted.back().get());
  }
  // The host stores the imported scripts before the project takes them; a refusal ends the import
  // without adding anything and without the left-out message.
  if (!script_host().Store_Imported_Scripts(stored)) return;
  for (auto& s : converted) project.Add(std::move(s));
  if (!left_out.empty())
    dialogs().message(OwnText("script_import_left_out") + left_out, Txt(270), ui::MsgIcon::Exclamation);
  script_host().Set_Modified(true);
}

// Example: the project uses 980 and the read scripts use 980 and 981; index 0 collides, index 1 is
// taken by the read scripts, and index 2 is free, so 980 is moved to 982.
void Shift_Script_CVs(cls_script_coll& read) {
  const std::array<bool, 40> before = used_script_cvs(Project_Scripts());
  std::array<bool, 40> fresh = used_script_cvs(read);
  std::map<Long, Long> moves;
  std::string list;
  bool short_of_cvs = false;
  // Only CVs used on both sides collide; every colliding one is listed, including those that find
  // no free target.
  for (Long i = 0; i < 40; ++i) {
    if (!(before[i] && fresh[i])) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(First_Script_CV + i);
    Long free = -1;
    // Picks the lowest index free on both sides, counting the targets already reserved for earlier
    // collisions.
    for (Long f = 0; f < 40 && free < 0; ++f)
      if (!before[f] && !fresh[f]) free = f;
    if (free < 0) {
      short_of_cvs = true;
    } else {
      moves[First_Script_CV + i] = First_Script_CV + free;
      // Reserves the target so a later collision cannot be given the same CV.
      fresh[free] = true;
    }
  }
  // Without collisions the function returns silently, with no dialog.
  if (list.empty()) return;
  // If any one collision has no free target, no CV is moved at all.
  if (short_of_cvs) {
    dialogs().message(
        "CV-Kollisionen gefunden! Zu wenig freie CVs zum Verschieben gefunden! CVs werden nicht verschoben.",
        OwnText("title_cv_collision"), ui::MsgIcon::Information);
    return;
  }
  if (dialogs().message("CV " + list + " verschieben?", OwnText("title_cv_collision"), ui::MsgIcon::None,
                        ui::MsgButtons::YesNo) != ui::MsgResult::Yes)
    return;
  // Rewrites every CV reference of every state through the move map; references not in the map
  // keep their value.
  for (Long i = 1; i <= read.Count(); ++i) {
    cls_script& s = read.Item(i);
    for (Long j = 0; j < s.State_Count(); ++j) {
      cls_Scriptstate& st = s.ScriptState(j);
      for (Long k = 0; k < st.CV_Count(); ++k)
        if (auto m = moves.find(st.Get_CV(k)); m != moves.end()) st.Set_CV(k, m->second);
    }
  }
}

void Scripts_Changed(Long) {}
