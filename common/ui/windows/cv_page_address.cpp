// The decoder address box of the CV page: txt_adr shows the address the CVs hold and writes a
// typed address back into CVs 1, 17, 18 and 29.
#include <QLineEdit>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/cv/cv_address.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"

void Cv_Page::write_adr(const QString& text, bool noevent) {
  const bool old = adr_noevent_;
  adr_noevent_ = noevent;
  txt_adr->setText(text);
  adr_noevent_ = old;
  // What code writes is no change of the user's.
  adr_user_changed_ = false;
}

void Cv_Page::Update_txt_adr() {
  const bool long_address = (Akt_Project().CV(29) & 32) != 0;
  const std::optional<Long> a = cvaddr::Shown_Address();
  write_adr(a ? QString::number(*a) : QString(), false);
  if (long_address && a && Set_Lok_Adresse) Set_Lok_Adresse(*a);
}

void Cv_Page::Calc_Decoderadresse_from_CV() {
  const std::optional<Long> a = cvaddr::Decoder_Address();
  if (!a) return;
  if (Set_Lok_Adresse) Set_Lok_Adresse(*a);
  if (vb::Val(txt_adr->text().toStdString()) != static_cast<double>(*a)) write_adr(QString::number(*a), true);
}

void Cv_Page::txt_adr_Change() {
  if (common_ctx().Event_Lock > 0 || adr_noevent_ || busy() || txt_adr->text().isEmpty()) return;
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
  if (Set_Lok_Adresse) Set_Lok_Adresse(vb::CLng(vb::Val(txt_adr->text().toStdString())));
}

bool Cv_Page::txt_adr_KeyPress(Long key) {
  if (key == 13) {
    txt_adr_Validate();
    return true;
  }
  return false;
}

bool Cv_Page::busy() const { return Update_Busy && Update_Busy(); }

void Cv_Page::txt_adr_Validate() {
  if (busy() || common_ctx().Event_Lock > 0) return;
  // Only an address the user typed is written; an empty box writes nothing, and an address left
  // over from an earlier project never reaches this one's CVs.
  if (!adr_user_changed_ || txt_adr->text().isEmpty()) return;
  adr_user_changed_ = false;
  try {
    cvaddr::Write_Address(vb::CLng(vb::Val(txt_adr->text().toStdString())));
    if (Address_Written) Address_Written();
  } catch (const std::exception&) {
    // An address outside 1..10239 writes nothing.
  }
  CVListObj->redraw_cvs();
}

void Cv_Page::txt_adr_LostFocus() {
  if (txt_adr->text().isEmpty()) write_adr("3", false);
}
