/*
 * Project_Doku_Host answers the documentation windows from the context's current project through
 * Akt_Project, and from the two callables the program passes in for the main window and for what
 * starting the table closes; an unset callable gives null or does nothing.
 */
#include "common/ui/windows/doku_host.h"

#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"

namespace doku {

Project_Doku_Host::Project_Doku_Host(std::function<QWidget*()> main_window, std::function<void()> table_starting)
    : main_window_(std::move(main_window)), table_starting_(std::move(table_starting)) {}

// The other members reach Akt_Project without this check, so callers ask this first.
bool Project_Doku_Host::Project_Open() const { return common_ctx().AktProject != nullptr; }

cls_doku_coll& Project_Doku_Host::FA_Doku() { return Akt_Project().FA_Doku(); }

std::string Project_Doku_Host::TastenInfo(int i) const { return Akt_Project().TastenInfo(static_cast<Integer>(i)); }

void Project_Doku_Host::set_TastenInfo(int i, const std::string& text) {
  Akt_Project().set_TastenInfo(static_cast<Integer>(i), text);
}

void Project_Doku_Host::Set_Modified(bool state) { ::Set_Modified(state); }

QWidget* Project_Doku_Host::Main_Window() const { return main_window_ ? main_window_() : nullptr; }

void Project_Doku_Host::Table_Starting() {
  if (table_starting_) table_starting_();
}

}  // namespace doku
