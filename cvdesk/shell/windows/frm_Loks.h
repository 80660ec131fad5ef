#pragma once
// frm_Loks: cvdesk's loco-set manager (common/ui/windows/lokset_window.h) with three columns (set
// number, name, sound sequence kind). Making a set current goes through the main window's
// loco-set menu handler (Select_Set), so the list, the menu and the CV page stay in step.

#include <functional>
#include <string>

#include "common/ui/windows/lokset_window.h"

class frm_Loks : public Lokset_Window {
  Q_OBJECT
 public:
  // select_set: the main window's mnu_Loks_Click (menu position, 0-based).
  explicit frm_Loks(QWidget* owner, std::function<void(Integer)> select_set);
  ~frm_Loks() override;

  void objLabelEdit_TextChanged(Integer col, Integer row, const std::string& text);
  void cmd_add_lokset_Click(int kind) override;
  void lvw_loks_KeyDown(int key) override;
  // The set-number rule of an in-place edit; true when the set was renumbered.
  bool Try_Change_Setnummer(Integer old_num, const std::string& new_text);

 protected:
  void Activate_Selected_Lokset() override;
  void Row_Clicked(int row) override;
  void Add_Lokset_Row(Integer setnummer) override;
  void Label_Text_Changed(Integer col, Integer row, const std::string& old_text, const std::string& new_text) override;
  void Apply_Texts() override;
  void Form_Unload() override;

 private:
  std::function<void(Integer)> select_set_;
};
