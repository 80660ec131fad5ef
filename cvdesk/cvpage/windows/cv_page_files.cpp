/*
 * Runs the CV page's file and clipboard commands. Each menu handler asks for a path with
 * cv_file_request, stores its folder as LastCvdir, picks the format from the last three letters of
 * the path and calls cvfiles. After a successful import, Import_Finish redraws the CV list and the
 * address box, puts the file in the caption and reports skipped lines. A paste sets values through
 * SetCVWithUndo and reports its skips the same way.
 */
#include "cvdesk/cvpage/windows/cv_page_files.h"

#include <QWidget>
#include <algorithm>
#include <cctype>

#include "common/cv/cls_undo_coll.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/mod_zwischenablage.h"
#include "common/project/Module_ksq.h"
#include "common/project/mod_gui.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "cvdesk/cvpage/cv_files.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "common/ui/windows/frm_export_CVs.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

const char* kExportFilter = "Alle (*.ksj, *.csv, *.txt)|*.ksj;*.csv;*.txt|CV-Set (*.csv)|*.csv;*.txt|Korva Soundprojekt (*.ksj)|*.ksj";
const char* kImportFilter =
    "Alle (*.ksj, *.cvs, *.csv, *.txt)|*.ksj;*.cvs;*.csv;*.txt;*.ksj;*.Kgf|Korva Soundprojekt (*.ksj)|*.ksj|"
    "CV-Set (*.cvs)|*.cvs|CV-Set (*.csv)|*.csv;*.txt";

// The dialog's first folder: the project folder, then the last CV folder, then the standard CV
// folder, the last one that is set winning.
ui::FileRequest cv_file_request(const char* ext, const char* filter) {
  const auto& c = cvdesk::ctx();
  ui::FileRequest r;
  r.initial_folder = c.Projektdir;
  if (!c.LastCvdir.empty()) r.initial_folder = c.LastCvdir;
  if (!c.StdCvdir.empty()) r.initial_folder = c.StdCvdir;
  r.default_ext = ext;
  r.filter = filter;
  return r;
}

// The file kind: the last three characters of the path in upper case.
std::string kind_of(const std::string& path) {
  // A path shorter than three characters is used whole; "a.Csv" gives "CSV", so a mixed-case
  // extension still matches.
  std::string k = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return k;
}

}  // namespace

namespace cvpage {

static void Import_Finish(Cv_Page& page, const std::string& path, Long skipped);
static void Report_Skipped(Long skipped);

void mnu_export_cv_Click(Cv_Page& page) {
  const std::optional<std::string> path = common_ctx().dialogs().save_file(cv_file_request("csv", kExportFilter));
  if (!path || path->empty()) return;
  cvdesk::ctx().LastCvdir = Get_Path(*path);
  const std::string kind = kind_of(*path);
  bool ok = true;
  // An extension not listed writes nothing and shows no error, because ok stays true.
  if (kind == "TXT" || kind == "CSV") ok = cvfiles::ExportCvCsv(*path);
  else if (kind == "KSJ") ok = cvfiles::ExportCvKsj(*path);
  else if (kind == "CVS") ok = cvfiles::ExportCvsImage(*path);
  if (!ok) common_ctx().dialogs().message("Fehler beim Speichern!", OwnText("title_error"), ui::MsgIcon::Critical);
}

void mnu_import_cv_Click(Cv_Page& page) {
  const std::optional<std::string> path = common_ctx().dialogs().open_file(cv_file_request("ksj", kImportFilter));
  if (!path || path->empty()) return;
  cvdesk::ctx().LastCvdir = Get_Path(*path);
  const std::string kind = kind_of(*path);
  cvfiles::Import_Result res;
  if (kind == "TXT" || kind == "CSV") {
    res = cvfiles::ImportCvCsv(*path);
  } else if (kind == "CVS") {
    res = cvfiles::ImportCvsImage(*path);
  } else if (kind == "KSJ") {
    res = cvfiles::ImportCvKsj(*path);
    // A refused KSJ file changed nothing, so the handler ends here without a redraw.
    if (!res.refused.empty()) {
      common_ctx().dialogs().message(res.refused + "\n" + *path, OwnText("title_error"), ui::MsgIcon::Critical);
      return;
    }
    // The decoder-type menu is refreshed only after a KSJ file was read.
    if (res.read && page.Update_Decodertyp_Menu) page.Update_Decodertyp_Menu();
  } else if (kind == "KGF") {
    // KGF files go to Import_GUI_File and leave out the result handling below.
    Import_GUI_File(*path);
    return;
  } else {
    return;
  }
  // read is false when the file could not be read; nothing was changed then.
  if (!res.read) {
    common_ctx().dialogs().message(Txt(383), OwnText("title_error"), ui::MsgIcon::Critical);
    return;
  }
  Import_Finish(page, *path, res.skipped);
}

// The list and the address box are redrawn before any skip message is shown.
static void Import_Finish(Cv_Page& page, const std::string& path, Long skipped) {
  page.CVListObj->redraw_cvs();
  page.Update_txt_adr();
  common_ctx().Caption_File_Name = path;
  Update_Caption();
  Report_Skipped(skipped);
}

static void Report_Skipped(Long skipped) {
  if (skipped <= 0) return;
  std::string text = OwnText("cv_import_skipped");
  const std::size_t at = text.find("%1");
  // Only the first "%1" is replaced, so a count of 3 turns "… %1 …" into "… 3 …".
  if (at != std::string::npos) text.replace(at, 2, std::to_string(skipped));
  common_ctx().dialogs().message(text, OwnText("title_error"), ui::MsgIcon::Exclamation);
}

void mnu_export_cv_clip_Click(Cv_Page& page) {
  frm_export_CVs& w = cvdesk::ctx().Frm_Export_CVs.instance();
  w.Set_Captions();
  w.show();
  w.raise();
}

// Opens the same window as the menu entry.
void mnu_pop_CV_clipboard_Click(Cv_Page& page) { mnu_export_cv_clip_Click(page); }

void mnu_pop_CV_clipboard_paste_Click(Cv_Page& page) {
  const std::string text = Get_Clipboard_Text(0);
  if (text.empty()) return;
  const cvfiles::Paste_Parse parsed = cvfiles::Parse_Pasted_CVs(text);
  // Unlike the file imports, each pasted value goes through undo; all pairs are set before one
  // redraw.
  for (const auto& cv : parsed.pairs) SetCVWithUndo(cv.n, cv.v, false);
  page.CVListObj->redraw_cvs();
  Report_Skipped(parsed.skipped);
}

}  // namespace cvpage
