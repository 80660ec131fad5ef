#pragma once
// CV import and export of cvdesk's CV page: the File menu's entries, the clipboard export window
// and the pop-up menu's paste.

class Cv_Page;

namespace cvpage {

void mnu_export_cv_Click(Cv_Page& page);
void mnu_import_cv_Click(Cv_Page& page);
void mnu_export_cv_clip_Click(Cv_Page& page);
void mnu_pop_CV_clipboard_Click(Cv_Page& page);
void mnu_pop_CV_clipboard_paste_Click(Cv_Page& page);

}  // namespace cvpage
