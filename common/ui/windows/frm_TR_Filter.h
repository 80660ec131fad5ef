#pragma once
// frm_TR_Filter: the six audio-filter stages of a TR sound decoder with their summed response.
// Live (Online, opened from a cab) every changed stage CV goes at once to the decoder through the
// carrier, page CV 31 = 13, CV 32 = 2 first; otherwise the values stay here until "In Projekt
// übernehmen" stores them as the project CVs 13*65536 + 513..536. Each opener keeps its own
// instance, so the stages survive closing the window.

#include <QMainWindow>
#include <QPointF>
#include <array>
#include <memory>
#include <string>

#include "common/platform/vb.h"
#include "common/project/Mod_Filter.h"
#include "common/project/cls_filter.h"
#include "common/ui/windows/filter_host.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QSlider;
class QWidget;

class frm_TR_Filter : public QMainWindow {
  Q_OBJECT
 public:
  explicit frm_TR_Filter(std::shared_ptr<filter_ui::Filter_Project> project, QWidget* parent = nullptr);
  ~frm_TR_Filter() override;

  // Set by the opener before the window is shown: True from a cab.
  Integer Online = vb::False;
  // Called by a cab right after it showed the window (only counts while Online).
  void Set_Fahrpult(filter_ui::Filter_Carrier* cab);
  // The cab is going: forget it.
  void Forget_Fahrpult(filter_ui::Filter_Carrier* cab);
  // The decoder may not hold what was sent (another locomotive, a link that went down): the next
  // change of a stage sends all its CVs.
  void Forget_Sent_CVs() { Filter_CVs.fill(256); }

  std::array<cls_filter, filter::kStages> Filterstufen;
  std::array<Integer, 24> Filter_CVs{};
  std::string Filterdatei;
  bool Werte_geaendert = false;

  std::array<QGroupBox*, 6> Frame_Gruppe{};
  std::array<QLabel*, 6> lab_Filtertyp{}, lab_fc_Slider{}, lab_fc{}, lab_qf_txt{}, lab_qf_wert{}, lab_gain_txt{},
      lab_gain_wert{};
  std::array<QComboBox*, 6> combo_Filtertyp{};
  std::array<QSlider*, 6> sli_fc{}, sli_qfactor{}, sli_gain{};
  QWidget* Pic1 = nullptr;
  std::array<QLabel*, 5> lab_ya{};
  std::array<QLabel*, 10> lab_frequ{};
  QAction *mnu_load = nullptr, *mnu_save = nullptr, *mnu_saveas = nullptr, *mnu_set_project = nullptr,
          *mnu_get_project = nullptr, *mnu_reset = nullptr, *mnu_hilfe_hilfe = nullptr;

  void Init_Filterstufen();
  void mnu_get_project_Click();
  void mnu_set_project_Click();
  void Reset_Filter();
  void Load_Filter_File();
  void Save_Filter_File(bool save_as);
  void Show_Help();
  // The 256 curve points of the active stages in a picture of width w and height h.
  std::array<QPointF, 256> Curve_Points(double w, double h) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Build_Group(int n);
  void Update_Filterstufe(int n);
  void Set_Filter_CV(int i, Integer value);
  void Enable_Filter_Inputs(int n);
  void Update_Grenzfrequenz(int n);
  void Update_QFaktor(int n);
  void Update_Gain(int n);
  void Type_Changed(int n);
  void Apply_Menu_Texts();
  bool live() const { return vb::IsTrue(Online); }

  std::shared_ptr<filter_ui::Filter_Project> project_;
  filter_ui::Filter_Carrier* Fahrpult = nullptr;
  bool Init_Aktiv = false;
  bool loaded_ = false;
  std::array<Integer, 6> Last_fc{};
  QMenu* mnu_settings = nullptr;
  QMenu* mnu_hilfe = nullptr;
};

// Paints the editor's response picture: the dotted grid and one smoothed curve through points.
void Paint_Filter_Curve(QPainter& p, int w, int h, const std::array<QPointF, 256>& points);
