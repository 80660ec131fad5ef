#pragma once
// frm_Loks: sounddesk's loco-set manager (common/ui/windows/lokset_window.h) with two columns (set
// number, name) and the sound-set list combo_soundablauf of the selected loco set, where a pick
// assigns a sound set and typing renames it. A set number keeps to its kind's range; an add may
// copy the selected loco set of the same kind; deleting the last loco of a kind clears its sets.

#include "common/ui/windows/lokset_window.h"

class QComboBox;

namespace sounddesk {

class frm_Loks : public Lokset_Window {
  Q_OBJECT
 public:
  explicit frm_Loks(QWidget* owner);
  ~frm_Loks() override;

  QLabel* Label1_2 = nullptr;  // Label1(2)
  QComboBox* combo_soundablauf = nullptr;

  void RedrawSets() override;
  bool Select_Listitem_by_Setnummer_extern() override;
  void cmd_add_lokset_Click(int kind) override;
  void lvw_loks_KeyDown(int key) override;
  void Delete_Lokset(Integer nr);
  void Fill_Soundablauf_Combo();
  void combo_soundablauf_Click();
  void combo_soundablauf_Change();
  // The number typed as vb::Val reads it, then Change_Lokset_Number.
  bool Try_Change_Setnummer(Integer old_num, const std::string& new_text) override;
  // Renumbers loco set old_num within its kind's range; false (nothing changed) when refused.
  static bool Change_Lokset_Number(Integer old_num, Integer new_num);

  // The smallest outer size in twips (height, width).
  static constexpr Long kMinHeight = 4000;
  static constexpr Long kMinWidth = 8000;

 protected:
  void Activate_Selected_Lokset() override;
  void Add_Lokset_Row(Integer setnummer) override;
  void Lokset_Edited() override;
  void Apply_Texts() override;
  // The list takes the focus as well.
  void Form_Activate() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Setup_Form();
  bool fill_lock_ = false;
};

}  // namespace sounddesk

namespace sounddesk {

class Frm_Main;

// Puts the loco-set manager behind the menu entry mnu_Lok_uebersicht and the button cmd_Loks
// beside combo_Loks, and fills the context's RedrawSets and Select_Listitem_by_Setnummer_extern
// while the window is open.
void Attach_Loks(Frm_Main& w);
// The window while it is loaded, else null.
frm_Loks* Loks_Window();

}  // namespace sounddesk
