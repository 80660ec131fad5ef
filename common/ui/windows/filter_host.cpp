/*
 * Current_Project_Filter answers the audio-filter editor from the context's current project: it
 * reads 0 and stores nothing while no project is open. Its folders come from
 * Current_Project_Folders, which wraps getters over settings the program keeps, so each folder is
 * read when it is asked for.
 */
#include "common/ui/windows/filter_host.h"

#include "common/cv/cls_undo_coll.h"
#include "common/project/project_cvs.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"

namespace filter_ui {

Integer Current_Project_Filter::Wert(Long n) const {
  return common_ctx().AktProject ? Get_CV_Wert(n) : Integer(0);
}

void Current_Project_Filter::SetCVWithUndo(Long n, Integer value) {
  if (common_ctx().AktProject) ::SetCVWithUndo(n, value, false);
}

void Current_Project_Filter::Redraw_CV_List() { ::Redraw_CV_List(); }

void Current_Project_Filter::Set_Modified(bool state) {
  if (common_ctx().AktProject) ::Set_Modified(state);
}

Current_Project_Filter::Folders Current_Project_Folders(std::function<std::string&()> std_dir,
                                                        std::function<std::string&()> last_dir,
                                                        std::function<std::string()> save_as_dir) {
  Current_Project_Filter::Folders folders;
  folders.filter_path = [] { return common_ctx().Filter_Path; };
  // A given save_as_dir replaces the context's desktop folder as the folder "Speichern unter"
  // starts in.
  if (save_as_dir) folders.desktop_path = std::move(save_as_dir);
  else folders.desktop_path = [] { return common_ctx().Desktop_Path; };
  folders.std_dir = [std_dir] { return std_dir(); };
  folders.last_dir = [last_dir] { return last_dir(); };
  // std_dir and last_dir hand out references, so each call reads the setting as it stands and
  // set_last_dir writes straight into it.
  folders.set_last_dir = [last_dir](const std::string& folder) { last_dir() = folder; };
  return folders;
}

std::shared_ptr<Filter_Project> Make_Current_Project_Filter(std::string& std_dir, std::string& last_dir) {
  // The lambdas capture std_dir and last_dir by reference, so both strings must outlive the
  // returned filter.
  return std::make_shared<Current_Project_Filter>(Current_Project_Folders(
      [&std_dir]() -> std::string& { return std_dir; }, [&last_dir]() -> std::string& { return last_dir; }));
}

}  // namespace filter_ui
