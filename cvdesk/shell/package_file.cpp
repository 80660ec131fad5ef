/*
 * Thin wrappers over the one package-file object returned by cvdesk::Ksq_File(), so a load, save,
 * empty or name change here is seen by every other user of that object. Messages the package code
 * leaves behind, namely load warnings and a save error, are either shown as dialogs through the
 * common context or returned as text for a run without a window.
 */
#include "cvdesk/shell/package_file.h"

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_file.h"
#include "common/project/cls_ksq_file.h"
#include "common/ui/text_table.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace package_file {

namespace {
void show(const Ksq_Message& m, ui::MsgIcon icon) {
  common_ctx().dialogs().message(m.Text, m.Title, icon, ui::MsgButtons::OK);
}
}  // namespace

bool Load(const std::string& path, std::vector<std::string>* notes) {
  cls_ksq_file& f = cvdesk::Ksq_File();
  if (!f.load_ksq_file(path)) return false;
  // Warnings are read only after a successful load. With notes given, no dialog appears at all,
  // and only each warning's text is kept, without its title or critical flag.
  for (const Ksq_Message& w : f.Load_Warnings) {
    if (notes)
      notes->push_back(w.Text);
    else
      show(w, w.Critical ? ui::MsgIcon::Critical : ui::MsgIcon::Exclamation);
  }
  return true;
}

// Asks safe_file why the path fails to open, so a missing or forbidden file is told apart from one
// that opens but cannot be read as a package.
std::string Load_Refusal(const std::string& path) {
  std::string line = Txt(521) + " " + path;
  switch (safe_file::open_failure(path)) {
    case safe_file::Open_Failure::Missing: return line + " " + OwnText("file_open_missing");
    case safe_file::Open_Failure::Not_Permitted: return line + " " + OwnText("file_open_not_permitted");
    default: return line;  // it opens: not a package, or a damaged one
  }
}

bool Save(const std::string& path, std::string* refusal) {
  cls_ksq_file& f = cvdesk::Ksq_File();
  if (f.Save_ksq_file(path)) return true;
  // Without a Save_Error, false comes back with no message and an untouched refusal. Each run of
  // line breaks becomes one space: "a\r\nb" gives "a b". A break at the very start still adds a
  // leading space.
  if (f.Save_Error && refusal) {
    // The message names the file and the cause on lines of their own; the line joins them.
    refusal->clear();
    for (const char ch : f.Save_Error->Text) {
      if (ch != '\r' && ch != '\n') *refusal += ch;
      else if (refusal->empty() || refusal->back() != ' ') *refusal += ' ';
    }
  } else if (f.Save_Error) {
    show(*f.Save_Error, ui::MsgIcon::Critical);
  }
  return false;
}

void Empty() { cvdesk::Ksq_File().Leer_ksq_file(); }

std::string Active_Filename() { return cvdesk::Ksq_File().Active_Filename; }

void set_Active_Filename(const std::string& path) { cvdesk::Ksq_File().Active_Filename = path; }

bool Project_loaded() { return cvdesk::Ksq_File().Project_loaded; }

}  // namespace package_file
