#pragma once
// The sound-set editor on the samples tab: the set frame (set list, step and chuff counts, type),
// the steam editor Pic_Dampf with its H/M/L step buttons and switching times, the diesel editor
// Pic_Diesel with its step buttons, thresholds, factors and speed limit, the hidden wagon panel,
// the slot fields that list a button's samples, and the set menus with the set clipboard.
// WAV files dropped from the browser (text/uri-list) on a step button become its samples.
// Everything shown is read from the model each time; the controls keep no data of their own.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "common/platform/vb.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QWidget;

namespace sounddesk {

class Frm_Main;
class Samples_Page;
struct DiSet_Rec;

class Set_Editor : public QObject {
  Q_OBJECT
 public:
  Set_Editor(QWidget* page, Samples_Page* samples);
  ~Set_Editor() override;
  // Builds the editor on the main window's samples tab and gives the model's hooks their work.
  static Set_Editor* Attach(Frm_Main& main, Samples_Page* samples);

  // ---- frame ----
  void refresh_sets();
  void Show_Set_Controls(bool show);
  void Reset_Soundset_Listindex();
  void combo_sets_Click();
  void Akt_Anz_Stufen_Combo();
  void Akt_Soundablauf();
  void Show_Diesel_Slot();
  void Create_Set_Controls();
  void combo_anz_stufen_Click();
  void combo_slots_Click();
  void Apply_Captions();

  // ---- steam editor ----
  void cmd_a_Click(Integer index);
  void cmd_c_Click(Integer index);
  void cmd_d_Click(Integer index);
  // A drop on a steam button of level 0 (M), 1 (L) or 2 (H); false when the data carry no file.
  bool Steam_Drop(Integer level, Integer index, const QMimeData* data);
  void Show_Steam_Set();
  void Show_Step_Slots();

  // ---- set menus ----
  void mnu_cls_dampf_Click();
  void mnu_del_dampf_Click();
  void mnu_cls_diesel_Click();
  void mnu_test_Click(Integer kind);
  void mnu_umb_Click(Integer kind);
  void mnu_set_copy_Click();
  void mnu_set_paste_Click();

  // ---- diesel editor ----
  void Show_Diesel_Set();
  void com_diesel_Click(Integer index);
  void com_diesel_MouseDown(Integer index, QPoint at);
  bool com_diesel_OLEDragDrop(Integer index, const QMimeData* data);
  void com_wagen_Click(Integer index);
  bool com_wagen_OLEDragDrop(Integer index, const QMimeData* data);
  void combo_anz_stufen_LostFocus();
  void Combo_Typ_Click();
  // The project's redraw of the diesel editor: the type list shows the set's type (a list that
  // still shows another set's or project's type never overwrites it), then the set is shown.
  void Show_Diesel_Type();
  void Combo_Speedlimit_Click();
  void Combo_Speedlimit_Change();

  // Shows a pop-up menu until it closes; tests replace it to choose an entry.
  std::function<void(QMenu* menu, QPoint at)> Show_Popup;

  QLabel* lab_set = nullptr;
  QComboBox* combo_sets = nullptr;
  std::array<QLabel*, 3> Label4{};  // elements 1 and 2
  QComboBox* combo_anz_stufen = nullptr;
  QComboBox* combo_slots = nullptr;
  QComboBox* Combo_Typ = nullptr;
  QWidget* Picture1 = nullptr;
  QWidget* Pic_Dampf = nullptr;
  QWidget* Pic_Diesel = nullptr;
  QWidget* Picture2 = nullptr;
  QLabel* Lab_DaDiSamples = nullptr;
  QLabel* lab_ds = nullptr;
  std::array<QLineEdit*, 16> txt_dampfslots{};
  std::array<QPushButton*, 10> cmd_a{}, cmd_d{}, cmd_c{};
  std::array<QLineEdit*, 9> txt1{};
  std::array<QPushButton*, 63> com_diesel{};
  std::array<QLineEdit*, 19> Txt2{}, txt_gfakt{};
  std::array<QLabel*, 19> lab_gschwell{}, lab_gfakt{};
  QComboBox* Combo_Speedlimit = nullptr;
  std::array<QPushButton*, 4> com_wagen{};
  QMenu* mnu_pop_dampf = nullptr;
  QMenu* mnu_pop_diesel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build_Steam_Editor();
  void Build_Diesel_Editor();
  void Build_Menus();
  void Recolour_Times();
  // After a clear or a removal: memory display, set list and editor show it; the project changed.
  void Show_Changed_Set();
  void After_Set_Drop();
  // Plays a diesel entry's sample, or holds it until the preview playing now has ended.
  void Play_Step(const std::string& path);
  void Preview_Ended();
  Long Kind() const;  // Settyp of the current loco set, 2 without one

  QPointer<QWidget> page_;
  QPointer<Samples_Page> samples_;
  // A diesel entry's sample waits for the preview playing now; step clicks are ignored meanwhile.
  bool Step_Click_Busy() const { return !pending_path_.empty(); }
  std::string pending_path_;
};

}  // namespace sounddesk
