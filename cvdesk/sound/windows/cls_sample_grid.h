#pragma once
// cls_sample_grid: the presenter of the samples grid (MSFlexGrid1) of the main window's samples
// page. One row per listed sample of the current project (types 1..253, then 255): number, type,
// name, size, rate and width, the two event flags and whether the project uses it. It keeps the
// current row highlighted and tells the page when the row changes, sorts by a clicked header,
// renames a sample in place (txt_Grid), opens a sample's properties on a double click in the
// type column and shows the samples pop-up on a right click.
//
// Rows count as the grid they stand for does: row 0 is the header, data rows are 1..Rows(); the
// table's own rows are these minus one. Each data row keeps its sample number (Qt::UserRole of its
// first cell).

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "common/platform/vb.h"

class QLineEdit;
class QMenu;
class QTableWidget;
class QWidget;

class cls_sample_grid : public QObject {
  Q_OBJECT
 public:
  // What the presenter asks of the page it serves.
  struct Host {
    std::function<Integer()> GridSampleNr;
    std::function<void()> Update_Samples_Tab;
    std::function<void()> mnu_pop_fsounds_eig_Click;
  };
  explicit cls_sample_grid(Host host, QObject* parent = nullptr);
  ~cls_sample_grid() override;

  // Sets the grid up (8 columns, header row, widths, alignments) and makes the hidden in-place
  // editor in the grid's container, then writes the headers.
  void Init(QWidget* ParentForm, QTableWidget* FlexGridObj);
  // Writes the headers of columns 1 and 2 in the current language, unless they already are.
  void Redraw_Strings();
  // Refills the grid from the current project, keeping the sort and (when it still exists) the
  // current row.
  void Update_Samples();

  // Column of the last header sort, -1 when none; the sort kind 0 none, 1 ascending, 2 descending.
  Integer m_SortColumn = -1;
  Long Sort_Kind() const { return sort_kind_; }

  int Rows() const;
  int Row() const;
  int Col() const;
  // Makes row r (0 the header) current and runs the row change.
  void set_Row(int r);
  // The text of a cell; row 0 is the header.
  QString TextMatrix(int row, int col) const;
  QLineEdit* txt_Grid() const;
  QTableWidget* SampleListe() const;

  // The grid's events, also for tests that drive them directly.
  void Header_Sort(int col);
  // A character typed in the grid (code as the key's character; typed its text).
  void Begin_Edit(int code, const QString& typed);
  void Double_Click();
  void Right_Click(int table_row, int col, const QPoint& global);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Row_Changed();
  void Highlight();
  void Sort_Rows(int col, Long kind);
  QString Marker(int col) const;
  void Editor_Key(int key);

  Host host_;
  QPointer<QTableWidget> grid_;
  QPointer<QWidget> parent_;
  QPointer<QLineEdit> txt_grid_;
  Long sort_kind_ = 0;
  bool refreshing_ = false;
  bool header_written_ = false;
  Integer header_lang_ = 0;
  int edited_col_ = 0;
  int col_ = 0;  // the current column while no data row is current
};
