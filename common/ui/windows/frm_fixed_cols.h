#pragma once
// frm_fixed_cols (caption "Fixe Spalten"): edits the program's list of fixed documentation column
// names (common_ctx().Fixe_Spalten), which every project's documentation table receives. Every
// change goes into the list at once; there is no cancel. "Hinzufügen" asks for a new name through
// the input box, Del deletes the selected name, F2 or a double-click edits it in place (an emptied
// name is deleted, Escape keeps it).

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frm_fixed_cols : public QDialog {
  Q_OBJECT
 public:
  // main_window gives the icon (may be null).
  explicit frm_fixed_cols(const QWidget* main_window, QWidget* parent = nullptr);

  QTreeWidget* lvw_fix_cols = nullptr;
  QPushButton* cmd_hinzu = nullptr;
  QPushButton* cmd_ok = nullptr;
  QLabel* Label1 = nullptr;

  void Fill_List();
  void cmd_hinzu_Click();
  void cmd_ok_Click();
  // Del and F2 on the selected name (nothing while none is selected).
  void Delete_Selected();
  void Edit_Selected();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Edit_Ended(QTreeWidgetItem* item);

  bool filling_ = false;
  bool double_clicked_ = false;
};
