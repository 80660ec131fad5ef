// The decoder address box of the CV page: txt_adr shows the address the CVs hold and writes a
// typed address back into CVs 1, 17, 18 and 29.
#include <QLineEdit>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/cv/cv_address.h"
#include "cvdesk/cvpage/windows/cls_CV_List.h"
#include "cvdesk/cvpage/windows/cv_page.h"
#include "cvdesk/shell/cvdesk_context.h"

void Cv_Page::write_adr(const QString& text, bool noevent) {
  const bool old = adr_noevent_;
  adr_noevent_ = noevent;
  txt_adr->setText(text);
  adr_noevent_ = old;
  // What code writes is no change of the user's.
  adr_user_changed_ = false;
}

void Cv_Page::Update_txt_adr() {
  auto& c = cvdesk::ctx();
  const bool long_address = (Akt_Project().CV(29) & 32) != 0;
  const std::optional<Long> a = cvaddr::Shown_Address();
  write_adr(a ? QString::number(*a) : QString(), false);
  if (long_address && a) c.Lok_Adresse = *a;
}

void Cv_Page::Calc_Decoderadresse_from_CV() {
  const std::optional<Long> a = cvaddr::Decoder_Address();
  if (!a) return;
  cvdesk::ctx().Lok_Adresse = *a;
  if (vb::Val(txt_adr->text().toStdString()) != static_cast<double>(*a)) write_adr(QString::number(*a), true);
}

void Cv_Page::txt_adr_Change() {
  auto& c = cvdesk::ctx();
  if (c.Event_Lock > 0 || adr_noevent_ || c.Page_Update_Busy || txt_adr->text().isEmpty()) return;
  const double a = vb::RoundHalfEven(vb::Val(txt_adr->text().toStdString()));
  auto correct = [this](const char* text) {
    const bool old = adr_noevent_;
    adr_noevent_ = true;
    txt_adr->setText(text);
    Select_All_Text(txt_adr);
    adr_noevent_ = old;
  };
  if (a < 1) correct("3");
  else if (a > cvaddr::Max_Address) correct("10239");
  c.Lok_Adresse = vb::CLng(vb::Val(txt_adr->text().toStdString()));
}

bool Cv_Page::txt_adr_KeyPress(Long key) {
  if (key == 13) {
    txt_adr_Validate();
    return true;
  }
  return false;
}

void Cv_Page::txt_adr_Validate() {
  auto& c = cvdesk::ctx();
  if (c.Page_Update_Busy) return;
  // Only an address the user typed is written; an empty box writes nothing, and an address left
  // over from an earlier project never reaches this one's CVs.
  if (!adr_user_changed_ || txt_adr->text().isEmpty()) return;
  adr_user_changed_ = false;
  try {
    cvaddr::Write_Address(c.Lok_Adresse);
  } catch (const std::exception&) {
    // An address outside 1..10239 writes nothing.
  }
  CVListObj->redraw_cvs();
}

void Cv_Page::txt_adr_LostFocus() {
  if (txt_adr->text().isEmpty()) write_adr("3", false);
}
