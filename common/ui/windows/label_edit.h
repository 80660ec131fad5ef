#pragma once
// In-place editors: one single-line edit box per editor, laid over a text where it is shown, with
// the text selected. LabelEdit edits a cell of the first two columns of a list view (a second left
// click on the same cell of the selected row starts it), LabelEditUC a cell of the columns switched
// on with Activate_Col (a right click starts it), LabelEditLab a label's caption and LabelEditCB a
// button's caption (the owner calls MouseClick).
// An editor never writes the new text itself: Enter or the box losing the focus ends the edit (no
// key cancels), TextChanged follows when the text differs from the old one (case-sensitive), then
// EditEnd; the owner updates its control and its data. EditAktiv is still true while the owner
// handles both. The box, named "txtLabelEdit_" and the bound control's name, stays on the window.

#include <QObject>
#include <QPointer>
#include <array>
#include <string>

#include "common/platform/vb.h"
#include "common/ui/label_edit_cells.h"

class QFont;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QTreeWidget;
class QWidget;

// What the four editors share: the box, the old text and the end of an edit.
class Label_Edit_Box : public QObject {
  Q_OBJECT
 public:
  ~Label_Edit_Box() override;

  bool EditAktiv() const { return EditAktiv_; }
  // Ends the edit in progress; does nothing when none is.
  void SetText();

 signals:
  void EditEnd();

 protected:
  Label_Edit_Box() = default;
  // Creates the hidden box in the container, with the font and the highlight colour as its text
  // colour.
  void create_box(QWidget* container, const QString& name, const QFont& font);
  // Lays the box over the text (twips in the box's container), puts the old text into it selected,
  // shows it and gives it the focus.
  void start(const std::string& old_text, const label_edit::Rect& where);
  // The rectangle of a control in the box's container, in twips.
  label_edit::Rect in_box_container(const QWidget* control) const;
  QWidget* box_container() const;

  virtual void raise_changed(const std::string& old_text, const std::string& new_text) = 0;
  // After EditEnd, before EditAktiv clears.
  virtual void ended() {}

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QLineEdit> box_;
  std::string old_text_;
  bool EditAktiv_ = false;
  bool ending_ = false;
};

// The two list-view editors: the bound list, the edited column and row.
class List_Cell_Edit : public Label_Edit_Box {
  Q_OBJECT
 signals:
  // ColIndex: sub-item index of the edited column; LineIndex: the row, from 1.
  void TextChanged(Integer ColIndex, Integer LineIndex, const std::string& OldText, const std::string& NewText);

 protected:
  void bind(QWidget* ctlForm, QTreeWidget* ctlListView);
  // Rows and columns of the list as the cell search needs them.
  label_edit::List_Layout layout() const;
  // The list's selected row, from 1; 0 when none.
  Integer selected_row() const;
  // Opens the box over the cell of the selected row and the remembered column.
  void start_cell(bool clamp_left);

  void raise_changed(const std::string& old_text, const std::string& new_text) override;
  void ended() override { row_ = 0; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A mouse button was released over the list's rows (position relative to them).
  virtual void released(const QMouseEvent& e) = 0;

  QPointer<QTreeWidget> lvw_;
  Integer col_ = 0;
  Integer row_ = 0;
};

// Cells of the first two columns of a list view on a window.
class LabelEdit : public List_Cell_Edit {
  Q_OBJECT
 public:
  // Binds the list view and creates the edit box in its container on the window.
  void Init(QWidget* ctlForm, QTreeWidget* ctlListView);
  // Forgets the armed cell.
  void Reset_LastZeile() { row_ = 0; }

 protected:
  void released(const QMouseEvent& e) override;
};

// Cells of the switched-on columns of a list view inside a user control.
class LabelEditUC : public List_Cell_Edit {
  Q_OBJECT
 public:
  // Binds the list view and creates the edit box in the user control (the list's container).
  void Init(QWidget* ctlControls, QTreeWidget* ctlListView);
  // Lets the column of the number 1 to 16 (sub-item index number - 1) be edited; another number
  // is the caller's error (std::out_of_range).
  void Activate_Col(Integer n);

 protected:
  void released(const QMouseEvent& e) override;

 private:
  std::array<bool, 16> active_{};
};

// The caption editors: the bound control and the index given to MouseClick.
class Caption_Edit : public Label_Edit_Box {
  Q_OBJECT
 signals:
  void TextChanged(Integer Index, const std::string& OldText, const std::string& NewText);

 protected:
  // Starts editing the control's caption; an edit still open is ended first.
  void click(QWidget* control, Integer Index);
  void raise_changed(const std::string& old_text, const std::string& new_text) override;

 private:
  Integer index_ = 0;
};

// The caption of a label (one editor serves a whole label array).
class LabelEditLab : public Caption_Edit {
  Q_OBJECT
 public:
  // Creates the edit box in the label's container on the window.
  void Init(QWidget* ctlForm, QLabel* ctlLabel);
  void MouseClick(QLabel* ctlLabel, Integer Index);
};

// The caption of a button (one editor serves a whole button array); the caption is read as
// ui::caption reads it.
class LabelEditCB : public Caption_Edit {
  Q_OBJECT
 public:
  // Creates the edit box in cont, named after the button's caption at this time.
  void Init(QWidget* ctlForm, QWidget* button, QWidget* cont);
  void MouseClick(QWidget* button, Integer Index) { click(button, Index); }
};
