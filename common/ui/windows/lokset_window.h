#pragma once
// The loco-set manager window both programs show: the list of the project's loco sets lvw_loks
// (one row per set in collection order, the row's first column and its data the set number),
// three add buttons, the Delete key and in-place editing of a row's first two columns. This class
// keeps the list services (filling, selecting by position or set number, the selected row); each
// program gives its columns, its rules for adding, deleting and renumbering, and what making the
// selected set current means. Unloading runs On_Unload (the main window clears its open flag).

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/vb.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class LabelEdit;

class Lokset_Window : public QWidget {
  Q_OBJECT
 public:
  ~Lokset_Window() override;

  QPushButton* cmd_add_lokset[3] = {};
  QLabel* Label2 = nullptr;
  QTreeWidget* lvw_loks = nullptr;
  std::unique_ptr<LabelEdit> objLabelEdit;

  // Called when the window unloads.
  std::function<void()> On_Unload;

  // The list refilled, then row 1 selected and its set made current.
  virtual void RedrawSets();
  // Selects the row of the current loco set and scrolls to it; the current set stays. False
  // (nothing changed) without a current set or without its row.
  virtual bool Select_Listitem_by_Setnummer_extern();

  // ---- list services ----
  // 1-based index of the selected row, 0 without a selection.
  Integer Get_Selected_Index() const;
  // The selected row's set number, 0 without a selection.
  Integer Get_Selected_Setnummer() const;
  // Refills the list from the project's loco sets and reselects the row at the position selected
  // before (the last row when the list got shorter).
  void Fill_Lokset_List();
  // Row n (clamped to the row count) selected and its set made current; nothing below 1.
  void Select_Row_By_Index(Integer n);
  // The first row showing set nr selected, scrolled to and made current; nothing without one.
  void Select_Row_By_Setnummer(Integer nr);
  void Select_First_Set();

  // ---- handlers ----
  // A click on row (1-based); nothing while a cell is being edited.
  void lvw_loks_Click(int row);
  virtual void lvw_loks_KeyDown(int key) = 0;
  virtual void cmd_add_lokset_Click(int kind) = 0;
  // In-place edit of row (1-based): column 0 renumbers the set (Try_Change_Setnummer) and refills
  // the list, column 1 renames it; either way Lokset_Edited follows. Nothing for a row without a set.
  void objLabelEdit_TextChanged(Integer col, Integer row, const std::string& old_text, const std::string& new_text);
  void objLabelEdit_EditEnd();
  // The program's rule for the set number typed over old_num; true when the set was renumbered.
  virtual bool Try_Change_Setnummer(Integer old_num, const std::string& new_text) = 0;

 protected:
  // columns: the list's column count; the caller lays out and captions the controls.
  Lokset_Window(QWidget* owner, int columns);
  // Binds the cell editor to the list; call once the columns are set.
  void Init_Label_Edit();

  // Makes the selected row's set current.
  virtual void Activate_Selected_Lokset() = 0;
  // What a click on a row does (default: Activate_Selected_Lokset).
  virtual void Row_Clicked(int row);
  virtual void Add_Lokset_Row(Integer setnummer) = 0;
  // After an in-place edit: the loco-set menu rebuilt and the project marked modified.
  virtual void Lokset_Edited() = 0;
  virtual void Apply_Texts() = 0;
  // The window became the active one: the next click on a row starts no edit.
  virtual void Form_Activate();
  // While the window unloads, before the cell editor is released.
  virtual void Form_Unload() {}
  // Row i (1-based) selected and scrolled into view, nothing else.
  void select_row(Integer i);
  // The row showing set nr, 0 without one.
  Integer Row_Of_Setnummer(Integer nr) const;

  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
};
