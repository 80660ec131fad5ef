/*
 * Grid script editor. Each state of the edited copy is one row of labels (number, command and five
 * parameters) plus an info line edit. The rows are laid out in twips on pic_script_, which scrolls
 * inside Picture1_ by moving its top. Form_Load loads the script into model_, and the first
 * activation builds, sizes and draws the rows; after that, Draw_Row redraws one state from
 * model_.Edit_Script(). Clicks arrive through eventFilter: a command label opens the floating
 * picker VBFlexGrid1_, and a parameter label opens a choice list or number box with the CV list.
 * tmr_leave_ closes either once the pointer stays away. model_.Busy holds off a requested close
 * until Finish_Busy, and closeEvent then asks, writes back or discards, and releases the script.
 */
#include "sounddesk/scripts/windows/frm_script_neu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/platform/context.h"
#include "common/ui/windows/window_placement.h"
#include "common/platform/twips.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/mod_scripts.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/script/windows/frm_script.h"
#include "common/script/windows/sim_controls.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/app_look.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/scripts/mod_script_anzeige.h"
#include "sounddesk/scripts/sound_script_texts.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

namespace geo = script_geometry;

// Designed places (twips) of row 0 inside the row area.
constexpr Long kHeaderTop = 240;
constexpr Long kNumberLeft = 240;
constexpr Long kNumberWidth = 500;
constexpr Long kCommandLeft = 800;
// The info box's left edge when the comment column stands before the command.
constexpr Long kInfoLeftPlace = 700;
// The point size the editor's font starts at, in the family of the design font.
constexpr double kDesignPoints = 8.25;
const char* const kParLabels[] = {"lab_par0", "lab_par1", "lab_par2", "lab_par3", "lab_par4"};

// Builds names like "lab_nr(3)": the control's name followed by its row in parentheses.
QString row_control_name(const char* name, Long i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }
Long tw(int px) { return twips::from_px(px); }
// std::nearbyint in the default rounding mode sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
Long round_even(double v) { return static_cast<Long>(std::nearbyint(v)); }
// Colours are stored as 0xBBGGRR, with red in the low byte: 0x0000FF is pure red and 0xFF0000 is
// pure blue.
QColor rgb_colour(Long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
void set_left(QWidget* w, Long left) { w->move(twips::to_px(left), w->y()); }
void set_top(QWidget* w, Long top) { w->move(w->x(), twips::to_px(top)); }
// Widths and heights that come out negative in a small window are clamped to zero pixels.
void set_width(QWidget* w, Long width) { w->resize(std::max(0, twips::to_px(width)), w->height()); }
void set_height(QWidget* w, Long height) { w->resize(w->width(), std::max(0, twips::to_px(height))); }
// These readers convert back from pixels, so a value that is set and read again can differ by the
// rounding of one pixel.
Long left_of(const QWidget* w) { return tw(w->x()); }
Long top_of(const QWidget* w) { return tw(w->y()); }
Long width_of(const QWidget* w) { return tw(w->width()); }
Long height_of(const QWidget* w) { return tw(w->height()); }

QLabel* make_label(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setMargin(0);
  l->setIndent(0);
  return l;
}

}  // namespace

frm_script_neu::frm_script_neu(QWidget* main_window)
    : QWidget(nullptr, Qt::Window), main_window_(main_window), model_(variant_) {
  setObjectName("frm_script_neu");
  setAttribute(Qt::WA_DeleteOnClose);
  font_ = QFont(ui::Design_Font().family());
  font_.setPointSizeF(kDesignPoints);
  Build();
  // The pointer lookup is a replaceable member; tmr_leave_Timer calls it only while it is set.
  Widget_Under_Pointer = [] { return QApplication::widgetAt(QCursor::pos()); };
  // The pointer check runs every 100 ms, so five misses in a row, about half a second, close an
  // open picker or list.
  tmr_leave_.set_interval(100);
  tmr_leave_.on_timeout = [this] { ui::run_guarded([this] { tmr_leave_Timer(); }); };
  // A changed parameter keeps the edit colour for one second before this timer restores its group
  // colour.
  tmr_after_par_edit_.set_interval(1000);
  tmr_after_par_edit_.on_timeout = [this] { ui::run_guarded([this] { tmr_after_par_edit_Timer(); }); };
  tmr_redraw_.set_interval(200);
  // Each resize restarts this 200 ms timer. When it fires while a close is pending, the close is
  // tried again.
  tmr_redraw_.on_timeout = [this] {
    ui::run_guarded([this] {
      tmr_redraw_.stop();
      if (model_.Closing) close();
    });
  };
}

frm_script_neu::~frm_script_neu() {
  // The timers stop first, so none of them fires into a window that is being destroyed.
  tmr_leave_.stop();
  tmr_after_par_edit_.stop();
  tmr_redraw_.stop();
  sim_->Release();
  Unhook_MouseWheel(this);
  // Only a window that loaded a script and never got through closeEvent still holds it. Here its
  // script is released and the open flag is cleared.
  if (loaded_ && !unloaded_ && model_.Edit_Script()) {
    model_.Unload();
    ctx().Script_Open = false;
  }
}

// ---- controls ----

void frm_script_neu::Build() {
  setWindowTitle("Script");
  resize(twips::to_px(13800), twips::to_px(9585));
  Picture1_ = ui::make_twips<QWidget>(this, "Picture1", 120, 120, 12450, 8355);
  // The canvas is far taller than the visible Picture1_ (200000 twips), so all rows fit on it and
  // scrolling only moves its top.
  pic_script_ = ui::make_twips<QWidget>(Picture1_, "pic_script", -120, -120, 12450, 200000);
  pic_script_->setFocusPolicy(Qt::ClickFocus);
  pic_script_->installEventFilter(this);
  VScroll1_ = ui::make_twips<QScrollBar>(this, "VScroll1", 12555, 120, 255, 8355);
  VScroll1_->setOrientation(Qt::Vertical);
  // A starting range only; Set_Scroll_Range later sets the real maximum from the state count.
  VScroll1_->setRange(0, 63);
  connect(VScroll1_, &QScrollBar::valueChanged, this, ui::guarded([this](int) { VScroll1_Change(); }));

  lab_State_ = make_label(pic_script_, "lab_State");
  ui::place_twips(lab_State_, 240, kHeaderTop, 4000, 255);
  // Row 0 is the prototype: Load_Row copies its places, sizes and fonts into every later row.
  Row r0;
  r0.nr = make_label(pic_script_, row_control_name("lab_nr", 0));
  r0.cmd = make_label(pic_script_, row_control_name("lab_cmd", 0));
  for (int k = 0; k < 5; ++k) r0.par[static_cast<std::size_t>(k)] = make_label(pic_script_, row_control_name(kParLabels[k], 0));
  r0.info = new QLineEdit(pic_script_);
  r0.info->setObjectName(row_control_name("txt_State_Info", 0));
  r0.info->setFrame(false);
  ui::place_twips(r0.nr, kNumberLeft, 600, kNumberWidth, 255);
  ui::place_twips(r0.cmd, kCommandLeft, 580, 1500, 255);
  for (QLabel* l : r0.par) ui::place_twips(l, 2400, 580, 800, 255);
  ui::place_twips(r0.info, 4000, 600, 1000, 255);
  rows_.push_back(r0);
  // Each row control sends its events through eventFilter, which finds the row again with Row_Of.
  for (QLabel* l : {r0.nr, r0.cmd}) l->installEventFilter(this);
  for (QLabel* l : r0.par) l->installEventFilter(this);
  r0.info->installEventFilter(this);
  connect(r0.info, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { Info_Changed(0); }));

  // The command picker, the choice list, the number box and the CV list float over the rows.
  VBFlexGrid1_ = new QTableWidget(this);
  VBFlexGrid1_->setObjectName("VBFlexGrid1");
  VBFlexGrid1_->hide();
  VBFlexGrid1_->horizontalHeader()->hide();
  VBFlexGrid1_->verticalHeader()->hide();
  VBFlexGrid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VBFlexGrid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VBFlexGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VBFlexGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
  VBFlexGrid1_->setFocusPolicy(Qt::StrongFocus);
  // A starting size only; Fill_Picker sets Picker_Rows and Picker_Cols.
  VBFlexGrid1_->setRowCount(6);
  VBFlexGrid1_->setColumnCount(3);
  VBFlexGrid1_->installEventFilter(this);
  VBFlexGrid1_->viewport()->installEventFilter(this);
  connect(VBFlexGrid1_, &QTableWidget::cellClicked, this, ui::guarded([this](int row, int col) {
            // Row 0 holds the group captions and never stands for a command.
            if (row >= 1) Apply_Picked_Command(row, col);
          }));

  lvw_par_ = new QTreeWidget(this);
  lvw_par_->setObjectName("lvw_par");
  lvw_par_->setRootIsDecorated(false);
  lvw_par_->setColumnCount(1);
  lvw_par_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lvw_par_->hide();
  connect(lvw_par_, &QTreeWidget::itemClicked, this, ui::guarded([this](QTreeWidgetItem*, int) { lvw_par_Click(); }));
  lvw_cv_ = new QTreeWidget(this);
  lvw_cv_->setObjectName("lvw_cv");
  lvw_cv_->setRootIsDecorated(false);
  lvw_cv_->setColumnCount(1);
  lvw_cv_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lvw_cv_->hide();
  txt_par_ = new QLineEdit(this);
  txt_par_->setObjectName("txt_par");
  txt_par_->hide();
  txt_par_->installEventFilter(this);
  connect(txt_par_, &QLineEdit::textEdited, this, ui::guarded([this](const QString&) { txt_par_Change(); }));

  mnu_cmd_re_ = new QMenu(this);
  mnu_cmd_re_->setObjectName("mnu_cmd_re");
  QAction* above = mnu_cmd_re_->addAction(QString::fromUtf8("Neuen State darüber einfügen"));
  above->setObjectName("mnu_cmd_re_einf_above");
  QAction* del = mnu_cmd_re_->addAction(QString::fromUtf8("State löschen"));
  del->setObjectName("mnu_cmd_re_delete");
  // menu_row_ is set by lab_cmd_MouseDown before the menu pops up, so both actions work on the
  // clicked row.
  connect(above, &QAction::triggered, this, ui::guarded([this](bool) { Insert_State_Above(menu_row_); }));
  connect(del, &QAction::triggered, this, ui::guarded([this](bool) { Delete_Row(menu_row_); }));

  Frame_Edit_ = ui::make_twips<QGroupBox>(this, "Frame_Edit", 120, 8555, 3855, 975);
  txt_Hilfe_ = ui::make_twips<QPlainTextEdit>(Frame_Edit_, "txt_Hilfe", 120, 300, 3615, 650);
  txt_Hilfe_->setReadOnly(true);
  txt_Hilfe_->setFocusPolicy(Qt::NoFocus);
  // Sim_Controls builds the simulation frame itself; its frame is then placed like any control of
  // this window.
  sim_ = new Sim_Controls(this, *this, 4080, 8555);
  Frame_Sim_ = sim_->Frame_Sim();

  cmd_ok_ = ui::make_twips<QPushButton>(this, "cmd_ok", 10095, 9060, 1215, 375);
  cmd_cancel_ = ui::make_twips<QPushButton>(this, "cmd_cancel", 11535, 9060, 1215, 375);
  ui::set_caption(cmd_ok_, "OK");
  ui::set_caption(cmd_cancel_, "Cancel");
  connect(cmd_ok_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(cmd_cancel_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_cancel_Click(); }));
  // The info arrangement of the classic editor has no effect here.
  chk_info_on_ = ui::make_twips<QCheckBox>(this, "chk_info_on", 9900, 8695, 2100, 255);
  chk_info_off_ = ui::make_twips<QCheckBox>(this, "chk_info_off", 12030, 8695, 1380, 255);
  Sli_Info_ = ui::make_twips<QSlider>(this, "Sli_Info", 9900, 8695, 2100, 255);
  Sli_Info_->setOrientation(Qt::Horizontal);
  Sli_Info_->hide();

  chk_info_left_ = ui::make_twips<QCheckBox>(this, "chk_info_left", 8635, 8655, 1200, 255);
  ui::set_caption(chk_info_left_, "Info Links");
  connect(chk_info_left_, &QCheckBox::clicked, this, ui::guarded([this](bool) { chk_info_left_Click(); }));
  upd_fontsize_ = ui::make_twips<QWidget>(this, "upd_fontsize", 8635, 8955, 255, 375);
  upd_up_ = new QToolButton(upd_fontsize_);
  upd_up_->setObjectName("upd_fontsize_up");
  upd_up_->setArrowType(Qt::UpArrow);
  ui::place_twips(upd_up_, 0, 0, 255, 180);
  upd_down_ = new QToolButton(upd_fontsize_);
  upd_down_->setObjectName("upd_fontsize_down");
  upd_down_->setArrowType(Qt::DownArrow);
  ui::place_twips(upd_down_, 0, 195, 255, 180);
  connect(upd_up_, &QToolButton::clicked, this, ui::guarded([this](bool) { upd_fontsize_UpClick(); }));
  connect(upd_down_, &QToolButton::clicked, this, ui::guarded([this](bool) { upd_fontsize_DownClick(); }));
  cmd_font_ = ui::make_twips<QPushButton>(this, "cmd_font", 8935, 8955, 700, 375);
  ui::set_caption(cmd_font_, "Font");
  connect(cmd_font_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_font_Click(); }));
  // Places the controls for the design size; the rows are laid out later, at the first activation.
  Place_Controls();
}

QLabel* frm_script_neu::lab_nr(Long i) const {
  // The row lookups give null for a row not loaded yet, and Par_Labels also for a k outside 0..4.
  return i >= 0 && i < static_cast<Long>(rows_.size()) ? rows_[static_cast<std::size_t>(i)].nr : nullptr;
}
QLabel* frm_script_neu::lab_cmd(Long i) const {
  return i >= 0 && i < static_cast<Long>(rows_.size()) ? rows_[static_cast<std::size_t>(i)].cmd : nullptr;
}
QLabel* frm_script_neu::Par_Labels(Long i, int k) const {
  if (i < 0 || i >= static_cast<Long>(rows_.size()) || k < 0 || k > 4) return nullptr;
  return rows_[static_cast<std::size_t>(i)].par[static_cast<std::size_t>(k)];
}
QLineEdit* frm_script_neu::txt_State_Info(Long i) const {
  return i >= 0 && i < static_cast<Long>(rows_.size()) ? rows_[static_cast<std::size_t>(i)].info : nullptr;
}

Long frm_script_neu::Text_Width(const QString& s) const {
  const QFontMetrics fm(font_);
  // Takes the larger of advance and ink width, so glyphs that overhang their advance are still
  // counted.
  return tw(std::max(fm.horizontalAdvance(s), fm.boundingRect(s).width()));
}
// The height is the font's line height whatever the text.
Long frm_script_neu::Text_Height(const QString&) const { return tw(QFontMetrics(font_).height()); }

// ---- load, activation, layout ----

void frm_script_neu::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The first show loads the script and runs the first activation at once, without waiting for the
  // activation event.
  if (!loaded_) {
    ui::run_guarded([this] { Form_Load(); });
    ui::run_guarded([this] { Form_Activate(); });
  }
}

void frm_script_neu::Form_Load() {
  loaded_ = true;
  if (main_window_) setWindowIcon(main_window_->windowIcon());
  // The rows take no clicks until Form_Activate has built and drawn them.
  pic_script_->setEnabled(false);
  // While Busy is set, closeEvent refuses a close and only records it in Closing.
  model_.Busy = true;
  first_activate_ = true;
  // Resizes during the load and the first activation do no layout, until the stored place has been
  // applied.
  resize_suppressed_ = true;
  model_.Akt_End_Setting = 0;
  common_ctx().Sim_Paused = false;
  Init_Script_Display();
  model_.Load(AktScript);  // the sample list and the converted copy, the project's script marked
  model_.Edit_Script()->set_In_Editor(true);
  settings_ = variant_.Window_Settings();
  // Ten visible rows serve as a default until Arrange_Controls computes the number from the real
  // height.
  zeilen_sichtbar_ = 10;
  ui::set_caption(Frame_Edit_, Txt(204));
  txt_Hilfe_->setPlainText(QString::fromStdString(Txt(205)).replace("\r\n", "\n"));
  ui::set_caption(chk_info_on_, Txt(206));
  ui::set_caption(chk_info_off_, Txt(263));
  mark_target_ = false;
  mark_state_ = 0;
  model_.Busy = false;
}

void frm_script_neu::Form_Activate() {
  // Ignores activations while a layout runs, after the script was released, and before the load.
  if (layout_running_ || unloaded_ || !loaded_) return;
  // Only the first activation builds and draws the rows; later ones only retry a pending close.
  if (first_activate_) {
    model_.Busy = true;
    first_activate_ = false;
    Apply_Layout_Texts();
    const bool stored = ctx().Script_Window_Stored;
    // Without a stored placement, the designed size is kept and the arrangement and scroll setup
    // below are skipped.
    if (stored) {
      resize(twips::to_px(settings_.Width), twips::to_px(settings_.Height));
      move(twips::to_px(settings_.Left), twips::to_px(settings_.Top));
      // The stored place, moved onto the screen, frame included (shrunk only where larger than it).
      mod_monitor::Keep_On_Screen(this);
      if (settings_.Max) showMaximized();
      resize_suppressed_ = false;
      Arrange_Controls();
    }
    Build_Rows();
    Redraw_All_Rows();
    if (stored) {
      resize_suppressed_ = true;
      // Sets the scroll range with the visible row count that Arrange_Controls worked out from the
      // stored size.
      Init_VScroll_Min();
      resize_suppressed_ = false;
    }
    model_.Busy = false;
    pic_script_->setEnabled(true);
  }
  // The wheel is not hooked here: a wheel over an open choice list or the picker scrolls only them.
  if (model_.Closing) close();
}

bool frm_script_neu::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) ui::run_guarded([this] { Form_Activate(); });
  // The wheel hook is let go whenever this window stops being the active one.
  if (e->type() == QEvent::WindowDeactivate) Unhook_MouseWheel(this);
  return QWidget::event(e);
}

void frm_script_neu::Place_Controls() {
  // The window is never narrower than geo::Min_Width; a smaller width is widened first.
  if (width() < twips::to_px(geo::Min_Width)) resize(twips::to_px(geo::Min_Width), height());
  // sw and w hold the same width. All places below are twips offsets from the window's right and
  // bottom edges.
  const Long sh = tw(height()), sw = tw(width()), w = tw(width());
  set_top(Frame_Edit_, sh - 1030);
  set_top(Frame_Sim_, sh - 1030);
  set_top(upd_fontsize_, top_of(Frame_Sim_) + 400);
  set_left(upd_fontsize_, left_of(Frame_Sim_) + width_of(Frame_Sim_) + 100);
  cmd_font_->move(twips::to_px(left_of(upd_fontsize_) + 300), upd_fontsize_->y());
  chk_info_left_->move(upd_fontsize_->x(), twips::to_px(top_of(Frame_Sim_) + 100));
  for (QWidget* c : {static_cast<QWidget*>(chk_info_on_), static_cast<QWidget*>(chk_info_off_),
                     static_cast<QWidget*>(Sli_Info_)})
    set_top(c, sh - 890);
  set_left(chk_info_on_, 9900);
  set_left(Sli_Info_, 9900);
  cmd_ok_->move(twips::to_px(w - 3105), twips::to_px(sh - 525));
  cmd_cancel_->move(twips::to_px(w - 1665), twips::to_px(sh - 525));
  // Heights change only while the window is taller than 1500 twips, so the row area always keeps
  // at least 270 twips.
  if (sh > 1500) {
    set_height(Picture1_, sh - 1230);
    set_height(VScroll1_, sh - 1230);
  }
  set_width(pic_script_, sw);
  set_left(VScroll1_, w - 645);
  set_width(Picture1_, w - 750);
}

void frm_script_neu::Arrange_Controls() {
  if (isMinimized()) return;
  layout_running_ = true;
  Place_Controls();
  layout_running_ = false;
  // Visible rows are the row area's height less 1200 twips, divided by the row height. For
  // example, 8355 - 1200 = 7155 twips over 345 gives 20.7, which rounds to 21.
  if (Script_Row_Height > 0)
    zeilen_sichtbar_ = static_cast<Integer>(round_even(static_cast<double>(height_of(Picture1_) - 1200) / Script_Row_Height));
}

void frm_script_neu::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Picture1_ is still null during Build's first resize(), which comes before the controls are
  // made.
  if (!Picture1_ || isMinimized()) return;
  tmr_redraw_.stop();
  // While closing, or while resizing is suppressed, there is no layout and the timer is not
  // restarted.
  if (model_.Closing || resize_suppressed_) return;
  layout_running_ = true;
  ui::run_guarded([this] { Place_Controls(); });
  layout_running_ = false;
  setFocus();
  tmr_redraw_.start();
}

void frm_script_neu::Draw_Objekte() { set_left(pic_script_, -120); }

// ---- scrolling ----

void frm_script_neu::Set_Scroll_Range(bool to_last_row) {
  // Signals are blocked while the range and value change, so VScroll1_Change runs once, after
  // everything is set.
  const Long n = model_.State_Count();
  const Long max = geo::Scroll_Max(n, zeilen_sichtbar_);
  {
    QSignalBlocker block(VScroll1_);
    VScroll1_->setMaximum(max);
    // With to_last_row, the view jumps to the end when there are more states than visible rows,
    // and to the top otherwise.
    if (to_last_row) VScroll1_->setValue(n <= zeilen_sichtbar_ ? 0 : max);
    VScroll1_->setSingleStep(geo::Scroll_Step);
    VScroll1_->setPageStep(geo::Scroll_Step);
  }
  VScroll1_Change();
}

void frm_script_neu::Init_VScroll_Min() { Set_Scroll_Range(false); }

void frm_script_neu::VScroll1_Change() {
  // The canvas top is -120 twips less the offset that geo::Scroll_Offset derives from the scroll
  // value, maximum, states, visible rows and row height.
  set_Rows_Top(-120 - geo::Scroll_Offset(VScroll1_->value(), VScroll1_->maximum(), model_.State_Count(),
                                         zeilen_sichtbar_, Script_Row_Height));
}

void frm_script_neu::MouseWheelRotation(Long& rotation, Long&, Long&, Long&) {
  // The wheel only moves the scroll bar; the canvas follows through valueChanged, which is not
  // blocked here.
  VScroll1_->setValue(geo::Wheel_Value(VScroll1_->value(), VScroll1_->maximum(), rotation));
}

Long frm_script_neu::Rows_Top() { return top_of(pic_script_); }
void frm_script_neu::set_Rows_Top(Long twips) { set_top(pic_script_, twips); }

// ---- rows ----

void frm_script_neu::Set_Header_Caption() {
  // The caption follows the column order chosen with chk_info_left_.
  lab_State_->setText(info_left_ ? "State - Kommentar - Kommando - Parameter" : "State - Kommando - Parameter - Kommentar");
}

void frm_script_neu::Apply_Layout_Texts() {
  // The order matters: Apply_Font sets the fonts before Layout_Rows measures the text height.
  Set_Header_Caption();
  Apply_Font();
  Layout_Rows();
}

void frm_script_neu::Build_Rows() {
  pic_script_->update();
  const Long n = model_.State_Count();
  // Rows 1..n-1 are made up front. Row 0 exists from Build, and Draw_Row makes further rows as it
  // needs them.
  for (Long i = 1; i < n; ++i) Load_Row(i);
  lvw_par_->setHeaderLabel("Header");
  lvw_par_->setColumnWidth(0, twips::to_px(1960));
  Fill_Picker();
  lvw_cv_->setHeaderLabel("in CV#");
  lvw_cv_->setColumnWidth(0, twips::to_px(1960));
}

void frm_script_neu::Load_Row(Long i) {
  // A row that is already loaded returns at once, so repeated calls make nothing twice.
  if (i < static_cast<Long>(rows_.size())) return;
  // There are no rows beyond 255; asking for one throws std::out_of_range.
  if (i > 255) throw std::out_of_range("row index");
  const Row& r0 = rows_[0];
  const int cmd_top = twips::to_px(round_even(top_of(r0.cmd) + static_cast<double>(Script_Row_Height) * i));
  const int nr_top = twips::to_px(round_even(top_of(r0.nr) + static_cast<double>(Script_Row_Height) * i));
  // Every missing row up to i is made in turn, each one hidden and with its number already
  // written.
  while (static_cast<Long>(rows_.size()) <= i) {
    const Long j = static_cast<Long>(rows_.size());
    auto copy_of = [&](QWidget* proto, QWidget* w, int top) {
      w->setGeometry(proto->x(), top, proto->width(), proto->height());
      w->setFont(proto->font());
      w->hide();
      w->installEventFilter(this);
    };
    Row r;
    r.nr = make_label(pic_script_, row_control_name("lab_nr", j));
    copy_of(r0.nr, r.nr, nr_top);
    r.nr->setText(QString::number(j));
    r.cmd = make_label(pic_script_, row_control_name("lab_cmd", j));
    copy_of(r0.cmd, r.cmd, cmd_top);
    for (int k = 0; k < 5; ++k) {
      r.par[static_cast<std::size_t>(k)] = make_label(pic_script_, row_control_name(kParLabels[k], j));
      copy_of(r0.par[static_cast<std::size_t>(k)], r.par[static_cast<std::size_t>(k)], cmd_top);
    }
    r.info = new QLineEdit(pic_script_);
    r.info->setObjectName(row_control_name("txt_State_Info", j));
    r.info->setFrame(false);
    copy_of(r0.info, r.info, nr_top);
    // j is captured by value, so each box reports its own row to Info_Changed.
    connect(r.info, &QLineEdit::textChanged, this, ui::guarded([this, j](const QString&) { Info_Changed(j); }));
    rows_.push_back(r);
  }
}

void frm_script_neu::Apply_Font() {
  for (QWidget* w : {static_cast<QWidget*>(lab_State_), static_cast<QWidget*>(lvw_par_),
                     static_cast<QWidget*>(VBFlexGrid1_)})
    w->setFont(font_);
  for (const Row& r : rows_) {
    r.nr->setFont(font_);
    r.cmd->setFont(font_);
    for (QLabel* l : r.par) l->setFont(font_);
    r.info->setFont(font_);
  }
  // Refits the picker to the cell sizes of the new font.
  Fit_Picker();
  // The row height is the line height plus 30 and 60 twips: a 195-twip line gives 285.
  Script_Row_Height = round_even(Text_Height("GgjI") + 30 + 60);
}

void frm_script_neu::Layout_Rows() {
  const Long h = Text_Height("GgjI") + 30;
  Script_Row_Height = round_even(static_cast<double>(h) + 60);
  set_height(lab_State_, h);
  set_width(lab_State_, Text_Width(lab_State_->text()));
  const Row& r0 = rows_[0];
  // The number and info sit 20 twips lower than the command and parameters of the same row.
  set_top(r0.nr, top_of(lab_State_) + h + 100);
  set_top(r0.cmd, top_of(lab_State_) + h + 80);
  const Long nr0 = top_of(r0.nr), cmd0 = top_of(r0.cmd);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    // Row i's top is row 0's top plus i row heights, rounded: with cmd0 at 580 and a height of
    // 285, row 3 lands at 1435.
    const Long cmd_top = round_even(cmd0 + static_cast<double>(Script_Row_Height) * static_cast<double>(i));
    const Long nr_top = round_even(nr0 + static_cast<double>(Script_Row_Height) * static_cast<double>(i));
    for (QWidget* w : {static_cast<QWidget*>(r.nr), static_cast<QWidget*>(r.info)}) {
      set_top(w, nr_top);
      set_height(w, h);
    }
    for (QWidget* w : {static_cast<QWidget*>(r.cmd), static_cast<QWidget*>(r.par[0]), static_cast<QWidget*>(r.par[1]),
                       static_cast<QWidget*>(r.par[2]), static_cast<QWidget*>(r.par[3]),
                       static_cast<QWidget*>(r.par[4])}) {
      set_top(w, cmd_top);
      set_height(w, h);
    }
  }
}

void frm_script_neu::Redraw_All_Rows() {
  // A close arriving while rows are drawn waits for the end of the drawing.
  const bool was_busy = model_.Busy;
  model_.Busy = true;
  Update_State_Marks();
  Set_Header_Caption();
  cls_script& s = *model_.Edit_Script();
  const Long n = s.State_Count();
  bool stopped = false;
  for (Long i = 0; i < n; ++i) {
    Draw_Row(i);
    // Every tenth row, the event loop runs so the window stays responsive; a close that arrives
    // then stops the drawing.
    if (i % 10 == 0) {
      QCoreApplication::processEvents();
      if (model_.Closing) {
        stopped = true;
        break;
      }
    }
  }
  // After a full draw, the slot just past the last state is reset to command 0 with zero
  // parameters. It is drawn as the entry row for a new state, unless the script is full.
  if (!stopped) {
    const Long count = s.State_Count();
    if (count < cls_script::Max_States) {
      cls_Scriptstate& e = s.ScriptState(count);
      e.set_Command(0);
      for (Long k = 0; k < cls_Scriptstate::Param_Slots; ++k) e.set_Parameter(k, 0);
      Draw_Row(count);
    }
  }
  if (!was_busy) Finish_Busy();
}

void frm_script_neu::Draw_Row(Long i) {
  // Rows are loaded on demand up to i.
  if (i > Last_Row_Loaded()) Load_Row(i);
  Row& r = rows_[static_cast<std::size_t>(i)];
  cls_script& s = *model_.Edit_Script();
  const std::size_t ri = static_cast<std::size_t>(i);
  r.nr->show();
  // With the info on the left, the comment box comes first and the command follows its right edge.
  // row_right_ keeps the right edge of each row's last drawn control.
  if (info_left_) {
    set_left(r.info, kInfoLeftPlace);
    // While any comment is being edited, its text and width are left to the box.
    if (!info_editing_) {
      const QString t = QString::fromStdString(s.ScriptState(i).Info());
      r.info->setText(t);
      set_width(r.info, Text_Width(t) + 100);
    }
    row_right_[ri] = left_of(r.info) + width_of(r.info);
    // A row made while the info stands left shows its box all the same, so every comment can be edited.
    r.info->show();
  }
  const Long command = s.ScriptState(i).Command();
  // A command the tables do not know (a damaged project) shows its number.
  const QString name = command >= 0 && command < Script_Command_Count
                           ? QString::fromUtf8(std::string(Script_Command_Names.at(
                                 static_cast<std::size_t>(command + Script_Command_Count * common_ctx().Sprache))))
                           : QString::number(command);
  r.cmd->show();
  r.cmd->setText(name);
  set_left(r.cmd, info_left_ ? row_right_[ri] + 80 : kCommandLeft);
  set_width(r.cmd, Text_Width(name) + 100);
  row_right_[ri] = left_of(r.cmd) + width_of(r.cmd);
  // The command and its parameters share the colour of the command's group.
  ui::set_back(r.cmd, rgb_colour(Cmd_Group_Color(s.ScriptState(i).Command())));
  // Get_Param_Text returns "" for unused positions, and Draw_Param hides those.
  for (int k = 0; k < 5; ++k) Draw_Param(i, k, Get_Param_Text(s, i, k));
  if (!info_left_) {
    set_left(r.info, row_right_[ri] + 200);
    const QString t = QString::fromStdString(s.ScriptState(i).Info());
    // With the info on the right, only the text of the row whose comment is being edited is left
    // alone.
    if (!(info_editing_ && info_row_ == i)) r.info->setText(t);
    set_width(r.info, Text_Width(t) + 200);
    r.info->show();
  }
}

void frm_script_neu::Draw_Param(Long i, int k, const std::string& text) {
  QLabel* l = Par_Labels(i, k);
  if (text.empty()) {
    l->hide();
    return;
  }
  const QString t = QString::fromStdString(text);
  l->setText(t);
  set_width(l, Text_Width(t) + 100);
  // Each parameter is placed 100 twips to the right of the one before it; the first follows the
  // command label.
  const QWidget* prev = k == 0 ? static_cast<QWidget*>(lab_cmd(i)) : Par_Labels(i, k - 1);
  set_left(l, width_of(prev) + left_of(prev) + 100);
  row_right_[static_cast<std::size_t>(i)] = left_of(l) + width_of(l);
  ui::set_back(l, rgb_colour(Cmd_Group_Color(model_.Edit_Script()->ScriptState(i).Command())));
  l->show();
}

void frm_script_neu::Hide_Params_From(Long i, int k) {
  // Hides positions k..4 of row i, which must already be loaded.
  for (int j = k; j <= 4; ++j) Par_Labels(i, j)->hide();
}

void frm_script_neu::Delete_Row(Long i) {
  cls_script& s = *model_.Edit_Script();
  if (i < 0 || i >= s.State_Count()) {
    // The empty row: nothing to remove; the picker's delete cell clears its info there.
    return;
  }
  s.Delete_ScriptState(i);
  model_.Script_Modified = true;
  // For example, with five states, deleting leaves four, and Hide_Row(5) hides the old entry row
  // and keeps the count at 4. Redraw_All_Rows then draws the new entry row at 4.
  Hide_Row(s.State_Count() + 1);
  Redraw_All_Rows();
}

void frm_script_neu::Hide_Row(Long r) {
  // r counts as a row, and the state count becomes r - 1. For a row that is not loaded, only the
  // count is set, capped at Max_States.
  if (r <= 0 || r > Last_Row_Loaded()) {
    if (r > 0) model_.Edit_Script()->set_State_Count(std::min<Long>(r - 1, cls_script::Max_States));
    return;
  }
  const Row& row = rows_[static_cast<std::size_t>(r)];
  row.cmd->hide();
  row.nr->hide();
  row.info->hide();
  model_.Edit_Script()->set_State_Count(r - 1);
}

void frm_script_neu::Mark_Jump_Targets() {
  cls_script& s = *model_.Edit_Script();
  const Long n = s.State_Count();
  // 257 flags cover jump targets 0..256; targets outside that range are ignored.
  std::array<bool, 257> marked{};
  for (Long i = 0; i < n; ++i)
    if (const auto t = Jump_Target(s.ScriptState(i)); t && *t >= 0 && *t <= 256) marked[static_cast<std::size_t>(*t)] = true;
  for (Long i = 0; i < n && i <= Last_Row_Loaded(); ++i) {
    QLabel* l = lab_nr(i);
    // A row that any state jumps to reads as, for example, "7-> ", and every number label gets the
    // button face back.
    l->setText(marked[static_cast<std::size_t>(i)] ? QString::number(i) + "-> " : QString::number(i));
    ui::set_back(l, ui::button_face());
  }
  // With marking on, the target of state mark_state_ is painted red, but only if it is an
  // existing, loaded row.
  if (mark_target_ && mark_state_ >= 0 && mark_state_ < cls_script::Max_States) {
    const auto t = Jump_Target(s.ScriptState(mark_state_));
    if (t && *t >= 0 && *t <= n - 1 && *t <= Last_Row_Loaded()) ui::set_back(lab_nr(*t), Qt::red);
  }
}

Long frm_script_neu::Get_Par_List_Scroll_Pos() const { return lvw_par_->verticalScrollBar()->value(); }

// ---- font ----

void frm_script_neu::upd_fontsize_DownClick() {
  // Steps one point down, to no less than 6. If the font resolves below t, t - 1 is asked for
  // instead: 9 becomes 8, and a font that resolves to 7 makes it 7.
  const Long t = round_even(font_.pointSizeF() - 1);
  if (t < 6) return;
  font_.setPointSizeF(static_cast<double>(t));
  if (t > round_even(QFontInfo(font_).pointSizeF())) font_.setPointSizeF(static_cast<double>(t - 1));
  Apply_Font_Size();
}

void frm_script_neu::upd_fontsize_UpClick() {
  // Steps one point up, to no more than 20. If the font resolves below t, t + 1 is asked for
  // instead.
  const Long t = round_even(font_.pointSizeF() + 1);
  if (t > 20) return;
  font_.setPointSizeF(static_cast<double>(t));
  if (QFontInfo(font_).pointSizeF() < static_cast<double>(t)) font_.setPointSizeF(static_cast<double>(t + 1));
  Apply_Font_Size();
}

void frm_script_neu::cmd_font_Click() {
  // A cancelled dialog hands back what it was given; that is applied all the same.
  const ui::FontChoice f =
      common_ctx().dialogs().font({font_.family().toStdString(), font_.pointSizeF(), font_.bold()});
  font_.setFamily(QString::fromStdString(f.name));
  // A size of 0 or less keeps the current size; the family and boldness are applied in any case.
  if (f.size > 0) font_.setPointSizeF(f.size);
  font_.setBold(f.bold);
  Apply_Font_Size();
}

void frm_script_neu::Apply_Font_Size() {
  // The font comes first, then the row places, then the texts, since each step needs the one
  // before.
  Apply_Font();
  Layout_Rows();
  Redraw_All_Rows();
}

void frm_script_neu::chk_info_left_Click() {
  info_left_ = chk_info_left_->isChecked();
  Redraw_All_Rows();
}

// ---- command picker ----

void frm_script_neu::Fill_Picker() {
  const Script_Display& d = Display_Tables();
  VBFlexGrid1_->setColumnWidth(0, twips::to_px(1000));
  // clear() drops the items, and the row and column counts are then set anew.
  VBFlexGrid1_->clear();
  VBFlexGrid1_->setRowCount(Picker_Rows);
  VBFlexGrid1_->setColumnCount(Picker_Cols);
  auto cell = [&](int r, int c, const QString& text, const QColor& back) {
    auto* item = new QTableWidgetItem(text);
    item->setBackground(back);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    VBFlexGrid1_->setItem(r, c, item);
    return item;
  };
  const char* const groups[] = {"Sound", "Abfragen", "Setzen", "Sonstige"};
  for (int c = 0; c < Picker_Cols; ++c) {
    // Row 0 carries each column's group caption in white on grey.
    QTableWidgetItem* h = cell(0, c, groups[c], QColor(128, 128, 128));
    h->setForeground(Qt::white);
    h->setFlags(Qt::ItemIsEnabled);  // the fixed row is never selected
  }
  const int lang = common_ctx().Sprache;
  // Command 0 gets no cell. Every other command goes to the row and column its group tables give,
  // and is skipped when that place lies outside the grid.
  for (int c = 1; c < Script_Command_Count; ++c) {
    const Long row = d.Cmd_Group_Row[static_cast<std::size_t>(c)];
    const Long col = d.Cmd_Group[static_cast<std::size_t>(c)];
    if (row < 1 || row >= Picker_Rows || col < 0 || col >= Picker_Cols) continue;
    cell(static_cast<int>(row), static_cast<int>(col),
         QString::fromUtf8(std::string(Script_Command_Names.at(static_cast<std::size_t>(c + Script_Command_Count * lang)))),
         rgb_colour(d.Cmd_Group_Colors[static_cast<std::size_t>(col)]));
  }
  // Cell (12, 3) is the delete entry that Apply_Picked_Command checks for.
  cell(12, 3, QString::fromUtf8("State löschen"), QColor(255, 150, 150));
  Fit_Picker();
}

void frm_script_neu::Fit_Picker() {
  // Each column gets 100 twips more than its content. The grid is then sized to end 20 twips past
  // its last row and column, plus its frame on both sides, so every cell shows without scroll
  // bars.
  VBFlexGrid1_->resizeColumnsToContents();
  for (int c = 0; c < VBFlexGrid1_->columnCount(); ++c)
    VBFlexGrid1_->setColumnWidth(c, VBFlexGrid1_->columnWidth(c) + twips::to_px(100));
  VBFlexGrid1_->resizeRowsToContents();
  const int last_row = VBFlexGrid1_->rowCount() - 1, last_col = VBFlexGrid1_->columnCount() - 1;
  if (last_row < 0 || last_col < 0) return;
  const int frame = 2 * VBFlexGrid1_->frameWidth();
  const int h = VBFlexGrid1_->rowViewportPosition(last_row) + VBFlexGrid1_->rowHeight(last_row) + twips::to_px(20);
  const int w = VBFlexGrid1_->columnViewportPosition(last_col) + VBFlexGrid1_->columnWidth(last_col) + twips::to_px(20);
  VBFlexGrid1_->resize(w + frame, h + frame);
}

void frm_script_neu::lab_cmd_MouseDown(Long row, bool right_button) {
  menu_row_ = row;
  // A right click offers insert and delete for the row; a left click opens the command picker on
  // it.
  if (right_button) mnu_cmd_re_->popup(QCursor::pos());
  else Open_Command_Picker(row);
}

void frm_script_neu::Open_Command_Picker(Long row) {
  picker_row_ = row;
  picker_open_ = true;
  // The picker floats over the command column at the clicked row, but is placed no lower than its
  // own height above the window's bottom.
  const Long t_max = tw(height()) - height_of(VBFlexGrid1_);
  const QLabel* c0 = lab_cmd(0);
  set_left(VBFlexGrid1_, left_of(Picture1_) + left_of(pic_script_) + left_of(c0) + 40);
  // A window-relative top: the offsets of Picture1_, the canvas (negative when scrolled) and row
  // 0's command, plus row times the row height, plus 40 twips.
  const Long t = top_of(Picture1_) + top_of(pic_script_) + top_of(c0) + row * Script_Row_Height + 40;
  set_top(VBFlexGrid1_, t < t_max ? t : t_max);
  // A command the tables do not know (a damaged project) opens the picker without a current cell.
  const Long c = model_.Edit_Script()->ScriptState(row).Command();
  const Script_Display& d = Display_Tables();
  if (c >= 0 && c < Script_Command_Count)
    VBFlexGrid1_->setCurrentCell(static_cast<int>(d.Cmd_Group_Row[static_cast<std::size_t>(c)]),
                                 static_cast<int>(d.Cmd_Group[static_cast<std::size_t>(c)]));
  else
    VBFlexGrid1_->setCurrentCell(-1, -1);
  // Editor_hWnd is what tmr_leave_Timer treats as the open editor while the pointer is checked.
  Editor_hWnd = VBFlexGrid1_;
  leave_countdown_ = 5;
  VBFlexGrid1_->show();
  VBFlexGrid1_->raise();
  VBFlexGrid1_->setFocus();
  tmr_leave_.start();
}

void frm_script_neu::Close_Picker() {
  picker_open_ = false;
  tmr_leave_.stop();
  VBFlexGrid1_->hide();
  pic_script_->setFocus();
}

void frm_script_neu::Apply_Picked_Command(int row, int col) {
  const QTableWidgetItem* item = VBFlexGrid1_->item(row, col);
  // The caption row and empty cells pick nothing, and the picker stays open.
  if (row < 1 || !item || item->text().isEmpty()) return;
  VBFlexGrid1_->hide();
  cls_script& s = *model_.Edit_Script();
  const Long pr = picker_row_;
  cls_Scriptstate& st = s.ScriptState(pr);
  // The delete cell removes an existing state. On the entry row past the last state, it clears the
  // command and comment instead.
  if (row == 12 && col == 3) {
    if (s.State_Count() > pr) {
      Delete_Row(pr);
    } else {
      st.set_Command(0);
      Draw_Row(pr);
      st.set_Info({});
      txt_State_Info(pr)->setText({});
      Scroll_To_Last_Row();
    }
  } else {
    const Script_Display& d = Display_Tables();
    Long c = 0;
    // A reverse lookup of the command whose group place is the clicked cell; c stays 0 when there
    // is none.
    for (Long k = 1; k < Script_Command_Count; ++k)
      if (d.Cmd_Group[static_cast<std::size_t>(k)] == col && d.Cmd_Group_Row[static_cast<std::size_t>(k)] == row) {
        c = k;
        break;
      }
    // Picking the command already there keeps its parameters; picking a different one resets all
    // the parameter slots.
    if (c != 0 && c != st.Command()) {
      st.set_Command(c);
      model_.Script_Modified = true;
      // Picking on the entry row extends the script by one state.
      if (pr > s.State_Count() - 1) s.set_State_Count(pr + 1);
      for (Long k = 0; k < cls_Scriptstate::Param_Slots; ++k) st.set_Parameter(k, 0);
      Draw_Row(pr);
    }
    // When the last state was just set, the next slot is cleared and drawn as the new entry row,
    // unless the script is full.
    if (pr == s.State_Count() - 1) {
      if (pr < cls_script::Max_States - 1) {
        cls_Scriptstate& e = s.ScriptState(pr + 1);
        e.set_Command(0);
        e.set_Info({});
        Draw_Row(pr + 1);
      }
      Scroll_To_Last_Row();
    }
  }
  picker_open_ = false;
  tmr_leave_.stop();
  pic_script_->setFocus();
}

// ---- parameter editor ----

void frm_script_neu::Size_List(QTreeWidget* list, Long text_width) {
  const Long w = text_width;
  list->setColumnWidth(0, twips::to_px(w));
  const int rows = list->topLevelItemCount();
  // A list not yet shown may not know its row height: the font's line at least.
  const int row_px = rows > 0 ? std::max(list->sizeHintForRow(0), QFontMetrics(list->font()).height() + 2) : 0;
  const int header_px = list->header()->sizeHint().height();
  const Long need = tw(rows * row_px + header_px + 2 * list->frameWidth()) + 60;
  const Long room = tw(height()) - top_of(list);
  set_height(list, std::min(need, room));
  const int shown = row_px > 0 ? (list->height() - header_px - 2 * list->frameWidth()) / row_px : rows;
  list->setColumnWidth(0, twips::to_px(w + 140));
  // When the height cuts rows off, 280 extra twips leave room for the scroll bar; otherwise 10
  // twips are added.
  set_width(list, w + 140 + (shown < rows ? 280 : 10));
}

void frm_script_neu::Open_Param_Editor(Long row, int k) {
  QLabel* l = Par_Labels(row, k);
  // Get_Param_Choices decides between a typed number and a list, and gives the caption, the items
  // and the current index. An empty caption means the position has no editor.
  const Param_Choices ch = Get_Param_Choices(*model_.Edit_Script(), row, k, model_.SampleList, variant_.Volume_Items(),
                                             [this](Long cv) { return variant_.Get_CV_Wert(cv); });
  // An editor that is still open is closed first, which draws its change.
  Close_Param_Editor();
  if (ch.Caption.empty() || !l) return;
  const Long x0 = left_of(Picture1_) + left_of(pic_script_), y0 = top_of(Picture1_) + top_of(pic_script_);
  const QFontMetrics fm(lvw_par_->font());
  if (ch.Number) {
    // The number box starts with the first item as its text, or "0" when there is none.
    txt_par_->setText(QString::fromStdString(ch.Items.empty() ? std::string("0") : ch.Items[0]));
    txt_par_->setGeometry(twips::to_px(x0 + left_of(l)), twips::to_px(y0 + top_of(l) - 10), l->width(), txt_par_->height());
    txt_par_->show();
    txt_par_->raise();
    txt_par_->selectAll();
    txt_par_->setFocus();
    Editor_hWnd = txt_par_;
    Editor_hWnd2 = nullptr;
  } else {
    lvw_par_->clear();
    lvw_par_->move(twips::to_px(x0 + left_of(l) + 40), twips::to_px(y0 + top_of(l) + 40));
    lvw_par_->setHeaderLabel(QString::fromStdString(ch.Caption));
    // The list is as wide as the widest of the caption (plus 100 twips) and the items, in twips.
    Long w = tw(fm.horizontalAdvance(QString::fromStdString(ch.Caption))) + 100;
    for (const std::string& item : ch.Items) {
      lvw_par_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(item)}));
      w = std::max(w, tw(fm.horizontalAdvance(QString::fromStdString(item))));
    }
    Size_List(lvw_par_, w);
    if (ch.Current >= 0 && ch.Current < lvw_par_->topLevelItemCount()) {
      QTreeWidgetItem* cur = lvw_par_->topLevelItem(static_cast<int>(ch.Current));
      lvw_par_->setCurrentItem(cur);
      lvw_par_->scrollToItem(cur);
    }
    Editor_hWnd = lvw_par_;
    Editor_hWnd2 = lvw_par_->header();
    // The scroll place is kept so that tmr_leave_Timer can tell a scrolled list from a pointer
    // that has left.
    last_list_pos_ = Get_Par_List_Scroll_Pos();
    lvw_par_->show();
    lvw_par_->raise();
    lvw_par_->setFocus();
  }
  lvw_cv_->clear();
  lvw_cv_->move(lvw_par_->x() + lvw_par_->width(), lvw_par_->y());
  lvw_cv_->setHeaderLabel("in CV");
  const QFontMetrics cfm(lvw_cv_->font());
  const Long cw = tw(cfm.horizontalAdvance("CV#")) + 100;
  // Every script CV from First_Script_CV to Last_Script_CV is listed as "CV#n".
  for (Long cv = First_Script_CV; cv <= Last_Script_CV; ++cv)
    lvw_cv_->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("CV#%1").arg(cv)}));
  Size_List(lvw_cv_, cw);
  CVList_hWnd = lvw_cv_;
  CVList_hWnd2 = lvw_cv_->header();
  lvw_cv_->show();
  lvw_cv_->raise();
  par_row_ = row;
  par_index_ = k;
  par_editor_open_ = true;
  // Five checks off the editor from its opening on, whatever an earlier editor left in the count.
  leave_countdown_ = 5;
  tmr_leave_.start();
}

void frm_script_neu::Close_Param_Editor() {
  tmr_leave_.stop();
  par_editor_open_ = false;
  lvw_par_->hide();
  txt_par_->hide();
  lvw_cv_->hide();
  // A changed parameter redraws its row and shows the edit colour, which tmr_after_par_edit_ turns
  // back to the group colour a second later.
  if (par_changed_) {
    Draw_Row(par_row_);
    ui::set_back(Par_Labels(par_row_, par_index_), rgb_colour(Display_Tables().Par_Edit_Color));
    flash_row_ = par_row_;
    flash_par_ = par_index_;
    flash_pending_ = true;
    tmr_after_par_edit_.start();
  }
  pic_script_->setFocus();
  par_changed_ = false;
}

void frm_script_neu::txt_par_Change() {
  if (!par_editor_open_) return;
  // The box keeps a number of 0..255; a number outside is written back as its limit.
  const Long value = Check_Text_Range(*txt_par_, 0, 255);
  Set_Param_Value(*model_.Edit_Script(), par_row_, par_index_, value, model_.SampleList);
  par_changed_ = true;
  model_.Script_Modified = true;
}

bool frm_script_neu::txt_par_KeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter reads the leading number of the text with vb::Val, rounds it, stores it, and closes
    // the editor. The method returns true for the keys it handles, so eventFilter swallows them.
    Set_Param_Value(*model_.Edit_Script(), par_row_, par_index_, round_even(vb::Val(txt_par_->text().toStdString())),
                    model_.SampleList);
    model_.Script_Modified = true;
    Close_Param_Editor();
    return true;
  }
  if (key == Qt::Key_Escape) {
    if (par_editor_open_) Close_Param_Editor();
    return true;
  }
  return false;
}

void frm_script_neu::lvw_par_Click() {
  if (!par_editor_open_) return;
  QTreeWidgetItem* cur = lvw_par_->currentItem();
  if (!cur) return;
  // The position of the clicked item in the list is the value written.
  Set_Param_Value(*model_.Edit_Script(), par_row_, par_index_, lvw_par_->indexOfTopLevelItem(cur), model_.SampleList);
  par_changed_ = true;
  model_.Script_Modified = true;
  Close_Param_Editor();
}

void frm_script_neu::tmr_after_par_edit_Timer() {
  tmr_after_par_edit_.stop();
  if (!flash_pending_) return;
  flash_pending_ = false;
  if (QLabel* l = Par_Labels(flash_row_, flash_par_))
    ui::set_back(l, rgb_colour(Cmd_Group_Color(model_.Edit_Script()->ScriptState(flash_row_).Command())));
}

// True when h is w or lies inside w; a null on either side gives false.
bool frm_script_neu::Is_Part_Of(QWidget* h, QWidget* w) const { return h && w && (h == w || w->isAncestorOf(h)); }

void frm_script_neu::tmr_leave_Timer() {
  QWidget* h = Widget_Under_Pointer ? Widget_Under_Pointer() : nullptr;
  if (par_editor_open_) {
    const Long p = Get_Par_List_Scroll_Pos();
    if (Is_Part_Of(h, Editor_hWnd) || Is_Part_Of(h, Editor_hWnd2) || Is_Part_Of(h, CVList_hWnd) ||
        Is_Part_Of(h, CVList_hWnd2)) {
      // Each 100 ms tick with the pointer over any part of the editor or the CV list resets the
      // count to 5.
      leave_countdown_ = 5;
    } else {
      // A list that scrolled since the last tick, for example by the wheel with the pointer
      // outside, gets 100 ticks, about ten seconds, before it closes.
      if (p != last_list_pos_) leave_countdown_ = 100;
      if (--leave_countdown_ < 1) Close_Param_Editor();
    }
    last_list_pos_ = p;
  } else if (picker_open_) {
    if (Is_Part_Of(h, Editor_hWnd)) leave_countdown_ = 5;
    else if (--leave_countdown_ < 1) Close_Picker();
  } else {
    // With nothing open, the timer stops itself.
    tmr_leave_.stop();
  }
}

void frm_script_neu::pic_script_Click() {
  // A click on the canvas closes any parameter editor and the command picker.
  tmr_leave_.stop();
  Close_Param_Editor();
  if (picker_open_) {
    picker_open_ = false;
    VBFlexGrid1_->hide();
  }
}

// ---- states ----

void frm_script_neu::Insert_State_Above(Long row) {
  cls_script& s = *model_.Edit_Script();
  // A full script and a call during drawing are refused.
  if (s.State_Count() >= cls_script::Max_States || model_.Busy) return;
  // row may equal State_Count, the entry row, in which case the new state is appended.
  if (row < 0 || row > s.State_Count()) return;
  model_.Busy = true;
  pic_script_->setFocus();
  // Taking the focus and running the events lets a comment box finish its focus-out; a comment
  // still marked as being edited is then saved directly.
  QCoreApplication::processEvents();
  if (info_editing_) Info_LostFocus(info_row_);
  Insert_State(row);
  Finish_Busy();
}

void frm_script_neu::Insert_State(Long row) {
  cls_script& s = *model_.Edit_Script();
  s.Insert_ScriptState(row);
  model_.Script_Modified = true;
  Redraw_All_Rows();
  // A state inserted as the last one is scrolled into view.
  if (row == s.State_Count() - 1) Scroll_To_Last_Row();
}

void frm_script_neu::Update_State_Marks() { ::Update_State_Marks(*model_.Edit_Script()); }

// ---- info boxes ----

void frm_script_neu::Set_Info_Border(QLineEdit* box, bool on) { box->setFrame(on); }

void frm_script_neu::Info_GotFocus(Long i) {
  info_editing_ = true;
  info_row_ = static_cast<Integer>(i);
  QLineEdit* box = txt_State_Info(i);
  Set_Info_Border(box, true);
  // The box grows 2000 twips wider than its text, which gives room to type.
  set_width(box, Text_Width(box->text()) + 2000);
  // With the info on the left, the command follows the box's right edge, so the row is redrawn.
  if (info_left_) Draw_Row(i);
}

void frm_script_neu::Info_LostFocus(Long i) {
  QLineEdit* box = txt_State_Info(i);
  Set_Info_Border(box, false);
  // The border goes off on every focus loss, but the comment is saved only when an edit had begun.
  if (!info_editing_) return;
  cls_Scriptstate& st = model_.Edit_Script()->ScriptState(i);
  // A changed comment counts as a change of the script, so a close asks before it is lost.
  if (st.Info() != box->text().toStdString() && i < model_.State_Count()) model_.Script_Modified = true;
  st.set_Info(box->text().toStdString());
  Update_State_Marks();
  info_editing_ = false;
  if (info_left_) Draw_Row(i);
}

void frm_script_neu::Info_Changed(Long i) {
  // The setText below fires textChanged again; info_rewriting_ stops that from recursing.
  if (info_rewriting_) return;
  QLineEdit* box = txt_State_Info(i);
  const QString t = box->text();
  const int at = t.indexOf("\r\n");
  if (at >= 1 || t.contains('\n') || t.contains('\r')) {
    // A pasted line break: the info text stays one line.
    info_rewriting_ = true;
    QString one = t;
    one.remove("\r\n");
    one.remove('\n');
    one.remove('\r');
    box->setText(one);
    info_rewriting_ = false;
  }
}

void frm_script_neu::Info_Escape(Long i) {
  // Restores the stored comment and ends the edit. The focus-out that follows then saves nothing,
  // since info_editing_ is already false.
  QLineEdit* box = txt_State_Info(i);
  Set_Info_Border(box, false);
  if (info_editing_) {
    box->setText(QString::fromStdString(model_.Edit_Script()->ScriptState(i).Info()));
    info_editing_ = false;
    if (info_left_) Draw_Row(i);
  }
  pic_script_->setFocus();
}

// ---- event routing ----

Long frm_script_neu::Row_Of(QObject* o, int* part) const {
  // A linear search over all rows. part becomes -1 for the number, 0..4 for a parameter, 5 for the
  // command and 6 for the info. The result is -1, with part untouched, when o is no row control.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    if (o == r.nr) *part = -1;
    else if (o == r.cmd) *part = 5;
    else if (o == r.info) *part = 6;
    else {
      const auto it = std::find(r.par.begin(), r.par.end(), o);
      if (it == r.par.end()) continue;
      *part = static_cast<int>(it - r.par.begin());
    }
    return static_cast<Long>(i);
  }
  return -1;
}

bool frm_script_neu::eventFilter(QObject* watched, QEvent* e) {
  // Some two thousand row controls send their paints and moves through here: only the events acted
  // on below are looked at.
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave: break;
    default: return QWidget::eventFilter(watched, e);
  }
  // Still being built, or closed with its script released: the controls' events are not ours.
  if (!cmd_font_ || unloaded_ || !model_.Edit_Script()) return QWidget::eventFilter(watched, e);
  const QEvent::Type type = e->type();
  bool swallow = false;
  // The handlers run guarded; they only set swallow, which decides the result afterwards.
  ui::run_guarded([&] {
    if (watched == VBFlexGrid1_->viewport() && type == QEvent::MouseButtonPress) {
      // Presses on the group captions and on empty cells are refused.
      const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
      const QModelIndex idx = VBFlexGrid1_->indexAt(pos);
      const QTableWidgetItem* item = idx.isValid() ? VBFlexGrid1_->item(idx.row(), idx.column()) : nullptr;
      swallow = !idx.isValid() || idx.row() < 1 || !item || item->text().isEmpty();
      return;
    }
    if (watched == VBFlexGrid1_ && type == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        swallow = true;
        // Enter in the picker applies the current cell, just as a click on it would.
        Apply_Picked_Command(VBFlexGrid1_->currentRow(), VBFlexGrid1_->currentColumn());
      } else if (key == Qt::Key_Escape) {
        swallow = true;
        if (picker_open_) Close_Picker();
      }
      return;
    }
    if (watched == txt_par_ && type == QEvent::KeyPress) {
      swallow = txt_par_KeyPress(static_cast<QKeyEvent*>(e)->key());
      return;
    }
    if (watched == pic_script_ && type == QEvent::MouseButtonPress) {
      pic_script_Click();
      return;
    }
    int part = 0;
    const Long row = Row_Of(watched, &part);
    if (row < 0) return;
    // Commands react to the press, parameters to the release.
    if (part == 5 && type == QEvent::MouseButtonPress) {
      lab_cmd_MouseDown(row, static_cast<QMouseEvent*>(e)->button() == Qt::RightButton);
      swallow = true;
    } else if (part >= 0 && part <= 4 && type == QEvent::MouseButtonRelease) {
      Open_Param_Editor(row, part);
      swallow = true;
    } else if (part == 6) {
      QLineEdit* box = txt_State_Info(row);
      switch (type) {
        case QEvent::FocusIn: Info_GotFocus(row); break;
        case QEvent::FocusOut: Info_LostFocus(row); break;
        case QEvent::KeyPress: {
          const int key = static_cast<QKeyEvent*>(e)->key();
          // Tab is typed into the comment instead of moving the focus, Enter ends the edit by
          // taking the focus away, and Escape restores the old text.
          if (key == Qt::Key_Tab) {
            box->insert("\t");
            swallow = true;
          } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pic_script_->setFocus();
            swallow = true;
          } else if (key == Qt::Key_Escape) {
            Info_Escape(row);
            swallow = true;
          }
          break;
        }
        case QEvent::Enter:
          // Hovering shows the border, except while a comment is being edited or a parameter flash
          // is pending.
          if (!info_editing_ && !flash_pending_) Set_Info_Border(box, true);
          break;
        case QEvent::Leave:
          if (!info_editing_) Set_Info_Border(box, false);
          break;
        default: break;
      }
    }
  });
  // Swallowed events stop here; all others go on to the base filter.
  return swallow || QWidget::eventFilter(watched, e);
}

// ---- simulation ----

void frm_script_neu::Mark_Row(Long i, bool red) {
  // Paints row i's number red or back in the button face; a row that is not loaded is left alone.
  if (QLabel* l = lab_nr(i)) ui::set_back(l, red ? QColor(Qt::red) : ui::button_face());
}

void frm_script_neu::End_Simulation() { sim_->End_Simulation(); }
cls_script_sim* frm_script_neu::ScriptSim() const { return sim_->ScriptSim(); }

// ---- closing ----

void frm_script_neu::cmd_ok_Click() {
  // The end setting and Closing are set first; while Busy, the close happens later, when
  // Finish_Busy runs.
  model_.Akt_End_Setting = static_cast<Long>(Script_End::Save);
  model_.Closing = true;
  if (!model_.Busy) close();
}

void frm_script_neu::cmd_cancel_Click() {
  model_.Akt_End_Setting = static_cast<Long>(Script_End::Discard);
  model_.Closing = true;
  if (!model_.Busy) close();
}

void frm_script_neu::Finish_Busy() {
  model_.Busy = false;
  if (model_.Closing) close();
}

void frm_script_neu::closeEvent(QCloseEvent* e) {
  // Before the load or after the release, there is nothing to ask or save.
  if (unloaded_ || !loaded_) {
    e->accept();
    return;
  }
  // Closing is set even when the close is refused, so the busy code retries it when it finishes.
  model_.Closing = true;
  if (model_.Busy) {
    e->ignore();
    return;
  }
  auto& c = common_ctx();
  // The simulator's release is synchronous: once it is gone nothing of it runs any more.
  if ((c.Sim_Running && !c.Sim_Stopping) || sim_->ScriptSim()) End_Simulation();

  // Ask_Close decides whether to stay, save or discard; staying clears the Closing flag again.
  const auto action = model_.Ask_Close();
  if (action == Script_Edit_Model::Close_Action::Stay) {
    model_.Closing = false;
    e->ignore();
    return;
  }
  const bool save = action == Script_Edit_Model::Close_Action::Save;
  tmr_leave_.stop();
  tmr_redraw_.stop();
  tmr_after_par_edit_.stop();
  // The placement is stored on both save and discard, and it is flagged so that the next editor
  // opens there.
  Store_Editor_Placement(*this, settings_, variant_);
  ctx().Script_Window_Stored = true;
  if (save) {
    model_.Edit_Script()->set_In_Editor(false);
    model_.Write_Back();
  }
  unloaded_ = true;
  Unhook_MouseWheel(this);
  // The number and change flag are read before Unload releases the script, then handed on to
  // After_Close.
  const Long n = model_.AktScript;
  const bool modified = model_.Script_Modified;
  model_.Unload();
  ctx().Script_Open = false;
  e->accept();
  // The picker is given the focus afterwards only when the editor was not called from the menu.
  variant_.Focus_Picker = !Call_from_Menu;
  variant_.After_Close(n, save, modified);
}

}  // namespace sounddesk
