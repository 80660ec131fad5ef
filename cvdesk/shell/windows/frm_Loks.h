#pragma once
// frm_Loks: the loco sets of the current project, one row per set (set number, name, sound
// sequence kind), with buttons that add a steam, diesel/electric or CV set, the Delete key that
// removes a set after a question, and in-place editing of the number and the name. Making a set
// current goes through the main window's loco-set menu handler (Select_Set), so the list, the menu
// and the CV page stay in step. Unloading clears the main window's open flag (On_Unload).

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/vb.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class LabelEdit;

class frm_Loks : public QWidget {
  Q_OBJECT
 public:
  // select_set: the main window's mnu_Loks_Click (menu position, 0-based).
  explicit frm_Loks(QWidget* owner, std::function<void(Integer)> select_set);
  ~frm_Loks() override;

  QPushButton* cmd_add_lokset[3] = {};
  QLabel* Label2 = nullptr;
  QTreeWidget* lvw_loks = nullptr;
  std::unique_ptr<LabelEdit> objLabelEdit;

  // Called when the window unloads (the main window clears frm_Loks_open).
  std::function<void()> On_Unload;

  void RedrawSets();
  void Select_Listitem_by_Setnummer_extern();
  void objLabelEdit_TextChanged(Integer col, Integer row, const std::string& text);
  void objLabelEdit_EditEnd();
  void cmd_add_lokset_Click(int kind);
  void lvw_loks_KeyDown(int key);
  void lvw_loks_Click(int row);  // 1-based row
  // The set-number rule of an in-place edit; true when the set was renumbered.
  bool Try_Change_Setnummer(Integer old_num, const std::string& new_text);

  Integer Get_Selected_Index() const;
  Integer Get_Selected_Setnummer() const;

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Init_Lvw();
  void Apply_Texts();
  void Fill_Lvw();
  void Add_Lokset_Row(Integer setnummer);
  void Select_First_Set();
  void Select_Index(Integer i);
  void Select_Listitem_by_Setnummer(Integer n);
  void Apply_Selected_Set();
  void select_row(Integer i);

  std::function<void(Integer)> select_set_;
  QWidget* owner_ = nullptr;
};
