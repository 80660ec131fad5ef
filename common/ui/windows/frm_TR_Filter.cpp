/*
 * Edits a chain of biquad filter stages, with one group per stage holding a type list and three 0
 * to 255 sliders, and draws their combined response. Every control change ends in
 * Update_Filterstufe, which recomputes the stage and repaints Pic1 from Curve_Points. When live
 * with a cab it also selects the CV page and sends the stage's four CVs, and Filter_CVs remembers
 * what went out. Init_Filterstufen runs on the first showing after construction or a close. The
 * menus copy the stages to and from the project's CVs, four per stage, or a .flt file, and
 * Werte_geaendert tracks edits not yet taken into the project.
 */
#include "common/ui/windows/frm_TR_Filter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <cmath>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_file.h"
#include "common/platform/ticks.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/filter_file.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/frm_TR_Filter_hilfe.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/qt_text.h"

namespace {

// Group layout in twips; a group's top is the previous one's top + height + 100.
constexpr int kGroupLeft = 120, kGroupTop = 120, kGroupWidth = 9300, kGroupHeight = 900, kGroupGap = 100;
constexpr int kPicLeft = 600, kPicWidth = 8820, kPicHeight = 3000;
// 120 + 6 × (900 + 100) + 100 = 6220 twips, so the picture sits under six group slots.
constexpr int kPicTop = kGroupTop + 6 * (kGroupHeight + kGroupGap) + 100;

// The curve's picture: paints from the editor's stages.
class Filter_Picture : public QWidget {
 public:
  explicit Filter_Picture(frm_TR_Filter* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The points are worked out anew for the current size on each paint, so a resize or a stage
    // change needs only an update().
    Paint_Filter_Curve(p, width(), height(), editor_->Curve_Points(width(), height()));
  }

 private:
  frm_TR_Filter* editor_;
};

using ui::q;

// Uses the locale's decimal separator, with up to 12 significant digits.
QString number_text(double v) { return QLocale().toString(v, 'g', 12); }

// Keeps the trailing separator: "C:\flt\a.flt" gives "C:\flt\", and a bare name gives an empty
// string.
std::string folder_of(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

void Paint_Filter_Curve(QPainter& p, int w, int h, const std::array<QPointF, 256>& points) {
  // The dotted grid is drawn without antialiasing so each dot lands on one pixel. It has eight
  // vertical lines at the ninths of the width and three horizontal ones at the quarters of the
  // height, with a dot every 5 pixels. The curve then goes over it, antialiased and 2 pixels wide.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  for (int i = 1; i <= 8; ++i) {
    const int x = static_cast<int>(w * i / 9);
    for (int y = 0; y <= h; y += 5) p.drawPoint(x, y);
  }
  for (int k = 1; k <= 3; ++k) {
    const int y = h * k / 4;
    for (int x = 0; x <= w; x += 5) p.drawPoint(x, y);
  }
  // A cardinal spline with tension 0.5 through the points, as cubic Bézier segments.
  constexpr double kTension = 0.5 / 3.0;
  QPainterPath path(points[0]);
  // Each segment runs from p1 to p2 with control points p1 + (p2 − p0)/6 and p2 − (p3 − p1)/6. At
  // either end, the missing neighbour is replaced by the end point itself.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const QPointF& p0 = points[i == 0 ? 0 : i - 1];
    const QPointF& p1 = points[i];
    const QPointF& p2 = points[i + 1];
    const QPointF& p3 = points[i + 2 < points.size() ? i + 2 : i + 1];
    path.cubicTo(p1 + (p2 - p0) * kTension, p2 - (p3 - p1) * kTension, p2);
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(0, 0, 0, 255), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

frm_TR_Filter::frm_TR_Filter(std::shared_ptr<filter_ui::Filter_Project> project, QWidget* parent)
    : QMainWindow(parent), project_(std::move(project)) {
  setObjectName("frm_TR_Filter");
  // Each stage takes the project's Exact_Half setting before any coefficients are computed.
  for (cls_filter& st : Filterstufen) st.Exact_Half = project_->Exact_Half();
  auto* body = new QWidget(this);
  setCentralWidget(body);
  mnu_settings = menuBar()->addMenu(QString());
  mnu_settings->setObjectName("mnu_settings");
  // Adds an action without text, which Apply_Menu_Texts fills in later; its handler runs guarded.
  auto add = [this](QMenu* m, const char* name, auto handler) {
    QAction* a = m->addAction(QString());
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, ui::guarded([handler](bool) { handler(); }));
    return a;
  };
  mnu_load = add(mnu_settings, "mnu_load", [this] { Load_Filter_File(); });
  mnu_save = add(mnu_settings, "mnu_save", [this] { Save_Filter_File(false); });
  mnu_saveas = add(mnu_settings, "mnu_saveas", [this] { Save_Filter_File(true); });
  mnu_settings->addSeparator();
  mnu_set_project = add(mnu_settings, "mnu_set_project", [this] { mnu_set_project_Click(); });
  mnu_get_project = add(mnu_settings, "mnu_get_project", [this] { mnu_get_project_Click(); });
  mnu_settings->addSeparator();
  mnu_reset = add(mnu_settings, "mnu_reset", [this] { Reset_Filter(); });
  mnu_hilfe = menuBar()->addMenu(QString());
  mnu_hilfe->setObjectName("mnu_hilfe");
  mnu_hilfe_hilfe = add(mnu_hilfe, "mnu_hilfe_hilfe", [this] { Show_Help(); });

  for (int n = 0; n < filter::kStages; ++n) Build_Group(n);
  Pic1 = new Filter_Picture(this, body);
  Pic1->setObjectName("Pic1");
  ui::place_twips(Pic1, kPicLeft, kPicTop, kPicWidth, kPicHeight);
  // The scale labels are 240 twips tall, each centred on its quarter line. Label 2's top is 6220 +
  // 1500 − 120 = 7600, so its centre is 7720, the picture's middle, where Curve_Points puts a sum
  // of 0.
  const char* ya[5] = {"+24", "+12", "0", "-12", "-24"};
  for (int i = 0; i < 5; ++i) {
    lab_ya[i] = ui::make_twips<QLabel>(body, QString("lab_ya_%1").arg(i), 60, kPicTop + kPicHeight * i / 4 - 120, 500, 240);
    lab_ya[i]->setText(ya[i]);
    lab_ya[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // Frequency marks sit at the ninths of the width, labelled floor(44100 × 2^(k − 10)): 43 at k =
  // 0, 11025 at k = 8 and 22050 at k = 9. This is the same 2^−10 to 2^−1 span that Curve_Points
  // walks, times 44100.
  for (int k = 0; k < 10; ++k) {
    // The last label ends at its mark, inside the window's right edge.
    const int mark = kPicLeft + kPicWidth * k / 9;
    const int left = k == 9 ? mark - 700 : mark - 240;
    lab_frequ[k] = ui::make_twips<QLabel>(body, QString("lab_frequ_%1").arg(k), left, kPicTop + kPicHeight + 30, 700, 240);
    lab_frequ[k]->setText(QString::number(static_cast<long>(std::floor(44100.0 * std::pow(2.0, k - 10)))));
    if (k == 9) lab_frequ[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  body->setMinimumSize(twips::to_px(kGroupLeft + kGroupWidth + 120), twips::to_px(kPicTop + kPicHeight + 360));
  adjustSize();
  // 256 is outside every slider's 0 to 255, so no CV counts as sent and no frequency as shown yet.
  Filter_CVs.fill(256);
  Last_fc.fill(256);
  // Filters the window and every child that exists now, so Ctrl+S and Ctrl+L work wherever the
  // focus is; widgets created later are not covered.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frm_TR_Filter::~frm_TR_Filter() = default;

void frm_TR_Filter::Build_Group(int n) {
  QWidget* body = centralWidget();
  auto* f = new QGroupBox(body);
  f->setObjectName(QString("Frame_Gruppe_%1").arg(n));
  // Groups stack down from kGroupTop, and the controls inside are placed in twips relative to the
  // group box.
  ui::place_twips(f, kGroupLeft, kGroupTop + n * (kGroupHeight + kGroupGap), kGroupWidth, kGroupHeight);
  Frame_Gruppe[n] = f;
  auto label = [&](const char* name, int l, int t, int w) {
    return ui::make_twips<QLabel>(f, QString("%1_%2").arg(name).arg(n), l, t, w, 255);
  };
  auto slider = [&](const char* name, int l) {
    auto* s = ui::make_twips<QSlider>(f, QString("%1_%2").arg(name).arg(n), l, 500, 1500, 300);
    s->setOrientation(Qt::Horizontal);
    s->setRange(0, 255);
    return s;
  };
  lab_Filtertyp[n] = label("lab_Filtertyp", 120, 255, 2000);
  combo_Filtertyp[n] = ui::make_twips<QComboBox>(f, QString("combo_Filtertyp_%1").arg(n), 120, 500, 2000, 315);
  lab_fc_Slider[n] = label("lab_fc_Slider", 2300, 255, 2400);
  sli_fc[n] = slider("sli_fc", 2300);
  lab_fc[n] = label("lab_fc", 3850, 520, 900);
  lab_qf_txt[n] = label("lab_qf_txt", 4850, 255, 1900);
  sli_qfactor[n] = slider("sli_qfactor", 4850);
  lab_qf_wert[n] = label("lab_qf_wert", 6400, 520, 500);
  lab_gain_txt[n] = label("lab_gain_txt", 7000, 255, 2250);
  sli_gain[n] = slider("sli_gain", 7000);
  lab_gain_wert[n] = label("lab_gain_wert", 8550, 520, 650);
  // activated also fires when the user picks the item already shown, so choosing the same type
  // again reapplies it. A change made by the user calls Type_Changed through both signals.
  connect(combo_Filtertyp[n], &QComboBox::currentIndexChanged, this, ui::guarded([this, n](int) { Type_Changed(n); }));
  connect(combo_Filtertyp[n], &QComboBox::activated, this, ui::guarded([this, n](int) { Type_Changed(n); }));
  connect(sli_fc[n], &QSlider::valueChanged, this, ui::guarded([this, n](int) { Update_Grenzfrequenz(n); }));
  connect(sli_qfactor[n], &QSlider::valueChanged, this, ui::guarded([this, n](int) { Update_QFaktor(n); }));
  connect(sli_gain[n], &QSlider::valueChanged, this, ui::guarded([this, n](int) { Update_Gain(n); }));
  // The thumb's last position lets pending events run, so a long drag keeps the window alive.
  connect(sli_fc[n], &QSlider::sliderReleased, this, [] { ticks::do_events(); });
}

void frm_TR_Filter::Apply_Menu_Texts() {
  mnu_settings->setTitle(q(Txt(329)));
  mnu_load->setText(q(Txt(47)));
  mnu_save->setText(q(Txt(48)));
  mnu_saveas->setText(q(Txt(49)));
  mnu_set_project->setText(q(OwnText("filter_set_project")));
  mnu_get_project->setText(q(OwnText("filter_get_project")));
  mnu_reset->setText(q(Txt(330)));
  mnu_hilfe->setTitle(q(Txt(201)));
  mnu_hilfe_hilfe->setText(q(Txt(201)));
}

void frm_TR_Filter::Init_Filterstufen() {
  // While Init_Aktiv is set, the handlers the setters trigger update labels and enabled states but
  // neither recompute nor send stages. Last_fc is forgotten so that every frequency label is
  // rewritten.
  Init_Aktiv = true;
  Apply_Menu_Texts();
  Last_fc.fill(256);
  setWindowTitle(q(Txt(322)));
  for (int n = 0; n < filter::kStages; ++n) {
    Frame_Gruppe[n]->setTitle(q(Txt(323) + " " + std::to_string(n + 1)));
    lab_Filtertyp[n]->setText(q(Txt(324)));
    lab_fc_Slider[n]->setText(q(Txt(325)));
    lab_qf_txt[n]->setText(q(Txt(326)));
    lab_gain_txt[n]->setText(q(Txt(327)));
    QComboBox* c = combo_Filtertyp[n];
    c->blockSignals(true);
    // The list is rebuilt with signals blocked and left with no selection, so the setCurrentIndex
    // below always counts as a change.
    c->clear();
    for (Integer i = 0; i < Filterstufen[n].Anz_Filter(); ++i) c->addItem(q(Filterstufen[n].Filter_Name(i)));
    c->setCurrentIndex(-1);
    c->blockSignals(false);
    const cls_filter& st = Filterstufen[n];
    const int type = st.Filtertyp_Index(), fc = st.Grenzfrequenz_CV(), qf = st.QFaktor_CV(), g = st.Gain_CV();
    c->setCurrentIndex(type);
    // Set each slider so that its handler runs even when it already shows the value.
    for (auto [s, v] : {std::pair{sli_fc[n], fc}, {sli_qfactor[n], qf}, {sli_gain[n], g}}) {
      s->blockSignals(true);
      // Example: for v = 0 the slider is first set to 1 quietly, then to 0, which emits
      // valueChanged.
      s->setValue(v == 0 ? 1 : 0);
      s->blockSignals(false);
      s->setValue(v);
    }
    Enable_Filter_Inputs(n);
  }
  Pic1->update();
  // Cleared after the controls are set, so the first real change sends all four CVs of its stage.
  Filter_CVs.fill(256);
  Init_Aktiv = false;
  // Offline, a project with any stage type CV of 1 or more is loaded into the controls at once.
  if (!live()) {
    bool any = false;
    for (int n = 0; n < filter::kStages; ++n)
      if (project_->Wert(filter::kFirstProjectCV + 4 * n) >= 1) any = true;
    if (any) mnu_get_project_Click();
  }
  // Setting the controls is no user edit, so nothing is pending for the project.
  Werte_geaendert = false;
}

void frm_TR_Filter::Set_Fahrpult(filter_ui::Filter_Carrier* cab) {
  // Ignored when not live; a cab that is taken has its CV page reset.
  if (!live()) return;
  Fahrpult = cab;
  if (Fahrpult) Fahrpult->FP_Reset_CV_Page();
}

void frm_TR_Filter::Forget_Fahrpult(filter_ui::Filter_Carrier* cab) {
  // Only the cab held now is dropped, so forgetting a different one has no effect.
  if (Fahrpult == cab) Fahrpult = nullptr;
}

void frm_TR_Filter::Type_Changed(int n) {
  Update_Filterstufe(n);
  Enable_Filter_Inputs(n);
}

void frm_TR_Filter::Update_Filterstufe(int n) {
  if (Init_Aktiv) return;
  // The combo index is mapped to the type CV, and the slider values to the quantities calcBiquad
  // takes.
  const Integer type = Filtertyp_Index_2_CV(static_cast<Integer>(combo_Filtertyp[n]->currentIndex()));
  const int f = sli_fc[n]->value(), qf = sli_qfactor[n]->value(), g = sli_gain[n]->value();
  Filterstufen[n].calcBiquad(type, Grenzfrequenz_CV_2_fc(f), QFaktor_CV_2_float(qf), Gain_CV_2_float(g));
  Pic1->update();
  Werte_geaendert = true;
  if (live() && Fahrpult) {
    // The page goes out first, then the stage's four CVs at offsets 4n to 4n + 3; stage 2 uses
    // kFirstStageCV + 8 to + 11.
    Fahrpult->FP_Send_CV_Page(filter::kPageHigh, filter::kPageLow);
    Set_Filter_CV(4 * n, type);
    Set_Filter_CV(4 * n + 1, static_cast<Integer>(f));
    Set_Filter_CV(4 * n + 2, static_cast<Integer>(qf));
    Set_Filter_CV(4 * n + 3, static_cast<Integer>(g));
  }
}

void frm_TR_Filter::Set_Filter_CV(int i, Integer value) {
  // Unchanged values are not sent again. Offline or without a cab, the value is only recorded.
  if (Filter_CVs[i] == value) return;
  // A write the carrier could not queue is not remembered as sent, so it goes out later.
  if (live() && Fahrpult && !Fahrpult->FP_Send_CV(filter::kFirstStageCV + i, value)) return;
  Filter_CVs[i] = value;
}

void frm_TR_Filter::Enable_Filter_Inputs(int n) {
  const Long code = Filterstufen[n].BQType;
  // Gain is enabled only for type codes 4, 5 and 7. Code 0 also disables the frequency and Q
  // inputs.
  const bool gain = code == 4 || code == 5 || code == 7;
  const bool on = code != 0;
  for (QWidget* w : {static_cast<QWidget*>(sli_gain[n]), static_cast<QWidget*>(lab_gain_txt[n]),
                     static_cast<QWidget*>(lab_gain_wert[n])})
    w->setEnabled(gain);
  for (QWidget* w : {static_cast<QWidget*>(sli_fc[n]), static_cast<QWidget*>(lab_fc_Slider[n]),
                     static_cast<QWidget*>(lab_fc[n]), static_cast<QWidget*>(sli_qfactor[n]),
                     static_cast<QWidget*>(lab_qf_txt[n]), static_cast<QWidget*>(lab_qf_wert[n])})
    w->setEnabled(on);
}

void frm_TR_Filter::Update_Grenzfrequenz(int n) {
  const int v = sli_fc[n]->value();
  // A repeated value returns early, leaving the label and the stage as they were. Setting Last_fc
  // to 256 forces the next value through.
  if (v == Last_fc[n]) return;
  Last_fc[n] = static_cast<Integer>(v);
  lab_fc[n]->setText(QString::number(Grenzfrequenz_CV_2_Hz(v)) + " Hz");
  Update_Filterstufe(n);
}

void frm_TR_Filter::Update_QFaktor(int n) {
  // Cut to two decimals by floor: 1.237 shows 1.23.
  lab_qf_wert[n]->setText(number_text(std::floor(100.0 * QFaktor_CV_2_float(sli_qfactor[n]->value())) / 100.0));
  Update_Filterstufe(n);
}

void frm_TR_Filter::Update_Gain(int n) {
  // Cut to one decimal by floor, which rounds negatives downward too: −3.25 shows −3.3.
  lab_gain_wert[n]->setText(number_text(std::floor(10.0 * Gain_CV_2_float(sli_gain[n]->value())) / 10.0));
  Update_Filterstufe(n);
}

void frm_TR_Filter::mnu_get_project_Click() {
  // Each control is set to the project's value, and a change fires its usual handler; pending
  // events run between the steps. Afterwards the editor matches the project, so Werte_geaendert is
  // cleared.
  for (int n = 0; n < filter::kStages; ++n) {
    const Long cv = filter::kFirstProjectCV + 4 * n;
    combo_Filtertyp[n]->setCurrentIndex(Filtertyp_CV_2_Index(project_->Wert(cv)));
    ticks::do_events();
    sli_fc[n]->setValue(project_->Wert(cv + 1));
    ticks::do_events();
    sli_qfactor[n]->setValue(project_->Wert(cv + 2));
    ticks::do_events();
    sli_gain[n]->setValue(project_->Wert(cv + 3));
    ticks::do_events();
  }
  Werte_geaendert = false;
}

void frm_TR_Filter::mnu_set_project_Click() {
  // Nothing is written unless the project accepts filter values. Each CV goes in with undo, and
  // the CV list is redrawn once after all stages.
  if (!project_->Can_Take_Filter()) return;
  for (int n = 0; n < filter::kStages; ++n) {
    const Long cv = filter::kFirstProjectCV + 4 * n;
    const cls_filter& st = Filterstufen[n];
    project_->SetCVWithUndo(cv, st.Filtertyp_CV());
    project_->SetCVWithUndo(cv + 1, st.Grenzfrequenz_CV());
    project_->SetCVWithUndo(cv + 2, st.QFaktor_CV());
    project_->SetCVWithUndo(cv + 3, st.Gain_CV());
  }
  project_->Redraw_CV_List();
  project_->Set_Modified(true);
  Werte_geaendert = false;
}

void frm_TR_Filter::Reset_Filter() {
  // Forgetting the sent type CVs first makes every stage send its type again, even when it already
  // was type 0.
  for (int n = 0; n < filter::kStages; ++n) Filter_CVs[4 * n] = 256;
  for (int n = 0; n < filter::kStages; ++n) {
    // Index 0 already shown would emit no change, so the handler is called directly.
    if (combo_Filtertyp[n]->currentIndex() == 0) Type_Changed(n);
    else combo_Filtertyp[n]->setCurrentIndex(0);
    ticks::do_events();
  }
  Filter_CVs.fill(256);
  // With no file name, the next Save asks for one.
  Filterdatei.clear();
}

void frm_TR_Filter::Load_Filter_File() {
  // Folder precedence: the standard filter folder, then the last one used, then Filter_Path.
  std::string folder = project_->Filter_Path();
  if (!project_->LastFilterdir().empty()) folder = project_->LastFilterdir();
  if (!project_->StdFilterdir().empty()) folder = project_->StdFilterdir();
  ui::FileRequest req{Txt(47), folder, "", "flt", "Filter (*.flt)|*.flt"};
  const auto path = common_ctx().dialogs().open_file(req);
  if (!path || path->empty()) return;
  const auto text = safe_file::read_all(*path);
  if (!text) {
    // The stages stay as they were, and so does the file the editor last knew.
    common_ctx().dialogs().message(OwnText("filter_file_unreadable") + "\n" + *path, OwnText("title_error"),
                                   ui::MsgIcon::Exclamation);
    return;
  }
  Filterdatei = *path;
  project_->set_LastFilterdir(folder_of(*path));
  Last_fc.fill(256);
  // Each setting goes through its control, so labels, stage and sending follow as for a user edit.
  for (const auto& s : filter::Read_Settings(*text)) {
    const int n = s.stage;
    switch (s.what) {
      case filter::Setting::What::Type: combo_Filtertyp[n]->setCurrentIndex(s.value); break;
      case filter::Setting::What::Fc:
        // A frequency already on the slider is applied again (Last_fc was forgotten).
        if (sli_fc[n]->value() == s.value) Update_Grenzfrequenz(n);
        else sli_fc[n]->setValue(s.value);
        break;
      case filter::Setting::What::Q: sli_qfactor[n]->setValue(s.value); break;
      case filter::Setting::What::Gain: sli_gain[n]->setValue(s.value); break;
    }
    ticks::do_events();
  }
}

void frm_TR_Filter::Save_Filter_File(bool save_as) {
  auto& dialogs = common_ctx().dialogs();
  std::string target = Filterdatei;
  // Without a known file, Save behaves as Save As.
  if (target.empty()) save_as = true;
  if (save_as) {
    std::string folder = project_->Desktop_Path();
    if (!project_->LastFilterdir().empty()) folder = project_->LastFilterdir();
    if (!project_->StdFilterdir().empty()) folder = project_->StdFilterdir();
    ui::FileRequest req{Txt(49), folder, "", "flt", "Filter (*.flt)|*.flt"};
    const auto path = dialogs.save_file(req);
    if (!path || path->empty()) return;
    target = *path;
    Filterdatei = target;
    project_->set_LastFilterdir(folder_of(target));
    // An existing, readable target is replaced only after the user answers Yes.
    if (safe_file::read_all(target) &&
        dialogs.message(OwnText("filter_overwrite_question"), OwnText("title_attention"), ui::MsgIcon::Exclamation,
                        ui::MsgButtons::YesNo) != ui::MsgResult::Yes)
      return;
  }
  // The old file goes only when the new one is complete.
  const auto failure = safe_file::write_file(target, filter::Write_Stages(Filterstufen));
  if (failure != safe_file::Failure::None)
    dialogs.message(OwnText("filter_save_failed") + "\n" + target + "\n" + Write_Failure_Text(failure) + "\n" +
                        OwnText("save_previous_kept"),
                    OwnText("title_error"), ui::MsgIcon::Critical);
}

void frm_TR_Filter::Show_Help() { Show_TR_Filter_Help(this); }

std::array<QPointF, 256> frm_TR_Filter::Curve_Points(double w, double h) const {
  std::array<QPointF, 256> pts;
  for (int k = 0; k <= 255; ++k) {
    // k = 0 gives 2^−10 and k = 255 gives 2^−1, evenly spaced in log frequency across the width.
    const Single f = std::pow(2.0f, 9.0f * static_cast<Single>(k) / 255.0f - 10.0f);
    // Stages of BQType 0 add nothing to the sum.
    Single s = 0;
    for (const cls_filter& st : Filterstufen)
      if (st.BQType > 0) s += st.calcMagdB(f);
    // The sum s maps to y = h/2 − h/2 × s, so 0 lies on the middle line and 1 on the top edge.
    pts[k] = QPointF(w * k / 255.0, h / 2.0 - h / 2.0 * s);
  }
  return pts;
}

bool frm_TR_Filter::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Only Shift, Control and Alt count, so Ctrl with the keypad flag still matches, while
    // Ctrl+Shift+S does not.
    const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && (k->key() == Qt::Key_S || k->key() == Qt::Key_L)) {
      const bool save = k->key() == Qt::Key_S;
      ui::run_guarded([&] { save ? Save_Filter_File(false) : Load_Filter_File(); });
      // Handled keys are consumed, and everything else goes on to the base class.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void frm_TR_Filter::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only the first showing after construction or a close initialises the editor.
  if (loaded_) return;
  loaded_ = true;
  ui::run_guarded([this] { Init_Filterstufen(); });
}

void frm_TR_Filter::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Each time the window becomes active again while live with a cab, the cab's CV page is reset.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && live() && Fahrpult)
    ui::run_guarded([this] { Fahrpult->FP_Reset_CV_Page(); });
}

void frm_TR_Filter::closeEvent(QCloseEvent* e) {
  ui::run_guarded([this] {
    // Live, the cab goes back to its standard CV page. Offline, edits not yet in the project are
    // offered for taking over.
    if (live()) {
      if (Fahrpult) Fahrpult->FP_Std_CV_Page();
    } else if (Werte_geaendert) {
      if (common_ctx().dialogs().message(OwnText("filter_take_question"), OwnText("title_question"),
                                         ui::MsgIcon::Question, ui::MsgButtons::YesNo) == ui::MsgResult::Yes)
        mnu_set_project_Click();
    }
  });
  // So the next showing runs Init_Filterstufen again.
  loaded_ = false;
  e->accept();
}
