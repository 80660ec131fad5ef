/*
 * Builds and runs the mapping editor window around an SMapp_Image working copy. The constructor
 * imports the host's records, builds every control and binds the 17 group rows and the PWM frame
 * to the image's records, so their edits land directly in the image. Output names typed into a box
 * reach the host at once through Set_FA_Name, while moved groups and swapped outputs change only
 * the image. Closing collects the group names still in their boxes and hands the image to
 * Write_Back with a Yes/No message box as the question.
 */
#include "common/mapping/windows/frm_SMapp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/mapping/windows/sm_group_controls.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "common/ui/windows/qt_text.h"

namespace {

// Window sizes are in twips. kGroupsHeight is the height of the scrolled group strip, just over
// the 17 rows at 2300 twips each plus their 120-twip top offset (39220).
constexpr int kInnerWidth = 13215;
constexpr int kInnerHeight = 13230;
constexpr int kMinHeight = 6300;
constexpr int kGroupsHeight = 39300;
// A name box must be held this long before it starts a drag. During the hold the pointer may drift
// at most kSidewaysTwips sideways.
constexpr int kHoldMs = 300;
constexpr int kSidewaysTwips = 50;

}  // namespace

frm_SMapp::frm_SMapp(QWidget* owner, std::shared_ptr<SMapp_Host> host, bool close_doku)
    : QWidget(nullptr, Qt::Window), owner_(owner), host_(std::move(host)) {
  setObjectName("frm_SMapp");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Korva Mapping"));
  if (owner_) setWindowIcon(owner_->windowIcon());
  setFixedWidth(twips::to_px(kInnerWidth));
  setMinimumHeight(twips::to_px(kMinHeight));
  resize(twips::to_px(kInnerWidth), twips::to_px(kInnerHeight));
  // Timer1_Timer stops the timer before dragging, so each press yields at most one drag.
  timer1_.on_timeout = [this] { ui::run_guarded([this] { Timer1_Timer(); }); };

  // The documentation table writes the same output names; only one of the two edits them.
  if (close_doku) Unload_Form_By_Name("frm_Doku");
  image_.Import_CVs(*host_);
  Lade_NMRA_Tabelle();
  // Order matters: the output names must be in the image before Update_Namen builds the list
  // texts, and box 0 with its panel must exist before Draw_FA_Objekte adds outputs 1..14 beside
  // it.
  build_fixed_part();
  Import_Werte();
  Update_Namen();
  Draw_FA_Objekte();
  Draw_SM_Gruppen();
  erstaktivierung_ = true;
}

frm_SMapp::~frm_SMapp() = default;

void frm_SMapp::build_fixed_part() {
  auto* outputs = ui::make_twips<QGroupBox>(this, "Frame_Outputs", 120, 120, 7695, 3495, "Ausgänge");
  ui::make_twips<QLabel>(outputs, "lab_ausgang_name", 720, 360, 1815, 255, "Ausgangs-Name");
  lab_FA[0] = ui::make_twips<QLabel>(outputs, ui::indexed_name("lab_FA", 0), 200, 630, 495, 255);
  txt_FA_Name[0] = ui::make_twips<QLineEdit>(outputs, ui::indexed_name("txt_FA_Name", 0), 720, 600, 2535, 315);
  chk_nmra[0] = ui::make_twips<QCheckBox>(outputs, ui::indexed_name("chk_nmra", 0), 3360, 630, 255, 255);

  auto* nmra = ui::make_twips<QGroupBox>(this, "Frame2", 7920, 120, 2415, 2655, "NMRA Mapping");
  auto* key = ui::make_twips<QGroupBox>(nmra, "Frame3", 240, 360, 1935, 855, "Taste");
  combo_NTaste = ui::make_twips<QComboBox>(key, "combo_NTaste", 600, 360, 735, 315);
  auto* dir = ui::make_twips<QGroupBox>(nmra, "Frame1", 240, 1320, 1935, 1095, "Fahrrichtung");
  const char* directions[] = {"Beide Richtungen", "Nur Vorwärts", "Nur Rückwärts"};
  for (int i = 0; i < 3; ++i) {
    opt_richtung[static_cast<std::size_t>(i)] = ui::make_twips<QRadioButton>(
        dir, ui::indexed_name("opt_richtung", i), 120, 285 + 240 * i, 1695, 255, directions[i]);
    connect(opt_richtung[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, ui::guarded([this](bool on) {
              if (on) Update_NMRA_Anzeige();
            }));
  }
  connect(combo_NTaste, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Update_NMRA_Anzeige(); }));

  auto* pwm = ui::make_twips<QGroupBox>(this, "frame_PWM", 10440, 120, 2655, 2655);
  PWM = new SM_PWM_Frame(pwm, true);
  // The PWM frame writes typed levels and flags straight into image_.Tab.Zusatz; true selects its
  // clamping check of typed levels.
  PWM->Bind(&image_.Tab.Zusatz);

  cmd_reset = ui::make_twips<QPushButton>(this, "cmd_reset", 8880, 3120, 2415, 495, "Alle Gruppen zurücksetzen !");
  connect(cmd_reset, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_reset_Click(); }));

  // pic_SM_window is the visible viewport and pic_SM_gruppen the tall strip holding every group
  // row; scrolling moves the strip inside the viewport, and resizeEvent resets both heights.
  pic_SM_window = ui::make_twips<QWidget>(this, "pic_SM_window", 120, 3840, 12255, kInnerHeight - 4035);
  pic_SM_gruppen = ui::make_twips<QWidget>(pic_SM_window, "pic_SM_gruppen", -120, -120, 13095, 39500);
  VScroll1 = ui::make_twips<QScrollBar>(this, "VScroll1", 12360, 3840, 255, kInnerHeight - 4035);
  VScroll1->setOrientation(Qt::Vertical);
  VScroll1->setRange(0, 100);
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int) { ui::run_guarded([this] { VScroll1_Change(); }); });
}

// ---- names ----

void frm_SMapp::Import_Werte() {
  // Copies the 15 output names from the host into the image; Update_Namen must run afterwards for
  // the group lists to show them.
  for (Integer o = 0; o <= 14; ++o) image_.FA_Namen[static_cast<std::size_t>(o)] = host_->FA_Text(o);
}

void frm_SMapp::Update_Namen() {
  for (Integer o = 0; o <= 14; ++o)
    fa_listentexte_[static_cast<std::size_t>(o)] = SM_Output_List_Text(o, image_.FA_Namen[static_cast<std::size_t>(o)]);
}

// ---- group rows ----

void frm_SMapp::Draw_SM_Gruppen() {
  for (int g = 0; g <= 16; ++g) {
    // Rows are 2300 twips apart, so group g starts at 120 + 2300*g; group 16, for example, starts
    // at 36920.
    auto* frame =
        ui::make_twips<QGroupBox>(pic_SM_gruppen, ui::indexed_name("Frame_SM", g), 200, 120 + 2300 * g, 12015, 2295);
    auto* row = new SM_Group_Row(frame, g, SM_Editor_Row);
    // The row keeps a pointer to its array element. After Move_Group exchanges two records, each
    // row simply redisplays whatever now sits at its index.
    row->Bind(&image_.Tab.Gruppen[static_cast<std::size_t>(g)]);
    row->on_move = [this, g](int step) {
      // Group names typed but not yet left are captured first, since Set_SM_Gruppen rewrites every
      // name box from the records.
      Hole_Steuerelement_Werte();
      if (image_.Move_Group(static_cast<Integer>(g), static_cast<Integer>(step))) Set_SM_Gruppen();
    };
    Rows[static_cast<std::size_t>(g)] = row;
  }
}

void frm_SMapp::Fill_SM_Gruppen() {
  // Repainting is off while each row's lists are cleared and refilled; the selections return only
  // with the Set_SM_Gruppen that follows.
  for (SM_Group_Row* row : Rows) {
    row->Frame_SM->setUpdatesEnabled(false);
    row->Fill_Lists(fa_listentexte_);
    row->Frame_SM->setUpdatesEnabled(true);
  }
}

void frm_SMapp::Set_SM_Gruppen() {
  for (SM_Group_Row* row : Rows) row->Show();
  Fill_Values();
}

void frm_SMapp::Fill_Values() { PWM->Show(); }

void frm_SMapp::Hole_Steuerelement_Werte() {
  // The name boxes update their records only on focus loss, so redisplays, moves and the close
  // first copy their current text into the records.
  for (std::size_t g = 0; g < Rows.size(); ++g)
    image_.Tab.Gruppen[g].Name = Rows[g]->txt_funktion->text().toStdString();
}

void frm_SMapp::cmd_reset_Click() {
  image_.Reset();
  Set_SM_Gruppen();
}

void frm_SMapp::VScroll1_Change() {
  const int viewport = twips::from_px(pic_SM_window->height());
  // Maps the 0..100 scroll value onto the hidden part of the strip. With the default viewport of
  // 9195 twips and value 50: top = -120 - 30105*0.5 = -15172.5, rounded to -15173. Value 0 gives
  // the resting -120, and value 100 brings the last row into view.
  const double top = -120 - static_cast<double>(kGroupsHeight - viewport) * VScroll1->value() / 100.0;
  pic_SM_gruppen->move(pic_SM_gruppen->x(), twips::to_px(static_cast<int>(std::lround(top))));
}

// ---- output panel and NMRA view ----

void frm_SMapp::Draw_FA_Objekte() {
  // Box 0, its label and its check box come from build_fixed_part; outputs 1..14 are laid out here
  // in the same panel.
  QWidget* panel = txt_FA_Name[0]->parentWidget();
  for (int c = 0; c <= 1; ++c)
    for (int r = 0; r <= 7; ++r) {
      // Two columns of eight rows give n = 8c + r. n 0 already exists and n 15 is past the last
      // output. For example, n 9 lands in column 1, row 1, at left 4620, top 950.
      const int n = 8 * c + r;
      if (n < 1 || n > 14) continue;
      const auto N = static_cast<std::size_t>(n);
      txt_FA_Name[N] = ui::make_twips<QLineEdit>(panel, ui::indexed_name("txt_FA_Name", n), 720 + 3900 * c,
                                                 600 + 350 * r, 2535, 315);
      lab_FA[N] = ui::make_twips<QLabel>(panel, ui::indexed_name("lab_FA", n), 200 + 3900 * c, 630 + 350 * r, 495, 255);
      // No NMRA check box exists for output 14, since the NMRA view covers outputs 0..13.
      if (n <= 13)
        chk_nmra[N] =
            ui::make_twips<QCheckBox>(panel, ui::indexed_name("chk_nmra", n), 3360 + 3900 * c, 630 + 350 * r, 255, 255);
    }
  for (int i = 0; i <= 14; ++i) {
    QLineEdit* box = txt_FA_Name[static_cast<std::size_t>(i)];
    box->setToolTip(QStringLiteral("Ausgang kann per Drag and Drop verschoben werden"));
    // The window's event filter turns a held press on this box into a drag and handles drops of
    // another box onto it.
    box->installEventFilter(this);
    box->setAcceptDrops(true);
    connect(box, &QLineEdit::textChanged, this, ui::guarded([this, i](const QString& text) {
              const std::string t = text.toStdString();
              // Setting the text from the image (fill, swap) fires this handler too. The equality
              // test keeps those calls from writing to the host, so only typed changes reach it.
              if (t == image_.FA_Namen[static_cast<std::size_t>(i)]) return;
              image_.Set_FA_Name(*host_, static_cast<Integer>(i), t);
              Update_Namen();
              Update_FAName(static_cast<Integer>(i));
            }));
    ui::set_caption(lab_FA[static_cast<std::size_t>(i)], SM_Output_Designation(static_cast<Integer>(i)));
  }
  // The NMRA check boxes only display the table and are never edited.
  for (QCheckBox* box : chk_nmra) box->setEnabled(false);
}

void frm_SMapp::Fill_FA_Objekte() {
  for (std::size_t i = 0; i < 15; ++i) {
    const QString name = QString::fromStdString(image_.FA_Namen[i]);
    // Only differing texts are set, so boxes already right fire no textChanged.
    if (txt_FA_Name[i]->text() != name) txt_FA_Name[i]->setText(name);
  }
  combo_NTaste->clear();
  // The entry index equals the F key number, F0..F12, which Update_NMRA_Anzeige uses as its table
  // index.
  for (int k = 0; k <= 12; ++k) combo_NTaste->addItem(QStringLiteral("F%1").arg(k));
  combo_NTaste->setCurrentIndex(0);
  opt_richtung[0]->setChecked(true);
  // Explicit refresh, in case neither the combo nor the radio button signal fired because its
  // value was already current.
  Update_NMRA_Anzeige();
}

void frm_SMapp::Update_FAName(Integer o) {
  for (SM_Group_Row* row : Rows) row->Update_Output_Text(o, fa_listentexte_[static_cast<std::size_t>(o)]);
}

void frm_SMapp::Update_NMRA_Anzeige() {
  const int k = combo_NTaste->currentIndex();
  // A cleared combo reports -1 while it is refilled; nothing is shown then.
  if (k < 0) return;
  int d = 0;
  for (int i = 0; i < 3; ++i)
    if (opt_richtung[static_cast<std::size_t>(i)]->isChecked()) d = i;
  const auto& t = NMRA_Tabelle().entry[static_cast<std::size_t>(k)];
  for (std::size_t o = 0; o < 14; ++o) {
    const bool fw = t[0][o], rv = t[1][o];
    // Direction 0 ticks an output used in either direction, 1 only forward entries and 2 only
    // reverse entries of the key's table row.
    chk_nmra[o]->setChecked(d == 0 ? (fw || rv) : d == 1 ? fw : rv);
  }
}

int frm_SMapp::name_box_index(const QObject* o) const {
  for (int i = 0; i < 15; ++i)
    if (txt_FA_Name[static_cast<std::size_t>(i)] == o) return i;
  return -1;
}

void frm_SMapp::Timer1_Timer() {
  timer1_.stop();
  start_drag();
}

void frm_SMapp::start_drag() {
  QLineEdit* box = txt_FA_Name[static_cast<std::size_t>(drag_index_)];
  // exec blocks until the drop ends. The QPointer turns null if the drag object was destroyed
  // meanwhile, so deleteLater is called only on a live object.
  QPointer<QDrag> drag = new QDrag(box);
  auto* data = new QMimeData;
  // The payload is the source box index as decimal text, which the Drop case parses back.
  data->setData(Output_Mime_Type, QByteArray::number(drag_index_));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
  if (drag) drag->deleteLater();
}

void frm_SMapp::txt_FA_Name_DragDrop(Integer s, Integer t) {
  // Dropping a box on itself, or an index outside 0..14, does nothing.
  if (s == t || s < 0 || s > 14 || t < 0 || t > 14) return;
  image_.Swap_Outputs(s, t);
  for (Integer i : {s, t})
    txt_FA_Name[static_cast<std::size_t>(i)]->setText(QString::fromStdString(image_.FA_Namen[static_cast<std::size_t>(i)]));
  Update_Namen();
  Update_FAName(t);
  Update_FAName(s);
  // Typed group names are captured before Set_SM_Gruppen redisplays the rows with their rewritten
  // output references.
  Hole_Steuerelement_Werte();
  Set_SM_Gruppen();
}

bool frm_SMapp::eventFilter(QObject* watched, QEvent* e) {
  const int i = name_box_index(watched);
  // Events of objects other than the 15 name boxes pass straight through.
  if (i < 0) return QWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      drag_index_ = static_cast<Integer>(i);
      drag_start_x_ = static_cast<Single>(twips::from_px(static_cast<QMouseEvent*>(e)->position().x()));
      timer1_.set_interval(kHoldMs);
      timer1_.start();
      break;
    }
    case QEvent::MouseMove:
      if (timer1_.is_active()) {
        const double x = twips::from_px(static_cast<QMouseEvent*>(e)->position().x());
        // A sideways move selects text; only a press held still becomes a drag.
        if (std::abs(x - drag_start_x_) > kSidewaysTwips) timer1_.stop();
      }
      break;
    case QEvent::MouseButtonRelease: timer1_.stop(); break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* d = static_cast<QDropEvent*>(e);
      // Returning false leaves foreign drags, such as plain text, to the line edit's own handling.
      if (!d->mimeData()->hasFormat(Output_Mime_Type)) return false;
      d->setDropAction(Qt::MoveAction);
      d->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      if (!d->mimeData()->hasFormat(Output_Mime_Type)) return false;
      // toInt yields 0 for unparsable data; txt_FA_Name_DragDrop rejects indices outside 0..14 and
      // drops on the source box.
      const int s = d->mimeData()->data(Output_Mime_Type).toInt();
      d->setDropAction(Qt::MoveAction);
      d->accept();
      ui::run_guarded([&] { txt_FA_Name_DragDrop(static_cast<Integer>(s), static_cast<Integer>(i)); });
      return true;
    }
    default: break;
  }
  // Press, move and release fall through here too, so the box still gets them for caret placement
  // and text selection.
  return QWidget::eventFilter(watched, e);
}

// ---- window ----

void frm_SMapp::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The controls are filled and the records shown only on the first show, after the constructor
  // has built and bound them.
  if (!erstaktivierung_) return;
  erstaktivierung_ = false;
  ui::run_guarded([this] {
    if (owner_) mod_monitor::Center_On_Owner(owner_, this);
    Fill_FA_Objekte();
    Fill_SM_Gruppen();
    Set_SM_Gruppen();
  });
}

void frm_SMapp::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // 4035 twips is the fixed top part; the viewport and scroll bar take the rest of the height,
  // never below zero. The strip position is then recomputed for the new viewport.
  const int h = std::max(0, height() - twips::to_px(4035));
  pic_SM_window->resize(pic_SM_window->width(), h);
  VScroll1->resize(VScroll1->width(), h);
  VScroll1_Change();
}

void frm_SMapp::closeEvent(QCloseEvent* e) {
  e->accept();
  // The write-back runs only on the first close event this window receives.
  if (std::exchange(closed_, true)) return;
  ui::run_guarded([this] {
    // Names still in a group's name box are captured so that the comparison sees them.
    Hole_Steuerelement_Werte();
    image_.Write_Back(*host_, [](const std::string& question) {
      return common_ctx().dialogs().message(question, "Korva Mapping", ui::MsgIcon::None, ui::MsgButtons::YesNo) ==
             ui::MsgResult::Yes;
    });
  });
}
