#pragma once
// The function-sound page of the main window (page 1): per key F0..F28 its sample, volume step,
// loop, short and direction flags, written CV by CV, and a read-only text of what the key does
// elsewhere (key_info). Filling the page (Update_Func) writes nothing.

#include <QObject>
#include <QPointer>

#include "common/platform/vb.h"
#include "cvdesk/shell/windows/frm_main_pages.h"

class Frm_Main;
class QCheckBox;

class Function_Sounds_Page : public QObject {
  Q_OBJECT
 public:
  explicit Function_Sounds_Page(Frm_Main& w);

  // Refills the 29 rows from the function-key sound table and the info texts from the CVs.
  void Update_Func();

  void Combo_F_Click(int r);
  void Combo_L_Click(int r);
  void chk_loop_Click(int r);
  void chk_short_Click(int r);
  void chk_vw_Click(int r);
  void chk_rw_Click(int r);
  void VScroll3_Scroll();
  void VScroll1_Scroll();

 private:
  // Writes the flags CV of row r with bit `bit` as the box shows it; the table field follows.
  void write_flag(int r, QCheckBox* box, int bit, Integer& field);

  QPointer<Frm_Main> w_;
  Other_Page_Controls c_;
};
