#pragma once
// The speed-threshold page of the main window (page 5): the set selector, and per step of the
// shown steam or diesel set a row of label, slider and text. The rows keep non-decreasing order:
// moving one pushes its neighbours (hidden rows of an earlier, longer set too), and every row that
// moves writes its threshold. Rows and scale labels are made on first need and then only hidden.

#include <QObject>
#include <QPointer>
#include <vector>

#include "common/platform/vb.h"

class Frm_Main;
class Band_Slider;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

class Thresholds_Page : public QObject {
  Q_OBJECT
 public:
  explicit Thresholds_Page(Frm_Main& w);

  // Refills the selector from the loco set and CVs 345 and 835, then builds the page.
  void FillSoundSequenceList();
  void Com_Soundablauf_Click();
  // Builds the rows of the set now shown (AktSoundablauf).
  void LoadThresholdPage();
  // The row-change rule of a steam (diesel false) or diesel row.
  void Sli_Schwell_Change(bool diesel, int row);
  void VScr_Stufen_Scroll();

 private:
  struct Column {
    bool diesel = false;
    QGroupBox* frame = nullptr;
    std::vector<QLabel*> label;
    std::vector<Band_Slider*> slider;
    std::vector<QLineEdit*> text;
    std::vector<QLabel*> scale;        // Lab_FS_Da or Lab_Wert
    std::vector<QLabel*> speed_scale;  // Lab_FS (diesel only)
    QLabel* scale_heading = nullptr;   // Lab_Fahrst_Dampf or Lab_Wert2
    QLabel* speed_heading = nullptr;   // Lab_Fahrst
  };
  Column& column(bool diesel) { return diesel ? diesel_ : steam_; }
  void take_column(Column& c, bool diesel);
  void make_row(Column& c, int i);
  void connect_row(Column& c, int i);
  void hide_rows(Column& c);
  void show_rows(Column& c, int count);
  void show_single_row(Column& c);
  void lay_out_scale(Column& c, int last_row);
  Integer threshold(const Column& c, int i) const;

  QPointer<Frm_Main> w_;
  QComboBox* Com_Soundablauf = nullptr;
  QLabel* Lab_Setumschaltung = nullptr;
  QScrollBar* VScr_Stufen = nullptr;
  Column steam_, diesel_;
};
