/*
 * Builds and runs the set editor on the samples tab. A frame row of combos chooses the sound set,
 * its step count, and either its chuff slots or its diesel type. Below it a scrolling picture
 * holds either a steam editor (three rows of ten step buttons with time boxes between them) or a
 * diesel editor (63 step buttons, threshold and factor boxes, and wagon buttons). Every edit goes
 * to the set returned by Edited_Steam_Set or Edited_Diesel_Set, is flagged with Set_Modified, and
 * is redrawn by the Show_* methods, with Akt_Soundablauf choosing which editor shows. Combo
 * handlers check a "noevent" tag, Event_Lock or Setlist_Updating, so that changes made by the code
 * are not taken as user choices. Drops and right clicks on step buttons reach the handlers through
 * eventFilter, and Attach exposes the editor's methods to other code through the shared context's
 * hooks.
 */
#include "sounddesk/editing/windows/set_editor_page.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <type_traits>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/editing/set_editor.h"
#include "sounddesk/editing/set_fields.h"
#include "sounddesk/editing/windows/frm_sample_fehlen.h"
#include "sounddesk/editing/windows/samples_page.h"
#include "sounddesk/editing/windows/set_value_box.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

namespace {

using ui::make_twips;

// Turns a signed Integer index into the size_t that the std::array members are indexed with.
std::size_t el(Integer i) { return static_cast<std::size_t>(i); }

// The frame's row lies above the set pictures, its controls at their designed lefts.
constexpr int kFrameTop = 4800;
// The frame combos stand at 4800 + 540 and are 315 high, so they end at 5655 twips, 225 twips
// above the pictures at 5880; the labels end at 4800 + 600 + 255 = 5655 too.
constexpr int kPictureTop = 5880;

// Program-wide colours of the set editor (the buttons' colours: Colour_Of).
constexpr const char* kTimeRed = "rgb(255, 150, 150)";
// Both colours are style-sheet colour strings for Set_Back: kTimeRed marks steam time boxes found
// out of order, and kPictureBack fills the diesel and wagon pictures.
constexpr const char* kPictureBack = "rgb(255, 255, 192)";

// Replaces the widget's whole style sheet; a null colour empties it, so the widget falls back to
// its default look.
void Set_Back(QWidget* w, const char* colour) {
  w->setStyleSheet(colour ? QStringLiteral("background-color: %1;").arg(colour) : QString());
}

// Sets a combo's index with its own click ignored.
void Select_Quietly(QComboBox* box, int index) {
  // currentIndexChanged fires during setCurrentIndex on this thread, so the handler sees the tag
  // and returns; the tag is cleared as soon as the change is done.
  ui::set_Tag(box, "noevent");
  box->setCurrentIndex(index);
  ui::set_Tag(box, "");
}

// Applies only the fields that the Twips_Place holds, each converted from twips to pixels, and
// leaves every unset property as it is; a caption is applied only when the widget is a push
// button.
void Apply_Place(QWidget* w, const Twips_Place& p) {
  if (p.left) w->move(twips::to_px(*p.left), w->y());
  if (p.top) w->move(w->x(), twips::to_px(*p.top));
  if (p.width) w->resize(twips::to_px(*p.width), w->height());
  if (p.height) w->resize(w->width(), twips::to_px(*p.height));
  if (p.caption)
    if (auto* b = qobject_cast<QPushButton*>(w)) ui::set_caption(b, *p.caption);
  // A control never shown or hidden shows with its page: showing it before would only style it
  // early (a diesel editor made at start-up has 134 such controls).
  const bool shows_anyway = !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->parentWidget() &&
                            !w->parentWidget()->isVisible();
  // Hiding is always applied. Showing is skipped only for a control that was never shown or hidden
  // explicitly and whose parent is hidden. For example, visible = true on such a control makes no
  // call, while visible = false always calls setVisible(false).
  if (p.visible && !(*p.visible && shows_anyway)) w->setVisible(*p.visible);
}

}  // namespace

// Parented to the page as a QObject, so it is destroyed with the page. Show_Popup is a replaceable
// member; eventFilter and com_diesel_MouseDown open menus through it, and by default it runs the
// menu modally at the given point.
Set_Editor::Set_Editor(QWidget* page, Samples_Page* samples) : QObject(page), page_(page), samples_(samples) {
  setObjectName("Set_Editor");
  Show_Popup = [](QMenu* menu, QPoint at) { menu->exec(at); };

  lab_set = make_twips<QLabel>(page, "lab_set", 3840, kFrameTop + 600, 945, 255);
  combo_sets = make_twips<QComboBox>(page, "combo_sets", 4800, kFrameTop + 540, 2655, 315);
  Label4[1] = make_twips<QLabel>(page, ui::indexed_name("Label4", 1), 7605, kFrameTop + 600, 945, 255);
  combo_anz_stufen = make_twips<QComboBox>(page, "combo_anz_stufen", 8565, kFrameTop + 540, 1455, 315);
  Label4[2] = make_twips<QLabel>(page, ui::indexed_name("Label4", 2), 10125, kFrameTop + 600, 1140, 255);
  combo_slots = make_twips<QComboBox>(page, "combo_slots", 11280, kFrameTop + 540, 1095, 315);
  // Combo_Typ sits exactly on combo_slots; Akt_Soundablauf shows combo_slots for steam sets and
  // Combo_Typ for diesel sets, never both.
  Combo_Typ = make_twips<QComboBox>(page, "Combo_Typ", 11280, kFrameTop + 540, 2175, 315);
  // Only the step combo's focus loss is watched; eventFilter turns it into
  // combo_anz_stufen_LostFocus.
  combo_anz_stufen->installEventFilter(this);

  Picture1 = make_twips<QWidget>(page, "Picture1", 120, kPictureTop, 8340, 2895);
  Lab_DaDiSamples = make_twips<QLabel>(page, "Lab_DaDiSamples", 9600, 4320, 2175, 255);
  lab_ds = make_twips<QLabel>(page, "lab_ds", 11280, 4320, 1095, 255);
  // All 16 slot boxes start at the same place; Create_Set_Controls later stacks them downward.
  for (int k = 0; k < 16; ++k) {
    // 360 high (designed 375): the slot rows stand 360 apart and would overlap.
    txt_dampfslots[el(k)] = make_twips<QLineEdit>(page, ui::indexed_name("txt_dampfslots", k), 9600, 4560, 3415, 360);
    txt_dampfslots[el(k)]->setReadOnly(true);
  }
  // Order matters here. Create_Set_Controls clones the index-0 diesel controls made in
  // Build_Diesel_Editor, and Apply_Captions writes to the menus and buttons built here, so both
  // run last.
  Build_Steam_Editor();
  Build_Diesel_Editor();
  Build_Menus();
  // The picture scrolls sideways under the tab's scroll bar, so it sits below it in the stacking.
  Picture1->lower();

  connect(combo_sets, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { combo_sets_Click(); }));
  connect(combo_anz_stufen, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { combo_anz_stufen_Click(); }));
  connect(combo_slots, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { combo_slots_Click(); }));
  connect(Combo_Typ, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_Typ_Click(); }));
  // When the samples page ends a preview, Preview_Ended may start the step sample that Play_Step
  // held back.
  if (samples_) connect(samples_, &Samples_Page::Preview_Ended, this, ui::guarded([this] { Preview_Ended(); }));
  Create_Set_Controls();
  Apply_Captions();
}

Set_Editor::~Set_Editor() = default;

// Buttons in a row stand 960 twips apart: button i is at 360 + 960 * i, so the tenth ends at 9000
// + 495 = 9495, well inside the 32200-wide picture that scrolls under Picture1.
void Set_Editor::Build_Steam_Editor() {
  Pic_Dampf = make_twips<QWidget>(Picture1, "Pic_Dampf", 0, 0, 32200, 2895);
  struct Row {
    std::array<QPushButton*, 10>* buttons;
    const char* name;
    const char* letter;
    int top;
    Integer level;
  };
  // The level numbers match the handlers and eventFilter's groups: row H is level 2 (cmd_a_Click),
  // row M is level 0 (cmd_d_Click), row L is level 1 (cmd_c_Click).
  const Row rows[] = {{&cmd_a, "cmd_a", "H", 720, 2}, {&cmd_d, "cmd_d", "M", 1560, 0}, {&cmd_c, "cmd_c", "L", 2400, 1}};
  for (const Row& r : rows)
    for (int i = 0; i < 10; ++i) {
      auto* b = make_twips<QPushButton>(Pic_Dampf, ui::indexed_name(r.name, i), 360 + 960 * i, r.top, 495, 495);
      b->setText(QString("%1%2").arg(r.letter).arg(i + 1));
      b->setAcceptDrops(true);
      b->installEventFilter(this);
      (*r.buttons)[el(i)] = b;
      // The level is copied out because r refers into the rows array, which ends with this
      // function while the lambda lives on.
      const Integer level = r.level;
      connect(b, &QPushButton::clicked, this, ui::guarded([this, level, i](bool) {
                if (level == 2) cmd_a_Click(static_cast<Integer>(i));
                else if (level == 1) cmd_c_Click(static_cast<Integer>(i));
                else cmd_d_Click(static_cast<Integer>(i));
              }));
    }
  // Box i holds d.time[i], the time between steps i and i + 1; Show_Steam_Set shows only the boxes
  // below STUFEN.
  for (int i = 0; i < 9; ++i) {
    // Between two step buttons (designed 840 + 960 * i, 495 wide: 15 twips over each button).
    QLineEdit* box = make_twips<QLineEdit>(Pic_Dampf, ui::indexed_name("txt1", i), 870 + 960 * i, 1680, 450, 285);
    txt1[el(i)] = box;
    Bind_Value_Box(box, [this, i](std::string& text) {
      txt1_Change(static_cast<Integer>(i), text);
      // Recolouring is skipped while Event_Lock is raised; Show_Steam_Set, which fills these
      // boxes, calls Recolour_Times itself once all of them are set.
      if (ctx().Event_Lock == 0) Recolour_Times();
    });
  }
  txt1[0]->setToolTip(QString::fromUtf8(
      "Zeit zwischen zwei Dampfschlägen in ms bei deren Unterschreitung auf das rechte Sample umgeschaltet wird"));
  // Lets a right click on the empty steam picture open mnu_pop_dampf.
  Pic_Dampf->installEventFilter(this);
}

// Only index 0 of each diesel control array is made here; Create_Set_Controls clones the rest from
// it. WA_StyledBackground is needed for a plain QWidget to paint its style-sheet background.
void Set_Editor::Build_Diesel_Editor() {
  Pic_Diesel = make_twips<QWidget>(Picture1, "Pic_Diesel", 0, 0, 32200, 2775);
  Pic_Diesel->setAttribute(Qt::WA_StyledBackground);
  Set_Back(Pic_Diesel, kPictureBack);
  com_diesel[0] = make_twips<QPushButton>(Pic_Diesel, ui::indexed_name("com_diesel", 0), 120, 720, 615, 615);
  com_diesel[0]->setText("Start");
  Txt2[0] = make_twips<QLineEdit>(Pic_Diesel, ui::indexed_name("Txt2", 0), 4800, 360, 735, 285);
  lab_gschwell[0] = make_twips<QLabel>(Pic_Diesel, ui::indexed_name("lab_gschwell", 0), 4200, 2280, 735, 255);
  txt_gfakt[0] = make_twips<QLineEdit>(Pic_Diesel, ui::indexed_name("txt_gfakt", 0), 2400, 360, 735, 285);
  lab_gfakt[0] = make_twips<QLabel>(Pic_Diesel, ui::indexed_name("lab_gfakt", 0), 2400, 120, 735, 255);
  lab_gschwell[0]->setText("Schwelle");
  lab_gfakt[0]->setText("Faktor");
  // Editable: picking an entry stores its index in SpeedLim, while typing stores -1 (see
  // Combo_Speedlimit_Click and Combo_Speedlimit_Change).
  Combo_Speedlimit = make_twips<QComboBox>(Pic_Diesel, "Combo_Speedlimit", 240, 2160, 1215, 315);
  Combo_Speedlimit->setEditable(true);
  connect(Combo_Speedlimit, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { Combo_Speedlimit_Click(); }));
  connect(Combo_Speedlimit->lineEdit(), &QLineEdit::textEdited, this,
          ui::guarded([this](const QString&) { Combo_Speedlimit_Change(); }));
  Pic_Diesel->installEventFilter(this);

  // Picture2 holds the wagon buttons; it is another child of Picture1 and starts hidden.
  Picture2 = make_twips<QWidget>(Picture1, "Picture2", 0, 0, 6135, 2775);
  Picture2->setAttribute(Qt::WA_StyledBackground);
  Set_Back(Picture2, kPictureBack);
  struct Wagon {
    const char* caption;
    int left, top, width, height;
  };
  const Wagon wagons[] = {{"Wagen", 3000, 1080, 975, 615},
                          {"--->", 4080, 720, 615, 615},
                          {"Wagen +\nQuietschen", 4800, 1080, 975, 615},
                          {"<---", 4080, 1440, 615, 615}};
  // The wide caption breaks between its words, as a button's caption wraps.
  for (int k = 0; k < 4; ++k) {
    const Wagon& w = wagons[k];
    auto* b = make_twips<QPushButton>(Picture2, ui::indexed_name("com_wagen", k), w.left, w.top, w.width, w.height);
    b->setText(QString::fromUtf8(w.caption));
    b->setAcceptDrops(true);
    b->installEventFilter(this);
    com_wagen[el(k)] = b;
    // Each wagon button passes its own index k, which com_wagen_Click adds to the first wagon
    // sample.
    connect(b, &QPushButton::clicked, this, ui::guarded([this, k](bool) { com_wagen_Click(static_cast<Integer>(k)); }));
  }
  make_twips<QLabel>(Picture2, "Label_Wagen(0)", 3000, 600, 1695, 255)->setText("Wagen ohne Quietschen");
  make_twips<QLabel>(Picture2, "Label_Wagen(1)", 4800, 600, 1695, 255)->setText("Wagen mit Qietschen");
  Picture2->hide();
}

void Set_Editor::Build_Menus() {
  // Each action is named after its item and starts without text; Apply_Captions fills the first
  // four, and the copy and paste captions are set below. Item order fixes the action indices: 0
  // clear, 1 delete, 2 test, 3 rename, 4 copy, 5 paste.
  auto menu = [this](const char* name, std::initializer_list<std::pair<const char*, std::function<void()>>> items) {
    auto* m = new QMenu(page_);
    m->setObjectName(name);
    for (const auto& [item, handler] : items) {
      QAction* a = m->addAction(QString());
      a->setObjectName(item);
      // The handler is copied into the connected lambda because the initializer_list's items end
      // with the full expression that builds the menu.
      connect(a, &QAction::triggered, this, ui::guarded([h = handler](bool) { h(); }));
    }
    return m;
  };
  mnu_pop_dampf = menu("mnu_pop_dampf", {{"mnu_cls_dampf", [this] { mnu_cls_dampf_Click(); }},
                                         {"mnu_del_dampf", [this] { mnu_del_dampf_Click(); }},
                                         {"mnu_test_dampf", [this] { mnu_test_Click(0); }},
                                         {"mnu_umb_dampf", [this] { mnu_umb_Click(0); }},
                                         {"mnu_dampfset_copy", [this] { mnu_set_copy_Click(); }},
                                         {"mnu_dampfset_paste", [this] { mnu_set_paste_Click(); }}});
  mnu_pop_diesel = menu("mnu_pop_diesel", {{"mnu_cls_diesel", [this] { mnu_cls_diesel_Click(); }},
                                           {"mnu_del_diesel", [] {}},
                                           {"mnu_test_diesel", [this] { mnu_test_Click(1); }},
                                           {"mnu_umb_diesel", [this] { mnu_umb_Click(1); }},
                                           {"mnu_dieselset_copy", [this] { mnu_set_copy_Click(); }},
                                           {"mnu_dieselset_paste", [this] { mnu_set_paste_Click(); }}});
  // The diesel menu's delete entry, index 1, is hidden, so that menu offers clear, test, rename,
  // copy and paste.
  mnu_pop_diesel->actions()[1]->setVisible(false);
  mnu_pop_dampf->actions()[4]->setText(QString::fromUtf8("Dampf-Set kopieren"));
  mnu_pop_dampf->actions()[5]->setText(QString::fromUtf8("Dampf-Set einfügen"));
  mnu_pop_diesel->actions()[4]->setText(QString::fromUtf8("Diesel-Set kopieren"));
  mnu_pop_diesel->actions()[5]->setText(QString::fromUtf8("Diesel-Set einfügen"));
}

// Captions follow the edited set's kind: a diesel set (1) gets Txt(1) and Txt(9), any other kind
// Txt(0) and Txt(4). Lab_DaDiSamples is left alone for diesel because Akt_Soundablauf captions it
// "Sample:". Attach also runs this each time the context's Apply_Samples_Captions runs.
void Set_Editor::Apply_Captions() {
  const Long kind = Kind();
  ui::set_caption(lab_set, Txt(kind == 1 ? 1 : 0));
  ui::set_caption(Label4[1], Txt(3));
  ui::set_caption(Label4[2], Txt(kind == 1 ? 9 : 4));
  if (kind != 1) ui::set_caption(Lab_DaDiSamples, Txt(7));
  combo_sets->setToolTip(QString::fromStdString(Txt(125)));
  combo_anz_stufen->setToolTip(QString::fromStdString(Txt(123)));
  combo_slots->setToolTip(QString::fromStdString(Txt(124)));
  Pic_Dampf->setToolTip(QString::fromStdString(Txt(129)));
  for (int i = 0; i < 10; ++i) {
    cmd_d[el(i)]->setToolTip(QString::fromStdString(Txt(120)));
    cmd_a[el(i)]->setToolTip(QString::fromStdString(Txt(121)));
    cmd_c[el(i)]->setToolTip(QString::fromStdString(Txt(122)));
  }
  for (int i = 0; i < 4; ++i) {
    ui::set_caption(mnu_pop_dampf->actions()[i], Txt(65 + i));
    ui::set_caption(mnu_pop_diesel->actions()[i], Txt(69 + i));
  }
}

// 0 is a steam set and 1 a diesel set. With no edited lokset the result is 2, which neither editor
// handles, so refresh_sets hides the frame controls.
Long Set_Editor::Kind() const {
  cls_Lokset* l = Edited_Lokset();
  return l ? l->Settyp : 2;
}

// ---- frame ----

void Set_Editor::Create_Set_Controls() {
  auto& c = ctx();
  c.Setlist_Updating = false;
  c.Clip_Valid = false;
  // Clones array[0] into slots 1 to count - 1 under the same parent, copying its size and, for
  // labels, its text. Each clone is placed by Place_Diesel_Control from the original's position in
  // twips; Show_Diesel_Set later re-places all of them from Diesel_Set_Layout.
  auto load = [this](auto& array, const char* name, int count) {
    using W = std::remove_pointer_t<typename std::decay_t<decltype(array)>::value_type>;
    for (int i = 1; i < count; ++i) {
      auto* w = new W(array[0]->parentWidget());
      w->setObjectName(ui::indexed_name(name, i));
      w->resize(array[0]->size());
      if constexpr (std::is_same_v<W, QLabel>) w->setText(array[0]->text());
      const Twips_Place p = Place_Diesel_Control(static_cast<Long>(twips::from_px(array[0]->x())),
                                                 static_cast<Long>(twips::from_px(array[0]->y())), 0,
                                                 static_cast<Integer>(i), 0, 3900);
      Apply_Place(w, p);
      array[el(i)] = w;
    }
  };
  load(Txt2, "Txt2", 19);
  load(txt_gfakt, "txt_gfakt", 19);
  load(lab_gfakt, "lab_gfakt", 19);
  load(lab_gschwell, "lab_gschwell", 19);
  load(com_diesel, "com_diesel", 63);
  // Each slot box goes 360 twips below the one before: box 1 at about 4560 + 360 = 4920 twips, and
  // box 15 at about 4560 + 15 * 360 = 9960, give or take pixel rounding at each step.
  for (int i = 1; i < 16; ++i)
    txt_dampfslots[el(i)]->move(txt_dampfslots[0]->x(), txt_dampfslots[el(i - 1)]->y() + twips::to_px(360));
  // Bound after cloning so that all 19 threshold and factor boxes, not only index 0, report their
  // changes with their index.
  for (int i = 0; i < 19; ++i) {
    Bind_Value_Box(Txt2[el(i)], [i](std::string& text) { Txt2_Change(static_cast<Integer>(i), text); });
    Bind_Value_Box(txt_gfakt[el(i)], [i](std::string& text) { txt_gfakt_Change(static_cast<Integer>(i), text); });
  }
  // All 63 diesel buttons take file drops and right clicks through eventFilter.
  for (int i = 0; i < 63; ++i) {
    QPushButton* b = com_diesel[el(i)];
    b->setAcceptDrops(true);
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { com_diesel_Click(static_cast<Integer>(i)); }));
  }
}

// Rebuilds the set list and keeps its selection. With kept = 3: clearing emits index -1 on an
// empty list, which combo_sets_Click ignores; the first addItem stores 0 as Soundset_Listindex;
// setCurrentIndex(3) stores 3. Because Setlist_Updating is set, none of these calls
// Akt_Soundablauf. A kept index of -1 ends up stored as 0 through the clamp.
void Set_Editor::refresh_sets() {
  auto& c = ctx();
  c.Setlist_Updating = true;
  Event_Lock_Raised lock;
  combo_sets->setUpdatesEnabled(false);
  const int kept = combo_sets->currentIndex();
  combo_sets->clear();
  const Long kind = Kind();
  if (kind == 0 || kind == 1) {
    for (const std::string& t : Set_List_Texts(kind)) combo_sets->addItem(QString::fromStdString(t));
    Show_Set_Controls(true);
    combo_sets->setCurrentIndex(kept);
  } else {
    Show_Set_Controls(false);
  }
  combo_sets->setUpdatesEnabled(true);
  c.Setlist_Updating = false;
}

// HScroll1 on the samples page scrolls Picture1, so it follows the picture. Showing leaves the
// slots combo, the type combo and the slot boxes to Akt_Soundablauf, which picks them by kind;
// hiding also hides them.
void Set_Editor::Show_Set_Controls(bool show) {
  for (QWidget* w : {static_cast<QWidget*>(lab_set), static_cast<QWidget*>(combo_sets), static_cast<QWidget*>(Label4[1]),
                     static_cast<QWidget*>(Label4[2]), static_cast<QWidget*>(combo_anz_stufen), Picture1,
                     static_cast<QWidget*>(Lab_DaDiSamples), static_cast<QWidget*>(lab_ds)})
    w->setVisible(show);
  if (samples_) samples_->HScroll1->setVisible(show);
  if (show) return;
  combo_slots->hide();
  Combo_Typ->hide();
  for (QLineEdit* t : txt_dampfslots) t->hide();
}

// Does nothing without a lokset or for kind 2. Setlist_Updating keeps combo_sets_Click from
// redrawing during the reselection, so Akt_Soundablauf runs once afterwards whether or not the
// index was reset.
void Set_Editor::Reset_Soundset_Listindex() {
  auto& c = ctx();
  cls_Lokset* l = Edited_Lokset();
  if (!l || l->Settyp == 2) return;
  if (l->Soundablauftyp() > 0) {
    c.Setlist_Updating = true;
    combo_sets->setCurrentIndex(l->Soundablaufindex());
    c.Soundset_Listindex = l->Soundablaufindex();
    c.Setlist_Updating = false;
  }
  Akt_Soundablauf();
}

void Set_Editor::combo_sets_Click() {
  auto& c = ctx();
  // Emptying the list is no choice (the list tells it as one).
  if (combo_sets->count() == 0) return;
  // The clamp keeps the index within 0..31 (-1 is stored as 0, 40 as 31). It is stored before the
  // quiet checks, so changes made by the code still update Soundset_Listindex.
  c.Soundset_Listindex = static_cast<Integer>(std::clamp(combo_sets->currentIndex(), 0, 31));
  if (ui::Tag(combo_sets) == "noevent" || c.Setlist_Updating) return;
  Akt_Soundablauf();
}

// Steam lists "1" to "10", so index STUFEN means STUFEN + 1 steps (STUFEN 0 shows one button
// column). Diesel lists "0" to "20", so the index equals the step count.
void Set_Editor::Akt_Anz_Stufen_Combo() {
  Event_Lock_Raised lock;
  const Long kind = Kind();
  if (kind != 0 && kind != 1) return;
  combo_anz_stufen->setUpdatesEnabled(false);
  combo_anz_stufen->clear();
  if (kind == 0) {
    for (int i = 1; i <= 10; ++i) combo_anz_stufen->addItem(QString::number(i));
    combo_anz_stufen->setCurrentIndex(Edited_Steam_Set().STUFEN);
  } else {
    for (int i = 0; i <= 20; ++i) combo_anz_stufen->addItem(QString::number(i));
    combo_anz_stufen->setCurrentIndex(Edited_Diesel_Set().STUFEN);
  }
  combo_anz_stufen->setUpdatesEnabled(true);
}

// Does nothing unless Schedule_Active is set and a lokset is edited. All three frame combos are
// tagged "noevent" while indices are set, so their click handlers return, and the tags are cleared
// at the end. The step index is set only if the list built by Akt_Anz_Stufen_Combo is long enough
// to hold STUFEN.
void Set_Editor::Akt_Soundablauf() {
  auto& c = ctx();
  if (!c.Schedule_Active || !Edited_Lokset()) return;
  Event_Lock_Raised lock;
  for (QComboBox* b : {combo_anz_stufen, combo_slots, Combo_Typ}) ui::set_Tag(b, "noevent");
  const Long kind = Kind();
  if (kind == 0) {
    const DSet_Rec& d = Edited_Steam_Set();
    if (combo_anz_stufen->count() > d.STUFEN) combo_anz_stufen->setCurrentIndex(d.STUFEN);
    combo_slots->show();
    combo_slots->setCurrentIndex(Slots_List_Index(d.SLOTS));
    Show_Steam_Set();
    Show_Step_Slots();
    ui::set_caption(lab_set, Txt(0));
    Pic_Diesel->hide();
    Pic_Dampf->show();
    ui::set_caption(Label4[2], Txt(4));
    Combo_Typ->hide();
  } else if (kind == 1) {
    const DiSet_Rec& d = Edited_Diesel_Set();
    if (combo_anz_stufen->count() > d.STUFEN) combo_anz_stufen->setCurrentIndex(d.STUFEN);
    combo_slots->hide();
    Show_Diesel_Set();
    Show_Diesel_Slot();
    Combo_Typ->setCurrentIndex(static_cast<int>(d.TYP));
    ui::set_caption(lab_set, Txt(1));
    Pic_Dampf->hide();
    Pic_Diesel->show();
    ui::set_caption(Lab_DaDiSamples, "Sample:");
    ui::set_caption(lab_ds, "");
    Set_Back(Lab_DaDiSamples, nullptr);
    Set_Back(lab_ds, nullptr);
    ui::set_caption(Label4[2], Txt(9));
    Combo_Typ->show();
    Combo_Typ->setCurrentIndex(static_cast<int>(d.TYP));
  }
  for (QComboBox* b : {combo_anz_stufen, combo_slots, Combo_Typ}) ui::set_Tag(b, "");
}

// A diesel set shows just one slot box, holding the name of sample[0]; an index outside
// 0..kSampleCount-1 shows empty.
void Set_Editor::Show_Diesel_Slot() {
  for (int k = 1; k < 16; ++k) txt_dampfslots[el(k)]->hide();
  const Integer m = Edited_Diesel_Set().sample[0];
  txt_dampfslots[0]->show();
  txt_dampfslots[0]->setText(
      QString::fromStdString(m >= 0 && m < kSampleCount ? ctx().Samples[el(m)].NAME : std::string()));
}

// For steam, the index becomes STUFEN, capped at 9, the tenth step. For diesel,
// Limit_Steps_For_Type may lower the choice; the combo is then reselected quietly and read again.
// Box i gets threshold i + 1, so n = 4 fills boxes 0 to 2 from SCHWELLE_a[1..3]. Any other kind
// returns before samples are purged.
void Set_Editor::combo_anz_stufen_Click() {
  auto& c = ctx();
  if (ui::Tag(combo_anz_stufen) == "noevent" || c.Event_Lock > 0 || !c.Schedule_Active) return;
  int n = combo_anz_stufen->currentIndex();
  if (n < 0) return;
  const Long kind = Kind();
  if (kind == 0) {
    DSet_Rec& d = Edited_Steam_Set();
    if (d.STUFEN != n) {
      d.STUFEN = static_cast<Integer>(std::min(n, 9));
      Set_Modified(true);
    }
    Show_Steam_Set();
  } else if (kind == 1) {
    DiSet_Rec& d = Edited_Diesel_Set();
    const Integer limited = Limit_Steps_For_Type(d.TYP, static_cast<Integer>(n));
    if (limited != n) {
      Select_Quietly(combo_anz_stufen, limited);
      n = combo_anz_stufen->currentIndex();
    }
    if (Set_Diesel_Step_Count(d, static_cast<Integer>(n))) Set_Modified(true);
    for (int i = 0; i <= n - 2; ++i) Txt2[el(i)]->setText(QString::number(d.SCHWELLE_a[el(i + 1)]));
    Show_Diesel_Set();
    Show_Diesel_Slot();
  } else {
    return;
  }
  Purge_Unused_Samples();
  Run_Hook(c.Hooks.cmd_file_Click);
}

// Steam only. Set_Chuff_Count reports whether the count changed; Show_Step_Slots then shows boxes
// 0 to SLOTS.
void Set_Editor::combo_slots_Click() {
  auto& c = ctx();
  if (ui::Tag(combo_slots) == "noevent" || c.Event_Lock > 0 || !c.Schedule_Active || Kind() != 0) return;
  if (combo_slots->currentIndex() < 0) return;
  if (Set_Chuff_Count(Edited_Steam_Set(), static_cast<Integer>(combo_slots->currentIndex()))) Set_Modified(true);
  Show_Step_Slots();
}

// ---- steam editor ----

void Set_Editor::cmd_a_Click(Integer index) {
  // Selects step index on level 2, the H row; cmd_c_Click and cmd_d_Click below do the same for
  // levels 1 and 0, and each redraws the slot boxes for the new choice.
  ctx().Sel_Step = index;
  ctx().Sel_Level = 2;
  Show_Step_Slots();
}

void Set_Editor::cmd_c_Click(Integer index) {
  ctx().Sel_Step = index;
  ctx().Sel_Level = 1;
  Show_Step_Slots();
}

void Set_Editor::cmd_d_Click(Integer index) {
  ctx().Sel_Step = index;
  ctx().Sel_Level = 0;
  Show_Step_Slots();
}

// Only the first dropped file is used; an empty name returns false, so eventFilter leaves the drop
// unaccepted. The fourth argument passed to Assign_Dropped_Sample is 0 here, 1 for diesel buttons
// and 2 for wagon buttons.
bool Set_Editor::Steam_Drop(Integer level, Integer index, const QMimeData* data) {
  const std::string file = First_Dropped_File(data);
  if (file.empty()) return false;
  Assign_Dropped_Sample(file, static_cast<Byte>(level), index, 0, static_cast<Integer>(combo_anz_stufen->currentIndex()));
  Run_Hook(ctx().Hooks.cmd_file_Click);
  return true;
}

// With STUFEN = 3, the four button columns 0 to 3 show along with the three time boxes between
// them. Box backgrounds are cleared first so that Recolour_Times marks only boxes that are out of
// order now.
void Set_Editor::Show_Steam_Set() {
  const DSet_Rec& d = Edited_Steam_Set();
  const Integer n = d.STUFEN;
  for (int i = 0; i < 10; ++i) {
    const bool shown = i <= n;
    cmd_d[el(i)]->setVisible(shown);
    cmd_a[el(i)]->setVisible(shown);
    cmd_c[el(i)]->setVisible(shown);
  }
  for (int i = 0; i < 9; ++i) {
    txt1[el(i)]->setVisible(i < n);
    Set_Back(txt1[el(i)], nullptr);
    txt1[el(i)]->setText(QString::number(d.time[el(i)]));
  }
  Recolour_Times();
  const auto cols = Steam_Button_Colours(d);
  for (int i = 0; i < 10; ++i) {
    Set_Back(cmd_a[el(i)], Colour_Of(cols[el(i)].a));
    Set_Back(cmd_d[el(i)], Colour_Of(cols[el(i)].d));
    Set_Back(cmd_c[el(i)], Colour_Of(cols[el(i)].c));
  }
}

void Set_Editor::Recolour_Times() {
  const DSet_Rec& d = Edited_Steam_Set();
  // Only boxes 1 to STUFEN - 1 (at most 8) are checked, so box 0 is never marked; with STUFEN 4,
  // boxes 1, 2 and 3 are checked.
  for (Integer i = 1; i < d.STUFEN && i < 9; ++i) Set_Back(txt1[el(i)], Steam_Time_Out_Of_Order(d, i) ? kTimeRed : nullptr);
}

// The caption is set even when Schedule_Active is off. Level and step are clamped to 0..2 and
// 0..9, and lab_ds reads the level's letter followed by step + 1. Slot k shows the name at
// Steam_Entry(step, level, k), left empty for index 0 or out of range. Boxes up to SLOTS show, so
// SLOTS 3 shows four.
void Set_Editor::Show_Step_Slots() {
  auto& c = ctx();
  ui::set_caption(Lab_DaDiSamples, Txt(7));
  if (!c.Schedule_Active) return;
  const Long level = std::clamp<Long>(c.Sel_Level, 0, 2);
  const Integer step = std::clamp<Integer>(c.Sel_Step, 0, 9);
  const char* colour = Colour_Of(Level_Colour(static_cast<Integer>(level)));
  ui::set_caption(lab_ds, Level_Letter(static_cast<Integer>(level)) + std::to_string(step + 1));
  Set_Back(lab_ds, colour);
  Set_Back(Lab_DaDiSamples, colour);
  const DSet_Rec& d = Edited_Steam_Set();
  for (Integer k = 0; k < 16; ++k) {
    const Integer m = d.sample[Steam_Entry(step, static_cast<Integer>(level), k)];
    txt_dampfslots[el(k)]->setText(QString::fromStdString(m > 0 && m < kSampleCount ? c.Samples[el(m)].NAME : std::string()));
    txt_dampfslots[el(k)]->setVisible(k <= d.SLOTS);
  }
}

// ---- set menus ----

void Set_Editor::Show_Changed_Set() {
  Run_Hook(ctx().Hooks.cmd_file_Click);
  refresh_sets();
  Akt_Soundablauf();
  Set_Modified(true);
}

void Set_Editor::mnu_cls_dampf_Click() {
  if (!ctx().Schedule_Active) return;
  Clear_Steam_Set(Edited_Set_Index());
  // Selects step 1 on level M so that the slot view points at a step of the emptied set.
  cmd_d_Click(0);
  Show_Changed_Set();
}

void Set_Editor::mnu_del_dampf_Click() {
  if (!ctx().Schedule_Active) return;
  Remove_Steam_Set(Edited_Set_Index());
  // Samples left unused by the removed set are purged before the redraw.
  Purge_Unused_Samples();
  cmd_d_Click(0);
  Show_Changed_Set();
}

void Set_Editor::mnu_cls_diesel_Click() {
  if (!ctx().Schedule_Active) return;
  Clear_Diesel_Set(Edited_Set_Index());
  // Empties the single diesel slot box, which the redraw does not refill.
  txt_dampfslots[0]->clear();
  Show_Changed_Set();
}

void Set_Editor::mnu_test_Click(Integer kind) {
  // Kind 0 comes from the steam menu and 1 from the diesel menu; nothing happens if no preview
  // function is set in the context.
  if (ctx().Show_Set_Preview) ctx().Show_Set_Preview(kind);
}

void Set_Editor::mnu_umb_Click(Integer kind) {
  // The set index is clamped to 0..31 as in combo_sets_Click, and the list is rebuilt afterwards
  // to show the new name.
  frm_set_umbenennen::Rename(static_cast<Integer>(std::clamp(combo_sets->currentIndex(), 0, 31)), kind == 1,
                             page_ ? page_->window() : nullptr);
  refresh_sets();
}

void Set_Editor::mnu_set_copy_Click() { Copy_Set(); }

void Set_Editor::mnu_set_paste_Click() {
  // Nothing is redrawn when Paste_Set reports failure.
  if (!Paste_Set()) return;
  refresh_sets();
  Akt_Soundablauf();
}

// ---- diesel editor ----

void Set_Editor::Show_Diesel_Set() {
  const DiSet_Rec& d = Edited_Diesel_Set();
  // With n = 5, the loop fills boxes 0 to 3 from entries 1 to 4, and then j = 4 sets factor box 4
  // from SCHWELLE_b[5]. Each button is coloured M when its entry is set and Empty otherwise, and
  // then every diesel control is placed from Diesel_Set_Layout.
  const Integer n = std::clamp<Integer>(d.STUFEN, 0, 20);
  for (Integer i = 0; i <= n - 2 && i < 19; ++i) {
    Txt2[el(i)]->setText(QString::number(d.SCHWELLE_a[el(i + 1)]));
    txt_gfakt[el(i)]->setText(QString::number(d.SCHWELLE_b[el(i + 1)]));
  }
  const Integer j = std::max<Integer>(n - 1, 0);
  if (j < 9) txt_gfakt[el(j)]->setText(QString::number(d.SCHWELLE_b[el(j + 1)]));
  for (Integer i = 0; i < 63; ++i) Set_Back(com_diesel[el(i)], Colour_Of(Diesel_Entry_Set(d, i) ? Set_Colour::M : Set_Colour::Empty));
  const Diesel_Layout l = Diesel_Set_Layout(d);
  for (std::size_t i = 0; i < 63; ++i) Apply_Place(com_diesel[i], l.com_diesel[i]);
  for (std::size_t i = 0; i < 19; ++i) {
    Apply_Place(Txt2[i], l.Txt2[i]);
    Apply_Place(lab_gschwell[i], l.lab_gschwell[i]);
    Apply_Place(txt_gfakt[i], l.txt_gfakt[i]);
    Apply_Place(lab_gfakt[i], l.lab_gfakt[i]);
  }
}

void Set_Editor::com_diesel_Click(Integer index) {
  auto& c = ctx();
  if (!c.Schedule_Active || Step_Click_Busy()) return;
  const Integer m = Edited_Diesel_Set().sample[el(index)];
  // An index outside the sample table falls back to sample 0, so the lookup stays in bounds.
  const Sample_Rec& r = c.Samples[el(m >= 0 && m < kSampleCount ? m : 0)];
  txt_dampfslots[0]->setText(QString::fromStdString(r.NAME));
  Play_Step(c.Prj_Dir + r.PFAD + r.NAME);
}

// pending_path_ holds at most one path, and a later call while a preview plays replaces it;
// Preview_Ended plays whatever is held.
void Set_Editor::Play_Step(const std::string& path) {
  // While the last preview plays, the new one waits for its end; clicks meanwhile are ignored.
  if (samples_ && samples_->Preview_Playing()) {
    pending_path_ = path;
    return;
  }
  if (samples_) samples_->Play_Wav_File(path);
}

void Set_Editor::Preview_Ended() {
  if (!Step_Click_Busy()) return;
  const std::string path = std::move(pending_path_);
  // Cleared explicitly because a moved-from std::string is left valid but unspecified.
  pending_path_.clear();
  if (samples_) samples_->Play_Wav_File(path);
}

// Reached by a right click on a diesel button. It needs a sample index from 1 to kSampleCount - 1
// whose ART is at least kSetSampleArt and whose name is set. Popup_Choice is reset before the menu
// runs, and the menu's choice is read after it closes: 1 opens the loop editor, 2 empties this
// entry and redraws.
void Set_Editor::com_diesel_MouseDown(Integer index, QPoint at_pos) {
  auto& c = ctx();
  if (!c.Schedule_Active || !samples_) return;
  const Integer m = Edited_Diesel_Set().sample[el(index)];
  if (m <= 0 || m >= kSampleCount) return;
  const Sample_Rec& r = c.Samples[el(m)];
  if (r.ART < kSetSampleArt || r.NAME.empty()) return;
  samples_->Popup_Choice = 0;
  Show_Popup(samples_->mnu_pop_dsounds, at_pos);
  if (samples_->Popup_Choice == 1) {
    if (c.Show_Loop_Editor) c.Show_Loop_Editor(m, false);
  } else if (samples_->Popup_Choice == 2) {
    Edited_Diesel_Set().sample[el(index)] = 0;
    Set_Modified(true);
    Purge_Unused_Samples();
    Akt_Soundablauf();
    refresh_sets();
    Run_Hook(c.Hooks.cmd_file_Click);
  }
}

bool Set_Editor::com_diesel_OLEDragDrop(Integer index, const QMimeData* data) {
  const std::string file = First_Dropped_File(data);
  if (file.empty()) return false;
  Assign_Dropped_Sample(file, 0, index, 1, -1);
  Run_Hook(ctx().Hooks.cmd_file_Click);
  return true;
}

void Set_Editor::com_wagen_Click(Integer index) {
  auto& c = ctx();
  cls_Lokset* l = Edited_Lokset();
  if (!l) return;
  // Wagon samples are consecutive from AblaufSounds.Sample(7): with a base of 40, button 2 plays
  // sample 42. The slot box always shows the base sample's name.
  const Integer w = l->AblaufSounds.Sample(7);
  if (w < 0 || w + index >= kSampleCount) return;
  txt_dampfslots[0]->setText(QString::fromStdString(c.Samples[el(w)].NAME));
  const Sample_Rec& r = c.Samples[el(w + index)];
  if (samples_) samples_->Play_Wav_File(c.Prj_Dir + r.PFAD + r.NAME);
}

bool Set_Editor::com_wagen_OLEDragDrop(Integer index, const QMimeData* data) {
  const std::string file = First_Dropped_File(data);
  if (file.empty()) return false;
  Assign_Dropped_Sample(file, 0, index, 2, -1);
  Run_Hook(ctx().Hooks.cmd_file_Click);
  return true;
}

void Set_Editor::combo_anz_stufen_LostFocus() {
  // Diesel only. Clear_Beyond_Step_Range reports whether it cleared anything. Besides focus loss,
  // Attach runs this each time the file or action menu opens.
  if (Kind() != 1) return;
  if (Clear_Beyond_Step_Range(Edited_Diesel_Set())) Set_Modified(true);
}

void Set_Editor::Combo_Typ_Click() {
  auto& c = ctx();
  if (ui::Tag(Combo_Typ) == "noevent" || c.Event_Lock > 0 || Kind() != 1 || Combo_Typ->count() == 0) return;
  // A negative index is read as type 0. For type 2 the step combo is capped at index 4, and that
  // change is made before d.TYP is stored, so a step handler it triggers still sees the old type.
  const int typ = std::max(Combo_Typ->currentIndex(), 0);
  if (typ == 2 && combo_anz_stufen->currentIndex() >= 5) combo_anz_stufen->setCurrentIndex(4);
  DiSet_Rec& d = Edited_Diesel_Set();
  if (d.TYP != typ) {
    d.TYP = typ;
    Set_Modified(true);
  }
  Akt_Soundablauf();
}

void Set_Editor::Show_Diesel_Type() {
  // Attach hooks this in as the context's Combo_Typ_Click. It selects the stored type quietly, so
  // no user edit is recorded, and then redraws.
  if (Kind() == 1 && Combo_Typ->count() > 0) Select_Quietly(Combo_Typ, static_cast<int>(Edited_Diesel_Set().TYP));
  Akt_Soundablauf();
}

void Set_Editor::Combo_Speedlimit_Click() {
  auto& c = ctx();
  if (c.Event_Lock > 0 || Combo_Speedlimit->count() == 0) return;
  // SpeedLim keeps one entry per set, chosen by Get_Akt_Set_Index; the project is marked modified
  // only when the stored index changes.
  Integer& limit = c.SpeedLim[el(Get_Akt_Set_Index())];
  const auto chosen = static_cast<Integer>(Combo_Speedlimit->currentIndex());
  if (limit == chosen) return;
  limit = chosen;
  Set_Modified(true);
}

void Set_Editor::Combo_Speedlimit_Change() {
  auto& c = ctx();
  if (c.Event_Lock > 0) return;
  // Typed text leaves no entry chosen.
  Integer& limit = c.SpeedLim[el(Get_Akt_Set_Index())];
  // -1 already stored means no change to record.
  if (limit == -1) return;
  limit = -1;
  Set_Modified(true);
}

// ---- events ----

bool Set_Editor::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == combo_anz_stufen) {
    if (type == QEvent::FocusOut) ui::run_guarded([this] { combo_anz_stufen_LostFocus(); });
    // Returning false lets the combo handle its focus loss as usual.
    return false;
  }
  // Which step button, if any: level 0 M, 1 L, 2 H (steam), 3 diesel, 4 wagon.
  int group = -1, index = -1;
  // Scans every button array for the watched widget, which sets group and index for the tests
  // below.
  auto find = [&](const auto& buttons, int g) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == watched) {
        group = g;
        index = static_cast<int>(i);
      }
  };
  find(cmd_d, 0);
  find(cmd_c, 1);
  find(cmd_a, 2);
  find(com_diesel, 3);
  find(com_wagen, 4);
  // Drags are accepted as copies only over step or wagon buttons and only when they carry URLs.
  if (type == QEvent::DragEnter || type == QEvent::DragMove) {
    if (group < 0) return false;
    auto* d = static_cast<QDropEvent*>(event);
    if (!d->mimeData()->hasUrls()) return false;
    d->setDropAction(Qt::CopyAction);
    d->accept();
    return true;
  }
  if (type == QEvent::Drop && group >= 0) {
    auto* d = static_cast<QDropEvent*>(event);
    const QMimeData* data = d->mimeData();
    const auto i = static_cast<Integer>(index);
    bool taken = false;
    ui::run_guarded([&] {
      if (group <= 2) taken = Steam_Drop(static_cast<Integer>(group), i, data);
      else if (group == 3) taken = com_diesel_OLEDragDrop(i, data);
      else taken = com_wagen_OLEDragDrop(i, data);
    });
    if (taken) {
      d->setDropAction(Qt::CopyAction);
      d->accept();
    }
    // A drop on a button is always consumed, but it is accepted only when a handler took a file.
    return true;
  }
  if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // Only the empty steam picture and the M row (group 0) open the steam menu; right clicks on L
    // and H buttons fall through.
    if (watched == Pic_Dampf || group == 0) {
      ui::run_guarded([&] { Show_Popup(mnu_pop_dampf, pos); });
      return true;
    }
    if (watched == Pic_Diesel) {
      ui::run_guarded([&] { Show_Popup(mnu_pop_diesel, pos); });
      return true;
    }
    if (group == 3) {
      ui::run_guarded([&] { com_diesel_MouseDown(static_cast<Integer>(index), pos); });
      return true;
    }
  }
  return false;
}

// ---- joining the main window ----

Set_Editor* Set_Editor::Attach(Frm_Main& main, Samples_Page* samples) {
  // A QPointer tracks the editor, and each hook checks it, so calls arriving after the page and
  // editor are destroyed do nothing.
  QPointer<Set_Editor> e = new Set_Editor(main.Tab_Page(Frm_Main::Tab_Samples), samples);
  auto& c = ctx();
  auto on = [e](void (Set_Editor::*handler)()) {
    return [e, handler] {
      if (e) (e.data()->*handler)();
    };
  };
  c.Hooks.refresh_sets = on(&Set_Editor::refresh_sets);
  c.Hooks.Reset_Soundset_Listindex = on(&Set_Editor::Reset_Soundset_Listindex);
  c.Hooks.Akt_Anz_Stufen_Combo = on(&Set_Editor::Akt_Anz_Stufen_Combo);
  // Written out by hand because this hook takes an index, which on() cannot pass.
  c.Hooks.cmd_d_Click = [e](Integer i) {
    if (e) e->cmd_d_Click(i);
  };
  c.combo_sets_Click = on(&Set_Editor::combo_sets_Click);
  c.Akt_Soundablauf = on(&Set_Editor::Akt_Soundablauf);
  // Outside callers of Combo_Typ_Click get Show_Diesel_Type, which redraws from the stored type
  // instead of reading the combo.
  c.Combo_Typ_Click = on(&Set_Editor::Show_Diesel_Type);
  auto captions = c.Apply_Samples_Captions;
  // Chains onto any previous captions function, so the samples page's captions are still applied
  // before the editor's own.
  c.Apply_Samples_Captions = [captions, e] {
    if (captions) captions();
    if (e) e->Apply_Captions();
  };
  // Opening the file or the decoder menu leaves the step list as leaving it does.
  for (const char* name : {"mnu_datei", "mnu_aktion"})
    if (auto* m = main.findChild<QMenu*>(name))
      QObject::connect(m, &QMenu::aboutToShow, e, ui::guarded([e] {
                         if (e) e->combo_anz_stufen_LostFocus();
                       }));
  return e;
}

}  // namespace sounddesk
