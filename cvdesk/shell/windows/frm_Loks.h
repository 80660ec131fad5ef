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

  void cmd_add_lokset_Click(int kind) override;
  void lvw_loks_KeyDown(int key) override;
  // A whole number from 1 to 255 within the set's range (a CV set of an FT decoder: from 10).
  bool Try_Change_Setnummer(Integer old_num, const std::string& new_text) override;

 protected:
  void Activate_Selected_Lokset() override;
  void Row_Clicked(int row) override;
  void Add_Lokset_Row(Integer setnummer) override;
  void Lokset_Edited() override;
  void Apply_Texts() override;
  void Form_Unload() override;

 private:
  std::function<void(Integer)> select_set_;
};
