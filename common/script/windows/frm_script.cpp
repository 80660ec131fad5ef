/*
 * The script editor window shows the model's working copy of a script as a scrolling column of
 * rows. Each row holds a command list, up to four parameter lists with captions, a number label
 * and an optional info box. After the last state comes one empty row for appending. Row widgets
 * are made on demand, and when the script shrinks they are only hidden. The info panel switches
 * between two-line and single-line rows and sets where the command column starts. Arrange places
 * row 0 and the fixed controls on each resize; the single-shot tmr_redraw_ lays out all rows 200
 * ms later. The model's Busy flag defers any close asked for during work, and Finish_Busy then
 * carries it out.
 */
#include "common/script/windows/frm_script.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <algorithm>

#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/mod_scripts.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/script/windows/sim_controls.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"

namespace {

namespace geo = script_geometry;

// Designed tops (twips) of row 0's controls; row r lies r x Row_Pitch lower.
constexpr Long kCaptionTop = 240;
// Command and parameter lists of row 0.
constexpr Long kScriptListTop = 480;
// Number label of row 0, and the info box in single-line mode.
constexpr Long kNumberTop = 525;
constexpr Long kListHeight = 315;
constexpr Long kLabelHeight = 255;
// Single-line rows are closer than a list is high: the lists take the row's height there.
Long list_height(Long row_pitch) { return std::min(kListHeight, row_pitch); }
// The info box of a state without an info text shows this; a click empties it for typing.
const QString kInfoPlaceholder = QStringLiteral("Info");

// indexed("lab_nr", 3) gives "lab_nr(3)".
QString indexed(const char* name, Long i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

Long px_twips(int px) { return twips::from_px(px); }

const char* const kParamLists[] = {"combo_Param1", "combo_Param2", "combo_Param3", "combo_Param4"};
const char* const kParamLabels[] = {"lab_Param1", "lab_Param2", "lab_Param3", "lab_Param4"};

// Copies the entry texts, so Find_Item can match typed text against them.
std::vector<std::string> items_of(const QComboBox* list) {
  std::vector<std::string> v;
  for (int i = 0; i < list->count(); ++i) v.push_back(list->itemText(i).toStdString());
  return v;
}

// A caption longer than its column (some translations are) is set a little smaller rather than cut.
void fit_caption(QLabel* label) {
  // Starts from the parent's font each time, so a caption shrunk before grows back when its column
  // widens.
  QFont f = label->parentWidget()->font();
  label->setFont(f);
  const int need = QFontMetrics(f).horizontalAdvance(label->text());
  // An empty text (need 0) keeps the parent font.
  if (need <= label->width() || need <= 0) return;
  // The factor 0.97 leaves a margin. A 100-px label with a 125-px text gets 0.776 of the size.
  const double scale = 0.97 * label->width() / need;
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * scale);
  else f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * scale)));
  label->setFont(f);
}

// The normal background of the edit fields, used to undo Insert_Colour.
QColor window_back() { return QApplication::palette().color(QPalette::Base); }

}  // namespace

// Background of a row being inserted and of a sample list whose stored sample is missing.
const QColor& frm_script::Insert_Colour() {
  static const QColor c(255, 192, 192);
  return c;
}

frm_script::frm_script(Script_Editor_Variant& variant, QWidget* main_window)
    : QWidget(nullptr, Qt::Window), model_(variant), main_window_(main_window) {
  setObjectName("frm_script");
  // An accepted close deletes the window, so the destructor runs right after closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  Build();
  tmr_redraw_.set_interval(200);
  // Single-shot: each resizeEvent restarts it, so the full row layout runs once, 200 ms after the
  // last resize.
  tmr_redraw_.set_single_shot(true);
  tmr_redraw_.on_timeout = [this] { ui::run_guarded([this] { tmr_redraw_Timer(); }); };
}

frm_script::~frm_script() {
  // The timer is stopped first so no row layout runs on a window being destroyed.
  tmr_redraw_.stop();
  sim_->Release();
  Unhook_MouseWheel(this);
  // The model is unloaded only when closeEvent did not do so already.
  if (!unloaded_ && model_.Edit_Script()) model_.Unload();
}

void frm_script::Build() {
  resize(twips::to_px(12870), twips::to_px(9585));
  Picture1_ = ui::make_twips<QWidget>(this, "Picture1", 120, 120, 11535, 7575);
  // The canvas for all rows, inside the clipping Picture1_. Its −120 offset makes children placed
  // at 120 twips line up with Picture1_'s edge. Scrolling moves only its top (set_Rows_Top).
  pic_script_ = ui::make_twips<QWidget>(Picture1_, "pic_script", -120, -120, 30000, 200000);
  VScroll1_ = ui::make_twips<QScrollBar>(this, "VScroll1", 11640, 120, 255, 7575);
  VScroll1_->setOrientation(Qt::Vertical);
  // A starting range only; Update_VScroll_Max sets the real one.
  VScroll1_->setRange(0, 63);
  connect(VScroll1_, &QScrollBar::valueChanged, this, ui::guarded([this](int) { VScroll1_Change(); }));
  lab_State_ = ui::make_twips<QLabel>(pic_script_, "lab_State", 240, 240, 375, 255);
  ui::set_caption(lab_State_, "State");
  // The designed info box of row 0. Set_Info_Text copies its geometry for the other rows.
  txt_State_Info_.push_back(ui::make_twips<QLineEdit>(pic_script_, indexed("txt_State_Info", 0), 720, kCaptionTop, 855, 240));
  txt_State_Info_[0]->installEventFilter(this);

  Frame_Edit_ = ui::make_twips<QGroupBox>(this, "Frame_Edit", 120, 7800, 3855, 975);
  txt_Hilfe_ = ui::make_twips<QPlainTextEdit>(Frame_Edit_, "txt_Hilfe", 120, 300, 3615, 650);
  txt_Hilfe_->setReadOnly(true);
  txt_Hilfe_->setFocusPolicy(Qt::NoFocus);

  sim_ = new Sim_Controls(this, *this, 4080, 7800);
  Frame_Sim_ = sim_->Frame_Sim();

  chk_info_off_ = ui::make_twips<QCheckBox>(this, "chk_info_off", 8760, 7920, 1095, 255);
  chk_info_on_ = ui::make_twips<QCheckBox>(this, "chk_info_on", 9840, 7920, 1815, 255);
  Sli_Info_ = ui::make_twips<QSlider>(this, "Sli_Info", 10560, 7920, 1575, 255);
  Sli_Info_->setOrientation(Qt::Horizontal);
  Sli_Info_->setRange(0, 10);
  connect(chk_info_off_, &QCheckBox::clicked, this, ui::guarded([this](bool) { chk_info_off_Click(); }));
  connect(chk_info_on_, &QCheckBox::clicked, this, ui::guarded([this](bool) { chk_info_on_Click(); }));
  connect(Sli_Info_, &QSlider::valueChanged, this, ui::guarded([this](int) { Sli_Info_Change(); }));

  cmd_ok_ = ui::make_twips<QPushButton>(this, "cmd_ok", 9120, 8400, 1215, 375);
  cmd_cancel_ = ui::make_twips<QPushButton>(this, "cmd_cancel", 10560, 8400, 1215, 375);
  ui::set_caption(cmd_ok_, "OK");
  ui::set_caption(cmd_cancel_, "Cancel");
  connect(cmd_ok_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(cmd_cancel_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_cancel_Click(); }));

  // Captions in the current language.
  ui::set_caption(Frame_Edit_, Txt(204));
  txt_Hilfe_->setPlainText(QString::fromStdString(Txt(205)).replace("\r\n", "\n"));
  ui::set_caption(chk_info_on_, Txt(206));
  ui::set_caption(chk_info_off_, Txt(263));
}

// ---- load, activation, close ----

void frm_script::Show_Script(Long n) {
  if (main_window_) setWindowIcon(main_window_->windowIcon());
  Script_Editor_Variant& v = model_.Variant();
  // Busy defers a close while loading. no_resize_ keeps the resizes that happen meanwhile from
  // arranging the rows.
  model_.Busy = true;
  no_resize_ = true;
  // Rows start two-line until Update_Info_Panel reads the settings.
  row_pitch_ = 600;
  common_ctx().Sim_Paused = false;
  model_.Load(n);
  settings_ = v.Window_Settings();
  if (v.Info_Arrangements()) {
    // The info controls take their state from the settings on the first activation.
    script_info_on_ = settings_.Info_On;
  } else {
    // The info panel starts with its slider at 0 and the comments off; only "Single line" is offered.
    chk_info_on_->hide();
    Sli_Info_->hide();
    settings_.Info_Pos = 0;
    // updating_ keeps the handlers of the slider and the check boxes quiet while they are set.
    updating_ = true;
    Sli_Info_->setValue(0);
    cls_script* s = model_.Edit_Script();
    // Checked only when there are scripts and state 0 has an info text.
    chk_info_on_->setChecked(v.Scripts().Count() > 0 && s && !s->ScriptState(0).Info().empty());
    chk_info_off_->setChecked(settings_.Info_Off);
    updating_ = false;
  }
  pic_script_->hide();
  // Only a program whose rows show info boxes shows the designed one of row 0.
  txt_State_Info_[0]->setVisible(v.Rows_Show_Info() && Info_Visible());
  model_.Busy = false;
  v.Set_Script_Open(true);
  show();
  const cls_script_coll& coll = v.Scripts();
  // The title shows the script's name, or just "Script " when the collection has no script n.
  setWindowTitle(QString::fromStdString("Script " + (coll.exists(n) ? coll.Item(n).Name() : std::string())));
  // Called directly as well as on WindowActivate. first_activate_ makes its set-up run only once,
  // whichever comes first.
  Form_Activate();
}

void frm_script::Form_Activate() {
  // Skipped while Arrange runs and after the window has unloaded.
  if (in_resize_ || unloaded_) return;
  if (first_activate_) {
    model_.Busy = true;
    first_activate_ = false;
    Update_Info_Panel();
    no_resize_ = true;
    // The stored size and place are applied with no_resize_ set; Arrange(true) then lays out row 0
    // once.
    resize(twips::to_px(settings_.Width), twips::to_px(settings_.Height));
    move(twips::to_px(settings_.Left), twips::to_px(settings_.Top));
    // The stored place, moved onto the screen, frame included (shrunk only where larger than it).
    mod_monitor::Keep_On_Screen(this);
    if (settings_.Max) showMaximized();
    no_resize_ = false;
    Arrange(true);
    // Init_Editor: the row prototypes, then the states.
    updating_ = true;
    pic_script_->move(twips::to_px(-120), pic_script_->y());
    updating_ = false;
    Ensure_Row(0);
    // With no scripts, the window either asks to close (carried out below) or clears the editor,
    // which draws only the empty row 0.
    if (model_.Variant().Scripts().Count() > 0) Redraw_All_States();
    else if (model_.Variant().Close_When_Empty()) model_.Closing = true;
    else Clear_Editor();
    no_resize_ = true;
    Update_VScroll_Max(false);
    no_resize_ = false;
    model_.Busy = false;
    not_activated_ = false;
    pic_script_->show();
  }
  // Closing may have been set by cmd_ok_Click or cmd_cancel_Click while Busy, or by the
  // empty-collection case above.
  if (model_.Closing) {
    close();
    return;
  }
  // The mouse wheel is taken only after the first full set-up; event() gives it back when the
  // window is deactivated.
  if (!not_activated_) Hook_MouseWheel(this);
}

void frm_script::cmd_ok_Click() {
  model_.Akt_End_Setting = static_cast<Long>(Script_End::Save);
  model_.Closing = true;
  // While Busy, the close is left to Finish_Busy.
  if (!model_.Busy) close();
}

void frm_script::cmd_cancel_Click() {
  model_.Akt_End_Setting = static_cast<Long>(Script_End::Discard);
  model_.Closing = true;
  if (!model_.Busy) close();
}

void frm_script::Close_By_Program() {
  model_.Akt_End_Setting = static_cast<Long>(Script_End::By_Program);
  // The end setting is set before close(), so closeEvent and Ask_Close see it.
  close();
}

void frm_script::closeEvent(QCloseEvent* e) {
  // Nothing is done again once the window has unloaded.
  if (unloaded_) return;
  model_.Closing = true;
  // Closing stays set, so Finish_Busy closes the window once the work ends.
  if (model_.Busy) {
    e->ignore();
    return;
  }
  auto& c = common_ctx();
  // A running simulation is ended first. The second check also ends a simulator object that
  // remains while it is already stopping.
  if (c.Sim_Running && !c.Sim_Stopping) End_Simulation();
  // The release of the simulator is synchronous: once it is gone nothing runs any more.
  if (sim_->ScriptSim()) End_Simulation();

  const auto action = model_.Ask_Close();
  const bool save = action == Script_Edit_Model::Close_Action::Save;
  // The window stays open, with Closing cleared, when the user chooses to stay or when saving the
  // working copy fails. Store_Edit runs only when saving and a script is open.
  if (action == Script_Edit_Model::Close_Action::Stay ||
      (save && model_.Edit_Script() && !model_.Variant().Store_Edit(model_.AktScript, *model_.Edit_Script()))) {
    model_.Closing = false;
    e->ignore();
    return;
  }
  Script_Editor_Variant& v = model_.Variant();
  // The window placement is stored for every close that goes through, saved or not.
  Store_Editor_Placement(*this, settings_, v);
  if (save) model_.Write_Back();
  v.Set_Script_Open(false);
  // Form_Unload.
  unloaded_ = true;
  tmr_redraw_.stop();
  Unhook_MouseWheel(this);
  // Script number and modified flag are read before Unload and passed on to After_Close.
  const Long n = model_.AktScript;
  const bool modified = model_.Script_Modified;
  model_.Unload();
  e->accept();
  v.After_Close(n, save, modified);
}

bool frm_script::event(QEvent* e) {
  // Activation runs Form_Activate; deactivation gives the mouse wheel back.
  if (e->type() == QEvent::WindowActivate) ui::run_guarded([this] { Form_Activate(); });
  if (e->type() == QEvent::WindowDeactivate) Unhook_MouseWheel(this);
  return QWidget::event(e);
}

// Ends a stretch of work and performs a close asked for during it.
void frm_script::Finish_Busy() {
  model_.Busy = false;
  if (model_.Closing) close();
}

// ---- layout ----

Long frm_script::Get_Col_Width() const {
  // With info arrangements, the column width depends on where the command column starts (Info_Pos)
  // and on the row mode. Otherwise only the canvas width counts.
  if (model_.Variant().Info_Arrangements())
    return geo::Param_Width(px_twips(Picture1_->width()), geo::Command_Left(settings_.Info_Off, settings_.Info_Pos),
                            settings_.Info_Off);
  return geo::Col_Width(px_twips(Picture1_->width()));
}

Long frm_script::Get_Param_Left(int k) const {
  // Until row 0 exists, the command column is taken to start at 720 twips.
  const Long x0 = rows_.empty() ? 720 : px_twips(rows_[0].cmd->x());
  return geo::Param_Left(k, Get_Col_Width(), x0);
}

Long frm_script::Get_Param_Width() const {
  const Long x0 = rows_.empty() ? 720 : px_twips(rows_[0].cmd->x());
  return geo::Param_Width(px_twips(Picture1_->width()), x0, settings_.Info_Off);
}

// Places only the fixed controls and row 0; tmr_redraw_Timer places the other rows. in_resize_
// keeps Form_Activate out while the window is being resized here.
void frm_script::Arrange(bool all_params) {
  if (isMinimized()) return;
  in_resize_ = true;
  if (px_twips(width()) < geo::Min_Width) resize(twips::to_px(geo::Min_Width), height());
  const Long W = px_twips(width());
  const Long H = px_twips(height());
  auto top = [](QWidget* w, Long t) { w->move(w->x(), twips::to_px(t)); };
  // The bottom controls keep their distance to the bottom edge. With H = 9585 the frames sit at
  // 7985, the OK button at 8490 and 3105 twips left of the right edge.
  top(Frame_Edit_, H - 1600);
  top(Frame_Sim_, H - 1600);
  for (QWidget* w : {static_cast<QWidget*>(chk_info_on_), static_cast<QWidget*>(chk_info_off_),
                     static_cast<QWidget*>(Sli_Info_)})
    top(w, H - 1460);
  chk_info_on_->move(twips::to_px(9900), chk_info_on_->y());
  Sli_Info_->move(twips::to_px(9900), Sli_Info_->y());
  cmd_ok_->move(twips::to_px(W - 3105), twips::to_px(H - 1095));
  cmd_cancel_->move(twips::to_px(W - 1665), twips::to_px(H - 1095));
  // In a window 1500 twips high or less, the list area keeps its height.
  if (H > 1500) {
    // The rows end a little above the frames below them (at H - 1700 they reached 20 twips into them).
    Picture1_->resize(Picture1_->width(), twips::to_px(H - 1800));
    VScroll1_->resize(VScroll1_->width(), twips::to_px(H - 1800));
  }
  // zeilen_sichtbar_ is the number of whole rows the new height shows. The scroll range uses it.
  zeilen_sichtbar_ = geo::Visible_Rows(px_twips(Picture1_->height()), row_pitch_);
  pic_script_->resize(width(), pic_script_->height());
  VScroll1_->move(twips::to_px(W - 645), VScroll1_->y());
  Picture1_->resize(twips::to_px(W - 750), Picture1_->height());
  if (model_.Variant().Info_Arrangements()) {
    // The info column ends where the command list begins; on two-line rows it spans the window.
    QLineEdit* box0 = txt_State_Info_[0];
    // In single-line mode the info box reaches to the command list; in two-line mode it spans the
    // window less 750 twips. A negative width is made 0.
    const Long w = settings_.Info_Off ? geo::Command_Left(true, settings_.Info_Pos) - px_twips(box0->x()) : W - 750;
    box0->resize(twips::to_px(std::max<Long>(0, w)), box0->height());
  }
  if (!rows_.empty()) {
    Row& r0 = rows_[0];
    const Long x0 = geo::Command_Left(settings_.Info_Off, settings_.Info_Pos);
    const Long C = Get_Col_Width();
    r0.cmd->setGeometry(twips::to_px(x0), r0.cmd->y(), twips::to_px(C), r0.cmd->height());
    r0.lab_Command->move(twips::to_px(x0), r0.lab_Command->y());
    for (int k = 0; k < 4; ++k) {
      const Long L = geo::Param_Left(k, C, x0);
      if (r0.cap[k]) r0.cap[k]->move(twips::to_px(L), r0.cap[k]->y());
      // With all_params false, only visible parameter lists are resized; hidden ones are placed by
      // the later full layout.
      if (r0.param[k] && (all_params || r0.param[k]->isVisible()))
        r0.param[k]->setGeometry(twips::to_px(L), r0.param[k]->y(), twips::to_px(C), r0.param[k]->height());
    }
  }
  in_resize_ = false;
}

void frm_script::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  tmr_redraw_.stop();
  // Resizes while closing, while loading (no_resize_) or while minimized are not arranged.
  if (model_.Closing || no_resize_ || isMinimized()) return;
  ui::run_guarded([this] { Arrange(false); });
  tmr_redraw_.start();
}

void frm_script::changeEvent(QEvent* e) {
  // A minimized window needs no layout pass.
  if (e->type() == QEvent::WindowStateChange && isMinimized()) tmr_redraw_.stop();
  QWidget::changeEvent(e);
}

void frm_script::tmr_redraw_Timer() {
  tmr_redraw_.stop();
  // Busy during the pass defers a close. A close that arrives during do_events is carried out by
  // Finish_Busy at the end.
  if (model_.Closing || rows_.empty()) return;
  model_.Busy = true;
  const Long x0 = geo::Command_Left(settings_.Info_Off, settings_.Info_Pos);
  rows_[0].cmd->move(twips::to_px(x0), rows_[0].cmd->y());
  rows_[0].lab_Command->move(twips::to_px(x0), rows_[0].lab_Command->y());
  const Long C = Get_Col_Width();
  // The same rule as in Arrange, applied to every info box.
  const Long info_width =
      settings_.Info_Off ? px_twips(rows_[0].cmd->x()) - px_twips(txt_State_Info_[0]->x()) : px_twips(width()) - 750;
  for (QLineEdit* box : txt_State_Info_)
    if (box) box->resize(twips::to_px(std::max<Long>(0, info_width)), box->height());
  // Processes pending events between the passes, so the window stays responsive while many rows
  // are moved.
  ticks::do_events();
  for (Row& r : rows_) r.cmd->setGeometry(twips::to_px(x0), r.cmd->y(), twips::to_px(C), r.cmd->height());
  ticks::do_events();
  for (int k = 0; k < 4; ++k) {
    const Long L = geo::Param_Left(k, C, x0);
    for (Row& r : rows_)
      if (r.param[k]) r.param[k]->setGeometry(twips::to_px(L), r.param[k]->y(), twips::to_px(C), r.param[k]->height());
    ticks::do_events();
  }
  for (Row& r : rows_) {
    r.lab_Command->move(twips::to_px(x0), r.lab_Command->y());
    for (int k = 0; k < 4; ++k)
      if (r.cap[k]) {
        // A caption gets 105 twips more than its column, reaching into the gap before the next
        // column, and is then shrunk to fit if needed.
        r.cap[k]->setGeometry(twips::to_px(geo::Param_Left(k, C, x0)), r.cap[k]->y(), twips::to_px(C + 105),
                              r.cap[k]->height());
        fit_caption(r.cap[k]);
      }
  }
  Finish_Busy();
}

void frm_script::Update_Info_Panel() {
  // updating_ keeps the handlers quiet while the controls take the settings.
  updating_ = true;
  if (model_.Variant().Info_Arrangements()) {
    // A hand-edited setting beyond the slider's range takes its nearest end.
    settings_.Info_Pos = std::clamp<Long>(settings_.Info_Pos, 0, 10);
    // Both sit at the same place: the slider serves the single-line rows, the check box the others.
    Sli_Info_->setVisible(settings_.Info_Off);
    chk_info_on_->setVisible(!settings_.Info_Off);
    // Some translations of "Info einblenden" are longer than the designed box.
    chk_info_on_->resize(std::max(chk_info_on_->width(), chk_info_on_->sizeHint().width()), chk_info_on_->height());
  }
  Sli_Info_->setValue(settings_.Info_Pos);
  chk_info_off_->setChecked(settings_.Info_Off);
  chk_info_on_->setChecked(script_info_on_);
  // Row pitch is 300 twips for single-line rows and 600 for two-line rows. Restack_Rows moves the
  // rows to the new pitch.
  row_pitch_ = settings_.Info_Off ? 300 : 600;
  // Single line: the comment sits on the row's own line; otherwise on the caption line.
  QLineEdit* box0 = txt_State_Info_[0];
  box0->move(box0->x(), twips::to_px(settings_.Info_Off ? kNumberTop : kCaptionTop));
  updating_ = false;
}

// Single-line rows have no caption line of their own: the first row's captions head the columns,
// a further row's would lie over the row above.
bool frm_script::Labels_Visible(Long row) const {
  // Two-line rows with info on show no captions, because the info boxes use the caption line.
  // Two-line rows with info off show captions on every row. Single-line rows show them only on row
  // 0.
  return (!script_info_on_ || settings_.Info_Off) && (!settings_.Info_Off || row == 0);
}
// Info boxes show in single-line mode always, and in two-line mode only with info on.
bool frm_script::Info_Visible() const { return script_info_on_ || settings_.Info_Off; }

void frm_script::chk_info_off_Click() {
  if (updating_) return;
  // The pitch changes with the mode, so the rows are restacked after the labels.
  settings_.Info_Off = chk_info_off_->isChecked();
  Update_Info_Panel();
  Update_Row_Labels();
  Restack_Rows();
}

void frm_script::chk_info_on_Click() {
  if (updating_) return;
  // Only the captions and boxes change here; the pitch stays, so no restack is needed.
  script_info_on_ = chk_info_on_->isChecked();
  settings_.Info_On = script_info_on_;
  Update_Info_Panel();
  Update_Row_Labels();
}

void frm_script::Sli_Info_Change() {
  if (updating_) return;
  settings_.Info_Pos = Sli_Info_->value();
  // Places row 0 at once, then runs the full layout without waiting for the timer.
  Arrange(true);
  tmr_redraw_Timer();
}

void frm_script::Update_Row_Labels() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    const bool shown = Labels_Visible(static_cast<Long>(i));
    // A caption is shown only when its list is visible and the mode allows it.
    r.lab_Command->setVisible(r.cmd->isVisible() && shown);
    for (int k = 0; k < 4; ++k)
      if (r.cap[k] && r.param[k]) r.cap[k]->setVisible(r.param[k]->isVisible() && shown);
  }
  // Boxes of rows that are drawn follow the new mode; hidden rows keep theirs hidden.
  if (!model_.Variant().Rows_Show_Info()) return;
  // With info arrangements, the boxes of the empty row and of rows below it stay hidden.
  const bool empty_row_bare = model_.Variant().Info_Arrangements();
  const Long count = model_.State_Count();
  for (std::size_t i = 0; i < txt_State_Info_.size(); ++i)
    if (QLineEdit* box = txt_State_Info_[i]; box && i < rows_.size() && !rows_[i].cmd->isHidden())
      box->setVisible(Info_Visible() && !(empty_row_bare && static_cast<Long>(i) >= count));
}

void frm_script::Restack_Rows() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    // Row r lies r × pitch lower. With pitch 300, row 4 starts 1200 twips below row 0.
    const Long d = static_cast<Long>(i) * row_pitch_;
    auto top = [](QWidget* w, Long t) {
      if (w) w->move(w->x(), twips::to_px(t));
    };
    auto list_top = [this](QWidget* w, Long t) {
      // Lists take list_height: 300 twips at pitch 300, 315 at pitch 600.
      if (w) w->setGeometry(w->x(), twips::to_px(t), w->width(), twips::to_px(list_height(row_pitch_)));
    };
    list_top(r.cmd, kScriptListTop + d);
    for (int k = 0; k < 4; ++k) {
      list_top(r.param[k], kScriptListTop + d);
      top(r.cap[k], kCaptionTop + d);
    }
    top(r.lab_Command, kCaptionTop + d);
    top(r.nr, kNumberTop + d);
  }
  // The other info boxes follow box 0's top, which Update_Info_Panel sets. So Update_Info_Panel
  // must run before this.
  const Long info_top = px_twips(txt_State_Info_[0]->y());
  for (std::size_t i = 1; i < txt_State_Info_.size(); ++i)
    if (QLineEdit* box = txt_State_Info_[i]) box->move(box->x(), twips::to_px(info_top + static_cast<Long>(i) * row_pitch_));
  zeilen_sichtbar_ = geo::Visible_Rows(px_twips(Picture1_->height()), row_pitch_);
  tmr_redraw_Timer();
}

// ---- rows ----

QComboBox* frm_script::New_List(Long row, const QString& name) {
  auto* list = new QComboBox(pic_script_);
  list->setObjectName(indexed(name.toUtf8().constData(), row));
  // Editable, so typed text can pick an entry (combo_Command_Change, Param_Text_Changed). NoInsert
  // keeps typed text from becoming an entry.
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  list->setCompleter(nullptr);
  list->setMaxVisibleItems(20);
  list->installEventFilter(this);
  // Hidden until a state is drawn into the row. The event filter passes its focus changes to the
  // row handlers.
  list->hide();
  return list;
}

frm_script::Row& frm_script::Ensure_Row(Long row) {
  // Rows are made in order up to the one asked for, so the index in rows_ is always the row
  // number.
  while (static_cast<Long>(rows_.size()) <= row) {
    const Long r = static_cast<Long>(rows_.size());
    const Long d = r * row_pitch_;
    Row nr;
    nr.nr = ui::make_twips<QLabel>(pic_script_, indexed("lab_nr", r), 120, kNumberTop + d, 495, kLabelHeight);
    nr.nr->setAutoFillBackground(true);
    nr.nr->installEventFilter(this);
    ui::set_caption(nr.nr, std::to_string(r));
    nr.lab_Command = ui::make_twips<QLabel>(pic_script_, indexed("lab_Command", r), 720, kCaptionTop + d, 1575, kLabelHeight);
    ui::set_caption(nr.lab_Command, Txt(207));
    nr.cmd = New_List(r, "combo_Command");
    // The first row takes the place of the arrangement, the others that of the first.
    const bool arranged = model_.Variant().Info_Arrangements();
    // Row 0 takes the arranged command left, or 720 without arrangements; later rows take row 0's
    // left.
    const Long x0 = !rows_.empty() ? px_twips(rows_[0].cmd->x())
                    : arranged     ? geo::Command_Left(settings_.Info_Off, settings_.Info_Pos)
                                   : 720;
    // Row 0 without arrangements has the designed width of 2055 twips; every other row gets the
    // column width.
    ui::place_twips(nr.cmd, x0, kScriptListTop + d, rows_.empty() && !arranged ? 2055 : Get_Col_Width(),
                    list_height(row_pitch_));
    const int lang = common_ctx().Sprache;
    QStringList names;
    // The command names are stored language by language, Script_Command_Count names each. With N
    // commands, language 1 uses entries N..2N−1.
    for (int c = 0; c < Script_Command_Count; ++c)
      names << QString::fromUtf8(Script_Command_Names[c + Script_Command_Count * lang].data(),
                                 static_cast<int>(Script_Command_Names[c + Script_Command_Count * lang].size()));
    nr.cmd->addItems(names);
    // Single-line rows make the field narrower than its entries: the open list keeps them whole.
    QAbstractItemView* view = nr.cmd->view();
    const int text_width = view->sizeHintForColumn(0);
    // The scroll bar's width is added only when the list has more entries than its 20 visible
    // lines.
    const int scroll_bar = nr.cmd->count() > nr.cmd->maxVisibleItems()
                               ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view)
                               : 0;
    view->setMinimumWidth(text_width + scroll_bar + 2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    connect(nr.cmd, &QComboBox::activated, this, ui::guarded([this, r](int) { combo_Command_Click(r); }));
    connect(nr.cmd->lineEdit(), &QLineEdit::textEdited, this, ui::guarded([this, r](const QString&) { combo_Command_Change(r); }));
    // The number label and the caption stay hidden until Draw_State shows them.
    nr.nr->hide();
    nr.lab_Command->hide();
    rows_.push_back(nr);
  }
  return rows_[static_cast<std::size_t>(row)];
}

QComboBox* frm_script::Command_List(Long row) const {
  // Rows that are not loaded give nullptr, as do the other row accessors.
  return row >= 0 && row < Loaded_Rows() ? rows_[static_cast<std::size_t>(row)].cmd : nullptr;
}
QComboBox* frm_script::Param_List(Long row, int k) const {
  return row >= 0 && row < Loaded_Rows() ? rows_[static_cast<std::size_t>(row)].param[k] : nullptr;
}
QLabel* frm_script::Number_Label(Long row) const {
  return row >= 0 && row < Loaded_Rows() ? rows_[static_cast<std::size_t>(row)].nr : nullptr;
}
QLabel* frm_script::Param_Caption(Long row, int k) const {
  return row >= 0 && row < Loaded_Rows() ? rows_[static_cast<std::size_t>(row)].cap[k] : nullptr;
}
QLineEdit* frm_script::txt_State_Info(Long row) const {
  return row >= 0 && row < static_cast<Long>(txt_State_Info_.size()) ? txt_State_Info_[static_cast<std::size_t>(row)] : nullptr;
}

cls_Scriptstate& frm_script::State(Long row) { return model_.Edit_Script()->ScriptState(row); }

Long frm_script::Cv_Value(Long cv) { return model_.Variant().Get_CV_Wert(cv); }

void frm_script::Select(QComboBox* list, int index) {
  // The flag and the signal blocker together keep every handler quiet. The previous flag is
  // restored, so this works inside code that had already set updating_.
  const bool was = updating_;
  updating_ = true;
  QSignalBlocker block(list);
  // An index out of range clears the selection (−1).
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  updating_ = was;
}

void frm_script::Draw_State(Long row) {
  updating_ = true;
  Row& r = Ensure_Row(row);
  const Long c = State(row).Command();
  // A command outside the list's range shows as entry 0.
  const int want = c >= 0 && c < r.cmd->count() ? static_cast<int>(c) : 0;
  r.cmd->show();
  // The entry is also selected again when the edit field holds typed text other than the entry's.
  if (r.cmd->currentIndex() != want || r.cmd->currentText() != r.cmd->itemText(want)) Select(r.cmd, want);
  updating_ = true;
  r.nr->show();
  r.lab_Command->setVisible(Labels_Visible(row));
  updating_ = false;
  if (model_.Variant().Rows_Show_Info()) {
    // Rows and states are shown one to one here.
    Show_State_Info(row, row);
    Apply_Info_Rule(row);
  }
}

void frm_script::Apply_Info_Rule(Long row) {
  // A row that gets a state follows the visibility rule at once; the empty row shows no box.
  if (!model_.Variant().Rows_Show_Info() || !model_.Variant().Info_Arrangements()) return;
  if (QLineEdit* box = txt_State_Info(row)) box->setVisible(row < model_.State_Count() && Info_Visible());
}

void frm_script::Set_Param_Layout(Long row) {
  cls_Scriptstate& st = State(row);
  // A state whose command is out of range keeps its parameter widgets as they are.
  if (st.Command() < 0 || st.Command() >= Script_Command_Count) return;
  const Row_Layout L = Param_Layout(st, [this](Long cv) { return Cv_Value(cv); });
  for (int k = 0; k < 4; ++k) {
    const Param_List_Layout& p = L[k];
    switch (p.mode) {
      case Param_List_Layout::Mode::Hidden: Hide_Param(row, k); break;
      case Param_List_Layout::Mode::Untouched: break;
      case Param_List_Layout::Mode::Shown:
        // Kind 0 keeps the list's entries and refreshes only its caption.
        if (p.kind != 0) Fill_Param_List(row, k, p.kind, p.selection);
        Set_Param_Caption(row, k, p.caption);
        break;
    }
  }
}

void frm_script::Fill_Param_List(Long row, int k, Long kind, Long selection) {
  updating_ = true;
  cls_script& script = *model_.Edit_Script();
  script.set_Text_State(row);
  script.set_Own_CV_Ref(false);
  Row& r = Ensure_Row(row);
  QComboBox*& list = r.param[k];
  const bool is_new = list == nullptr;
  if (is_new) {
    list = New_List(row, kParamLists[k]);
    // A new list is placed at row 0's list top plus row × pitch.
    ui::place_twips(list, Get_Param_Left(k), px_twips(rows_[0].cmd->y()) + row * row_pitch_, Get_Param_Width(),
                    list_height(row_pitch_));
    connect(list, &QComboBox::activated, this, ui::guarded([this, row, k](int) { combo_Param_Click(row, k); }));
    connect(list->lineEdit(), &QLineEdit::textEdited, this, ui::guarded([this, row, k](const QString&) { Param_Text_Changed(row, k); }));
  }
  const QString tag = QString::number(kind);
  // The "tag" property records the kind a list was filled with. Sample kinds 7 and 20 are rebuilt
  // from model_.SampleList every time; other kinds reuse entries with the same tag.
  const bool sample_kind = kind == 7 || kind == 20;
  if (!is_new && list->property("tag").toString() == tag && !sample_kind) {
    // The list holds the kind's items already: it is only placed and selected again.
    list->setUpdatesEnabled(false);
    ui::set_back(list, window_back(), QPalette::Base);
    list->show();
    ui::place_twips(list, Get_Param_Left(k), px_twips(list->y()), Get_Param_Width(), list_height(row_pitch_));
    // When reusing, a selection out of range keeps the current selection.
    if (selection >= 0 && selection < list->count()) Select(list, static_cast<int>(selection));
    list->setUpdatesEnabled(true);
    updating_ = false;
    return;
  }
  list->setUpdatesEnabled(false);
  {
    QSignalBlocker block(list);
    list->clear();
    ui::set_back(list, window_back(), QPalette::Base);
    list->setProperty("tag", tag);
    Param_Items_Source src;
    src.script = &script;
    src.row = row;
    src.samples = &model_.SampleList;
    // Only kind 9 takes its entries from the variant's volume items.
    if (kind == 9) src.volume_items = model_.Variant().Volume_Items();
    QStringList items;
    for (const std::string& s : Param_Items(kind, src)) items << QString::fromStdString(s);
    list->addItems(items);
  }
  if (sample_kind) {
    const Sample_Selection sel = Select_Sample(kind, model_.SampleList, selection);
    Select(list, static_cast<int>(sel.index));
    // When the stored sample is missing, the list is marked with the insert colour and parameter 0
    // is set to 0.
    if (sel.missing) {
      ui::set_back(list, Insert_Colour(), QPalette::Base);
      State(row).set_Parameter(0, 0);
    }
  } else {
    // When rebuilding, a selection out of range leaves no entry selected (see Select).
    Select(list, static_cast<int>(selection));
  }
  list->show();
  list->setUpdatesEnabled(true);
  updating_ = false;
}

void frm_script::Set_Param_Caption(Long row, int k, const std::string& caption) {
  Row& r = Ensure_Row(row);
  if (!r.cap[k]) {
    // The caption may use the gap to the next column.
    r.cap[k] = ui::make_twips<QLabel>(pic_script_, indexed(kParamLabels[k], row), Get_Param_Left(k),
                                      kCaptionTop + row * row_pitch_, Get_Col_Width() + 105, kLabelHeight);
  }
  ui::set_caption(r.cap[k], caption);
  fit_caption(r.cap[k]);
  // The caption's top follows row 0's command caption, lowered by row × pitch.
  r.cap[k]->move(r.cap[k]->x(), twips::to_px(px_twips(rows_[0].lab_Command->y()) + row * row_pitch_));
  r.cap[k]->setVisible(Labels_Visible(row));
}

void frm_script::Hide_Param(Long row, int k) {
  // Rows that are not loaded have no parameter widgets to hide.
  if (row >= Loaded_Rows()) return;
  Row& r = rows_[static_cast<std::size_t>(row)];
  if (r.param[k]) r.param[k]->hide();
  if (r.cap[k]) r.cap[k]->hide();
}

void frm_script::Truncate_Rows(Long r) {
  // Row 0 is never hidden. A hidden row keeps its widgets for later reuse.
  if (r == 0) return;
  if (r < Loaded_Rows()) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    row.cmd->hide();
    row.nr->hide();
    row.lab_Command->hide();
    for (int k = 0; k < 4; ++k) Hide_Param(r, k);
  }
  // The info box is hidden even for rows whose list widgets are not loaded.
  if (QLineEdit* box = txt_State_Info(r)) box->hide();
}

void frm_script::Redraw_All_States() {
  cls_script& s = *model_.Edit_Script();
  Update_State_Marks(s);
  const Long count = s.State_Count();
  for (Long r = 0; r < count; ++r) {
    Draw_State(r);
    Set_Param_Layout(r);
    // Every tenth row, pending events are processed; a close asked for meanwhile stops the
    // drawing.
    if (r % 10 == 0) {
      ticks::do_events();
      if (model_.Closing) return;
    }
  }
  // When there is room, the state slot after the last state becomes the empty row, with command 0
  // and all parameters 0. A full script has no empty row.
  if (count < cls_script::Max_States) {
    cls_Scriptstate& empty = s.ScriptState(count);
    empty.set_Command(0);
    for (int k = 0; k < cls_Scriptstate::Param_Slots; ++k) empty.set_Parameter(k, 0);
    Draw_State(count);
    Set_Param_Layout(count);
  }
  // Rows below the empty row stay loaded but hidden.
  for (Long r = count + 1; r < Loaded_Rows(); ++r) Truncate_Rows(r);
  Mark_Jump_Target();
}

void frm_script::Clear_Editor() {
  // A pending insert is ended and its colour removed before all states are cleared.
  if (model_.Insert_Pending) Restore_Insert_Colour(model_.Insert_Row);
  model_.End_Insert();
  model_.Edit_Script()->Clear_States();
  Redraw_All_States();
}

void frm_script::Restore_Insert_Colour(Long row) {
  if (QComboBox* c = Command_List(row)) ui::set_back(c, window_back(), QPalette::Base);
}

void frm_script::lab_nr_Click(Long row) {
  // Ignored when the script is full or when other work is running.
  if (model_.State_Count() >= cls_script::Max_States || model_.Busy) return;
  model_.Busy = true;
  // The control that had the focus finishes its lost-focus handling first.
  cmd_ok_->setFocus();
  ticks::do_events();
  // An open info edit is committed first.
  if (info_editing_) txt_State_Info_LostFocus(info_row_);
  const Long target = model_.Insert_Row;
  const auto done = model_.Click_Number(row);
  // After a copy, the focus goes to the target row's first parameter list, or to its command list
  // when that parameter list is not shown.
  if (done == Script_Edit_Model::Number_Click::Copied) {
    Redraw_All_States();
    Restore_Insert_Colour(target);
    QComboBox* first = Param_List(target, 0);
    if (first && first->isVisible()) first->setFocus();
    else if (QComboBox* c = Command_List(target)) c->setFocus();
  } else if (done == Script_Edit_Model::Number_Click::Inserted) {
    Redraw_All_States();
    // Inserting at the last state scrolls the view to the end.
    if (row == model_.State_Count() - 1) Update_VScroll_Max(true);
    if (QComboBox* c = Command_List(row)) {
      ui::set_back(c, Insert_Colour(), QPalette::Base);
      c->setFocus();
    }
  }
  Finish_Busy();
}

void frm_script::combo_Command_Click(Long row) {
  // Rows above 255 are ignored.
  if (updating_ || row > 255) return;
  model_.Busy = true;
  QComboBox* list = Command_List(row);
  const Long chosen = list->currentIndex();
  const bool pending_here = model_.Insert_Pending;
  const Long pending_row = model_.Insert_Row;
  // Entry 0, or no entry selected, deletes. When a question is needed, "No" puts back the stored
  // command. Without a question, the script is cut off at this row.
  if (chosen <= 0) {
    if (model_.Delete_Needs_Question(row)) {
      const auto answer = common_ctx().dialogs().message(Txt(531), Txt(531), ui::MsgIcon::Question, ui::MsgButtons::YesNo);
      if (answer == ui::MsgResult::Yes) {
        model_.Delete_State(row);
        Truncate_Rows(model_.State_Count() + 1);
        Redraw_All_States();
      } else {
        Select(list, static_cast<int>(State(row).Command()));
      }
    } else {
      for (int k = 0; k < 4; ++k) Hide_Param(row, k);
      Truncate_Rows(row + 1);
      model_.Truncate_At(row);
      Update_VScroll_Max(true);
      Mark_Jump_Target();
    }
  } else {
    // Set_Command reports whether the state was appended on the empty row. saved_command_ holds
    // the command the row had when its list took the focus.
    const bool appended = model_.Set_Command(row, chosen, saved_command_);
    saved_command_ = chosen;
    Set_Param_Layout(row);
    if (appended) {
      // After an append, the next slot becomes the new empty row, if the script has room for it.
      if (row + 1 < cls_script::Max_States) {
        Draw_State(row + 1);
        Set_Param_Layout(row + 1);
      }
      Update_VScroll_Max(true);
    }
    // For commands 1, 8 and 17 the first parameter's handler runs at once, so parameter 0 takes
    // the list's current entry.
    if (chosen == 1 || chosen == 8 || chosen == 17) combo_Param_Click(row, 0);
    Mark_Jump_Target();
  }
  // The insert colour is removed when the model ended the insert that was pending.
  if (pending_here && !model_.Insert_Pending) Restore_Insert_Colour(pending_row);
  Apply_Info_Rule(row);
  model_.Script_Modified = true;
  Finish_Busy();
}

void frm_script::combo_Command_Change(Long row) {
  if (updating_) return;
  QComboBox* list = Command_List(row);
  const Long i = Script_Edit_Model::Find_Item(items_of(list), list->currentText().toStdString());
  // Typed text matching an entry sets the command without redrawing the parameters. Text matching
  // nothing changes nothing.
  if (i >= 0) {
    State(row).set_Command(i);
    model_.Script_Modified = true;
  }
  // Any typing ends a pending insert.
  if (model_.Insert_Pending) Restore_Insert_Colour(model_.Insert_Row);
  model_.End_Insert();
}

void frm_script::Param_Text_Changed(Long row, int k) {
  if (updating_) return;
  QComboBox* list = Param_List(row, k);
  cls_Scriptstate& st = State(row);
  const Long i = Script_Edit_Model::Find_Item(items_of(list), list->currentText().toStdString());
  if (i >= 0) {
    const std::optional<Long> sample =
        k == 0 ? Sample_Of_Command_Item(st.Command(), i, model_.SampleList) : std::nullopt;
    st.set_Parameter(k, sample.value_or(i));
  }
  Mark_Jump_Target();
  model_.Script_Modified = true;
}

void frm_script::Clear_Tag(Long row, int k) {
  if (QComboBox* l = Param_List(row, k)) l->setProperty("tag", QString());
}

void frm_script::Clear_CV_Tags() {
  const Long count = model_.State_Count();
  // Clears the tag of every list whose entries depend on CV values, so Set_Param_Layout rebuilds
  // those lists. Commands not listed skip the relayout.
  for (Long i = 0; i < count; ++i) {
    switch (State(i).Command()) {
      case 1: case 7: case 12: Clear_Tag(i, 1); break;
      case 4: case 21: Clear_Tag(i, 0); break;
      case 5: case 22: case 23: Clear_Tag(i, 2); break;
      case 15: Clear_Tag(i, 0); Clear_Tag(i, 1); break;
      default: continue;
    }
    Set_Param_Layout(i);
  }
}

void frm_script::combo_Param_Click(Long row, int k) {
  if (updating_) return;
  QComboBox* list = Param_List(row, k);
  if (!list) return;
  cls_Scriptstate& st = State(row);
  const Long c = st.Command();
  const Long i = list->currentIndex();
  switch (k) {
    case 0: {
      ui::set_back(list, window_back(), QPalette::Base);
      st.set_Parameter(0, Sample_Of_Command_Item(c, i, model_.SampleList).value_or(i));
      if (c == 4) Clear_CV_Tags();
      else if (c == 12) {
        // Command 12: parameter 1 > 0 picks the timer CV 979 + parameter 1, so parameter 1 = 2
        // writes the chosen value into CV 981. List 1 is then rebuilt with kind 28.
        if (st.Parameter(1) > 0) model_.Variant().Write_Timer_CV(979 + st.Parameter(1), i);
        Clear_Tag(row, 1);
        Fill_Param_List(row, 1, 28, st.Parameter(1));
      } else if (c == 15 && (st.Parameter(2) & 1)) Clear_CV_Tags();
      else if (c == 21 && st.Parameter(3) == 1) Clear_CV_Tags();
      model_.Script_Modified = true;
      if (c == 5 || c == 27 || (c >= 30 && c <= 33)) Set_Param_Layout(row);
      break;
    }
    case 1:
      st.set_Parameter(1, i);
      model_.Script_Modified = true;
      if ((c == 1 || c == 7) && st.Parameter(3) == 1) Clear_CV_Tags();
      else if (c == 5 || c == 22 || c == 23) Set_Param_Layout(row);
      else if (c == 12 && st.Parameter(1) > 0) {
        Clear_CV_Tags();
        // The timer CV's stored value becomes parameter 0 and is selected. Its handler then runs,
        // which writes it back and rebuilds list 1.
        st.set_Parameter(0, Cv_Value(979 + st.Parameter(1)));
        // This selection is the user's choice of the timer's value: its handler runs.
        if (QComboBox* first = Param_List(row, 0)) {
          Select(first, static_cast<int>(st.Parameter(0)));
          combo_Param_Click(row, 0);
        }
      } else if (c == 15 && st.Parameter(2) > 1) Clear_CV_Tags();
      break;
    case 2:
      st.set_Parameter(2, i);
      // Commands 5, 22 and 23 clear the CV tags only when parameter 1 is above 3.
      if ((c == 5 || c == 22 || c == 23) && st.Parameter(1) > 3) Clear_CV_Tags();
      else if (c == 12) {
        Clear_Tag(row, 0);
        Fill_Param_List(row, 0, 55, st.Parameter(0));
        Clear_Tag(row, 1);
        Fill_Param_List(row, 1, 28, st.Parameter(1));
        Set_Param_Layout(row);
      } else if (c == 15 || c == 29) Set_Param_Layout(row);
      else if (c == 25) Fill_Param_List(row, 0, st.Parameter(2) == 0 ? 27 : 17, st.Parameter(0));
      else if (c == 26) {
        if (st.Parameter(2) > 0) st.set_Parameter(3, 0);
        Set_Param_Layout(row);
      }
      model_.Script_Modified = true;
      break;
    case 3:
      // Command 1 resets parameter 1 before parameter 3 is stored; the relayout below then redraws
      // the row.
      if (c == 1) st.set_Parameter(1, 0);
      st.set_Parameter(3, i);
      if (c == 1 || c == 7 || c == 21 || c == 30) Set_Param_Layout(row);
      model_.Script_Modified = true;
      break;
  }
  Mark_Jump_Target();
}

void frm_script::Param_LostFocus(Long row, int k) {
  QComboBox* list = Param_List(row, k);
  if (!list || updating_) return;
  const int cur = list->currentIndex();
  // Nothing is done when the field shows its selected entry unchanged.
  if (cur >= 0 && list->currentText() == list->itemText(cur)) return;
  cls_Scriptstate& st = State(row);
  const Long c = st.Command();
  int select = static_cast<int>(st.Parameter(k));
  // Sample commands restore the entry of the sample with the stored ID, shifted by one for command
  // 17. When no sample matches, the selection is cleared and no handler runs.
  if (k == 0 && (c == 1 || c == 8 || c == 17)) {
    select = -1;
    for (std::size_t i = 0; i < model_.SampleList.size(); ++i)
      if (model_.SampleList[i].ID == st.Parameter(0)) select = static_cast<int>(i) + (c == 17 ? 1 : 0);
  } else if (k == 0 && c == 12 && st.Parameter(1) > 0) {
    // Command 12 writes parameter 0 into its timer CV, 979 + parameter 1.
    model_.Variant().Write_Timer_CV(979 + st.Parameter(1), st.Parameter(0));
  }
  // The restoring selection counts as a choice: its handler runs.
  Select(list, select);
  if (list->currentIndex() >= 0) combo_Param_Click(row, k);
  combo_focus_ = false;
  Mark_Jump_Target();
}

void frm_script::Command_LostFocus(Long row) {
  // Rows up to State_Count, the empty row included, show their stored command again, dropping
  // typed text.
  if (QComboBox* list = Command_List(row); list && row <= model_.State_Count()) {
    const Long c = State(row).Command();
    Select(list, c >= 0 && c < list->count() ? static_cast<int>(c) : 0);
  }
  combo_focus_ = false;
  Mark_Jump_Target();
}

void frm_script::Focus_Changed(Long row) {
  combo_focus_ = true;
  focus_row_ = row;
  Mark_Jump_Target();
}

Long frm_script::Row_Of(QObject* o, int* k) const {
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    if (o == row.cmd || o == row.nr) {
      *k = o == row.cmd ? -1 : -2;
      return static_cast<Long>(r);
    }
    for (int i = 0; i < 4; ++i)
      if (o == row.param[i]) {
        *k = i;
        return static_cast<Long>(r);
      }
  }
  return -1;
}

bool frm_script::eventFilter(QObject* watched, QEvent* e) {
  const auto t = e->type();
  if ((t == QEvent::MouseButtonPress || t == QEvent::FocusOut) && !unloaded_) {
    const auto it = std::find(txt_State_Info_.begin(), txt_State_Info_.end(), watched);
    if (it != txt_State_Info_.end()) {
      const Long row = static_cast<Long>(it - txt_State_Info_.begin());
      ui::run_guarded([&] {
        if (t == QEvent::MouseButtonPress) txt_State_Info_Click(row);
        else txt_State_Info_LostFocus(row);
      });
      // Info box events also reach the box itself.
      return QWidget::eventFilter(watched, e);
    }
  }
  if (t == QEvent::FocusIn || t == QEvent::FocusOut || t == QEvent::MouseButtonRelease) {
    int k = 0;
    const Long row = Row_Of(watched, &k);
    if (row >= 0 && !unloaded_) {
      ui::run_guarded([&] {
        if (k == -2) {
          if (t == QEvent::MouseButtonRelease) lab_nr_Click(row);
        } else if (t == QEvent::FocusIn) {
          // The command at focus-in is kept for Set_Command when a new command is chosen.
          if (k == -1) saved_command_ = Command_List(row)->currentIndex();
          Focus_Changed(row);
        } else if (t == QEvent::FocusOut) {
          if (k == -1) Command_LostFocus(row);
          else Param_LostFocus(row, k);
        }
      });
    }
  }
  // Events are passed on in every case; the filter never consumes one.
  return QWidget::eventFilter(watched, e);
}

// ---- info boxes ----

void frm_script::Show_State_Info(Long row, Long state) {
  const std::string& info = State(state).Info();
  // A state without an info text shows the placeholder.
  Set_Info_Text(row, txt_State_Info(row), info.empty() ? kInfoPlaceholder : QString::fromStdString(info));
}

void frm_script::Set_Info_Text(Long row, QLineEdit* box, const QString& text) {
  // Rows at or beyond Max_States get no box.
  if (row < 0 || row >= cls_script::Max_States) return;
  if (!box) {
    if (static_cast<Long>(txt_State_Info_.size()) <= row) txt_State_Info_.resize(static_cast<std::size_t>(row) + 1, nullptr);
    QLineEdit* box0 = txt_State_Info_[0];
    box = new QLineEdit(pic_script_);
    box->setObjectName(indexed("txt_State_Info", row));
    // A new box copies box 0's left and size, lowered by row × pitch.
    box->setGeometry(box0->x(), twips::to_px(px_twips(box0->y()) + row * row_pitch_), box0->width(), box0->height());
    box->installEventFilter(this);
    box->setVisible(Info_Visible());
    txt_State_Info_[static_cast<std::size_t>(row)] = box;
  }
  // The text is written only when it differs, so an unchanged box is not reset.
  if (box->text() != text) box->setText(text);
}

void frm_script::txt_State_Info_Click(Long row) {
  QLineEdit* box = txt_State_Info(row);
  if (!box) return;
  // A click clears the placeholder, so typing starts in an empty box.
  if (box->text() == kInfoPlaceholder) box->clear();
  info_editing_ = true;
  info_row_ = row;
}

void frm_script::txt_State_Info_LostFocus(Long row) {
  QLineEdit* box = txt_State_Info(row);
  cls_script* s = model_.Edit_Script();
  // A row beyond the script's capacity, or no box or no script, changes nothing.
  if (!box || !s || row >= cls_script::Max_States) return;
  cls_Scriptstate& st = s->ScriptState(row);
  // A box left showing the placeholder keeps its state without an info text.
  if (box->text() != kInfoPlaceholder || !st.Info().empty()) st.set_Info(box->text().toStdString());
  info_editing_ = false;
  Update_State_Marks(*s);
  // After the info text is stored, all states are redrawn.
  Redraw_All_States();
}

// ---- marks and scrolling ----

void frm_script::Mark_Jump_Target() {
  const cls_script* s = model_.Edit_Script();
  if (!s) return;
  const std::vector<std::string> numbers = Row_Numbers(*s);
  const Long count = s->State_Count();
  // Every loaded state row gets its number caption from Row_Numbers and the normal background.
  for (Long r = 0; r < count && r < Loaded_Rows(); ++r) {
    ui::set_caption(rows_[r].nr, numbers[r]);
    ui::set_back(rows_[r].nr, ui::button_face(), QPalette::Window);
  }
  // The empty row keeps its plain number.
  if (count < Loaded_Rows()) ui::set_caption(rows_[count].nr, std::to_string(count));
  // With the focus in a state row, the number of the state it jumps to turns red. Example: 10
  // states, the focus on row 3, a jump to 7: lab_nr(7) turns red. A target of 10, the empty row,
  // is not marked.
  if (combo_focus_ && focus_row_ < count)
    if (const auto t = Jump_Target(s->ScriptState(focus_row_)); t && *t >= 0 && *t <= count - 1)
      ui::set_back(Number_Label(*t), Qt::red, QPalette::Window);
}

void frm_script::Update_VScroll_Max(bool to_end) {
  const Long count = model_.State_Count();
  const Long max = geo::Scroll_Max(count, zeilen_sichtbar_);
  {
    QSignalBlocker block(VScroll1_);
    VScroll1_->setMaximum(max);
    // Scrolling to the end goes to the last page only when there are more states than visible
    // rows; otherwise it goes to the top.
    if (to_end) VScroll1_->setValue(count > zeilen_sichtbar_ ? max : 0);
    VScroll1_->setSingleStep(geo::Scroll_Step);
    VScroll1_->setPageStep(geo::Scroll_Step);
  }
  // The signals are blocked above, so the canvas is placed exactly once, here.
  VScroll1_Change();
}

void frm_script::VScroll1_Change() {
  const Long off = geo::Scroll_Offset(VScroll1_->value(), VScroll1_->maximum(), model_.State_Count(), zeilen_sichtbar_, row_pitch_);
  // The canvas top is −120 twips less the scroll offset.
  set_Rows_Top(-120 - off);
}

void frm_script::MouseWheelRotation(Long& rotation, Long&, Long&, Long&) {
  // A wheel turn moves the scroll bar; its valueChanged then moves the canvas.
  VScroll1_->setValue(geo::Wheel_Value(VScroll1_->value(), VScroll1_->maximum(), rotation));
}

Long frm_script::Rows_Top() { return px_twips(pic_script_->y()); }
void frm_script::set_Rows_Top(Long twips) { pic_script_->move(pic_script_->x(), twips::to_px(twips)); }

void frm_script::Mark_Row(Long i, bool red) {
  ui::set_back(Number_Label(i), red ? QColor(Qt::red) : ui::button_face(), QPalette::Window);
}

// ---- simulation ----

cls_script_sim* frm_script::ScriptSim() const { return sim_->ScriptSim(); }
void frm_script::End_Simulation() { sim_->End_Simulation(); }

void Store_Editor_Placement(QWidget& window, Script_Window_Settings& settings, Script_Editor_Variant& variant) {
  // A minimized window is restored first, so the stored geometry is the normal one.
  if (window.isMinimized()) window.showNormal();
  if (window.isMaximized()) {
    // A maximized window stores only the flag and keeps the earlier size and position.
    settings.Max = true;
  } else {
    settings.Height = px_twips(window.height());
    settings.Width = px_twips(window.width());
    // The position is stored only when the variant asks for it.
    if (variant.Store_Position()) {
      settings.Left = px_twips(window.x());
      settings.Top = px_twips(window.y());
    }
    settings.Max = false;
  }
  variant.Store_Window_Settings(settings);
}
