/*
 * Builds and drives page 2: the two button pools, the row strips, captions and lines, the
 * input-mapping buttons, the legend, and the drags that move or clear features. The drawing code
 * calls Remove_Feature_Buttons, then Add_Feature_Button for each button, then
 * Feature_Buttons_Drawn; these map to Begin, Add and End on the pool for the button's kind. A
 * press starts a QDrag whose data is the button's object name. Each target turns that name back
 * into a button through the pools' Find, and reads the feature from the button's Tag, a 1-based
 * index into FTypen. Drops change CVs and then call Analyse_Features.
 */
#include "cvdesk/mapping/windows/feature_page.h"

#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>
#include <cmath>

#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/label_edit.h"
#include "common/ui/windows/sstab.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/feature_page_rules.h"
#include "cvdesk/mapping/inmapp_codes.h"
#include "cvdesk/mapping/windows/frm_MAN_Taste.h"
#include "cvdesk/mapping/windows/mapping_editors.h"
#include "common/project/cls_project.h"
#include <QApplication>
#include "cvdesk/mapping/mod_features.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/design.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

constexpr Long Legend_Height = 300;

// Converts an event's pixel position to twips, rounded to the nearest twip.
Long twips_of(double px) { return static_cast<Long>(std::lround(px * twips::Twips_Per_Pixel)); }

template <class W>
W* make_named(QWidget* parent, const QString& name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  return w;
}

// The two drag icons: a green tick for a drop that is allowed, a red bar for one that is refused.
QPixmap drag_icon(bool ok) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ok ? QColor(40, 160, 60) : QColor(200, 30, 30));
  p.drawEllipse(2, 2, 28, 28);
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (ok) p.drawPolyline(QPolygon({QPoint(9, 16), QPoint(14, 22), QPoint(23, 10)}));
  else p.drawLine(9, 16, 23, 16);
  return pm;
}

// One strip per key row, from the first feature's Left to the grid's right edge.
std::array<QWidget*, 30> make_row_strips(QWidget* grid) {
  std::array<QWidget*, 30> strips{};
  // Strip r sits at Tasten_Zeile_Top(r), one button high. Each strip is a child of the grid, so it
  // scrolls with it.
  for (int r = 0; r <= 29; ++r) {
    auto* strip = make_named<QWidget>(grid, design::name_of("pic_feature_row", r));
    strip->setGeometry(twips::to_px(First_Feature_Left), twips::to_px(Tasten_Zeile_Top(static_cast<Integer>(r))),
                       grid->width() - twips::to_px(First_Feature_Left), twips::to_px(Feature_Button_Height));
    strips[static_cast<std::size_t>(r)] = strip;
  }
  return strips;
}

// Only drags that carry Mime_Type are handled here; every other drag is left to Qt.
bool ours(const QMimeData* data) { return data && data->hasFormat(Feature_Page::Mime_Type); }

}  // namespace

Feature_Page::Feature_Page(Frm_Main& window)
    : QObject(&window),
      w_(window),
      pic_func_aussen_(window.pages().pic_func_aussen),
      pic_func_innen_(window.pages().pic_func_innen),
      VScroll2_(window.pages().VScroll2),
      Frame_Unused_(window.pages().Frame_Unused),
      lab_legende_(pic_func_innen_->findChild<QLabel*>("lab_legende")),
      lab_test_(pic_func_innen_->findChild<QLabel*>("lab_test")),
      row_strips_(make_row_strips(pic_func_innen_)),
      features_([this](int n) { return new_feature_button(false, n); },
                [this](const Feature_Button& b) { return container_of(b); }),
      unused_([this](int n) { return new_feature_button(true, n); },
              [this](const Feature_Button& b) { return container_of(b); }) {
  auto& c = cvdesk::ctx();
  c.Features_Page = this;
  // Feature captions are measured in the grid's font, so that every caption fits its button.
  if (!c.Feature_Text_Width) {
    QPointer<QWidget> grid(pic_func_innen_);
    // Through the QPointer, the measure returns 0 once the grid is gone rather than reading a
    // deleted widget.
    c.Feature_Text_Width = [grid](const std::string& text) -> double {
      if (!grid) return 0;
      return QFontMetricsF(grid->font()).horizontalAdvance(QString::fromStdString(text)) * twips::Twips_Per_Pixel;
    };
    // Only a measure installed here is cleared by the destructor; one installed elsewhere is left
    // in place.
    own_measure_ = true;
  }
  create_designed_controls();

  connect(VScroll2_, &QScrollBar::valueChanged, this, ui::guarded([this](int) { VScroll2_Change(); }));
  // The grid, the unused frame and the tab bar take their drops through eventFilter, not through
  // handlers of their own.
  for (QWidget* target : {pic_func_innen_, static_cast<QWidget*>(Frame_Unused_),
                          static_cast<QWidget*>(w_.SSTab1().tabBar())}) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }
}

Feature_Page::~Feature_Page() {
  auto& c = cvdesk::ctx();
  if (c.Features_Page == this) c.Features_Page = nullptr;
  if (own_measure_) c.Feature_Text_Width = nullptr;
}

void Feature_Page::create_designed_controls() {
  // Each pool's element 0 gets the designed place but stays hidden, as new_feature_button leaves
  // it.
  ui::place_twips(features_.At(0), First_Feature_Left, Tasten_Zeile_Top(0), 1215, Feature_Button_Height);
  ui::place_twips(unused_.At(0), 120, 240, 1215, Feature_Button_Height);

  auto* legend = new CrystalButton(pic_func_innen_, "cmd_legende(0)");
  legend->set_Caption("");
  // These are provisional values; Init_Mapping_Controls later moves and sizes this first legend
  // entry.
  legend_.push_back({legend, 1000, 11080, 480});
  place_legend(legend_[0]);

  auto* row_caption = make_named<QLabel>(pic_func_innen_, "lab_ftast(0)");
  ui::place_twips(row_caption, 1080, 590, 375, 255);
  lab_ftast_.push_back(row_caption);
  auto* input_button = make_named<QPushButton>(pic_func_innen_, "cmd_inmapptast(0)");
  ui::place_twips(input_button, 240, 535, 735, 300);
  cmd_inmapptast_.push_back(input_button);
  cmd_MAN_tast_ = make_named<QPushButton>(pic_func_innen_, "cmd_MAN_tast");
  ui::place_twips(cmd_MAN_tast_, 240, 535 + 10150, 735, 300);
  connect(input_button, &QPushButton::clicked, this, ui::guarded([](bool) { cvdesk::Show_Inmapp(0); }));
  connect(cmd_MAN_tast_, &QPushButton::clicked, this, ui::guarded([](bool) { cvdesk::Show_MAN_Taste(); }));

  pic_ok_ = make_named<QLabel>(pic_func_innen_, "Pic_Ok");
  pic_ok_->setPixmap(drag_icon(true));
  pic_ok_->hide();
  pic_stop_ = make_named<QLabel>(pic_func_innen_, "Pic_Stop");
  pic_stop_->setPixmap(drag_icon(false));
  pic_stop_->hide();
}

CrystalButton* Feature_Page::new_feature_button(bool unused, int n) {
  QWidget* parent = unused ? static_cast<QWidget*>(Frame_Unused_) : pic_func_innen_;
  // Element n is named as the control-array element, so n = 3 becomes "cmd_feature(3)" or
  // "cmd_unused(3)".
  auto* b = new CrystalButton(parent, design::name_of(unused ? "cmd_unused" : "cmd_feature", n));
  b->set_Caption("");
  b->set_OLEDropMode(1);
  b->hide();
  connect(b, &CrystalButton::MouseDown, this, [this, b, unused](Integer&, Integer&, Single&, Single&) {
    ui::run_guarded([&] { unused ? cmd_unused_MouseDown(b) : cmd_feature_MouseDown(b); });
  });
  connect(b, &CrystalButton::OLEDragOver, this,
          [this, b, unused](const QMimeData* data, Long& effect, Integer&, Integer&, Single&, Single&, Integer&) {
            // 0 refuses a drag that is not a feature button. Otherwise 2 (move) means allowed and
            // 1 (copy) refused, matching the Move and Copy actions that eventFilter uses.
            effect = 0;
            if (!dragged_button(data)) return;
            bool ok = true;
            ui::run_guarded([&] {
              // Any feature may be dropped on an unused button, because that drop only clears it.
              if (unused) set_icon(true);
              else ok = cmd_feature_DragOver(b, data);
            });
            effect = ok ? 2 : 1;
          });
  connect(b, &CrystalButton::OLEDragDrop, this,
          [this, b, unused](const QMimeData* data, Long& effect, Integer&, Integer&, Single&, Single&) {
            effect = ours(data) ? 2 : 0;
            ui::run_guarded([&] {
              if (unused) Clear_DragDrop(data, true);
              else cmd_feature_DragDrop(b, data);
            });
          });
  return b;
}

Feature_Container Feature_Page::container_of(const Feature_Button& b) const {
  if (b.Unused) return {Frame_Unused_, 0, 0};
  const Long r = b.Top - Tasten_Zeile_Top(0);
  // A Top of exactly Tasten_Zeile_Top(0) + 350·r, with r in 0..29, goes into strip r; for example,
  // + 700 gives strip 2. The container's Top is the button's own Top, so its offset inside the
  // strip is 0. Any other Top lies directly in the grid.
  if (r >= 0 && r % 350 == 0 && r / 350 <= 29) return {row_strips_[static_cast<std::size_t>(r / 350)], First_Feature_Left, b.Top};
  return {pic_func_innen_, 0, 0};
}

// ---- set-up ----

void Feature_Page::Init_Mapping_Controls() {
  // A size of 1 means only the designed elements exist, so the rows are built once however often
  // this is called.
  if (cmd_inmapptast_.size() == 1) {
    for (int r = 0; r <= 29; ++r) {
      const auto R = static_cast<Long>(r);
      // Rows 0..28 each get an input-mapping button. Row 29, the MAN row, gets only a caption and
      // a line; its key button is cmd_MAN_tast_.
      if (r <= 28) {
        if (r >= 1) {
          auto* input = make_named<QPushButton>(pic_func_innen_, design::name_of("cmd_inmapptast", r));
          connect(input, &QPushButton::clicked, this, ui::guarded([r](bool) { cvdesk::Show_Inmapp(static_cast<Integer>(r)); }));
          cmd_inmapptast_.push_back(input);
        }
        QPushButton* b = cmd_inmapptast_[static_cast<std::size_t>(r)];
        // Row r sits 350 twips below the row before it: row 3 is at 535 + 1050 = 1585.
        ui::place_twips(b, 240, 535 + 350 * R, 735, 300);
        ui::set_caption(b, "F" + std::to_string(r));
        b->show();
      }
      if (r >= 1) lab_ftast_.push_back(make_named<QLabel>(pic_func_innen_, design::name_of("lab_ftast", r)));
      QLabel* label = lab_ftast_[static_cast<std::size_t>(r)];
      ui::set_caption(label, r == 29 ? "MAN" : "F" + std::to_string(r));
      ui::place_twips(label, r == 29 ? 1030 : 1080, 590 + 350 * R, 375, 255);
      // The label grows to fit its caption but never shrinks below its placed width.
      label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
      label->show();
      auto* line = make_named<QWidget>(pic_func_innen_, design::name_of("lin_Zeile", r));
      // The line for row r lies at 850 + 350·r twips, so row 0's line is at 850.
      line->setGeometry(0, twips::to_px(850 + 350 * R), pic_func_innen_->width(), 1);
      QPalette black = line->palette();
      black.setColor(QPalette::Window, Qt::black);
      line->setPalette(black);
      line->setAutoFillBackground(true);
      // Presses and drops over the one-pixel line pass through to what lies beneath it.
      line->setAttribute(Qt::WA_TransparentForMouseEvents);
      line->show();
      row_lines_.push_back(line);
    }
    cmd_MAN_tast_->show();
  }
  if (legend_.size() == 1) {
    lab_legende_->move(lab_legende_->x(), twips::to_px(11160));
    Legend_Entry& first = legend_[0];
    // The first entry sits 80 twips above the legend label, at 11080.
    first.Top = 11160 - 80;
    first.Left = 1000;
    const double text = QFontMetricsF(w_.font()).horizontalAdvance(QString::fromStdString(Txt(432)));
    // Width is the text's width in twips plus a 120-twip margin: text 600 twips wide gives 720.
    first.Width = vb::CLng(text * twips::Twips_Per_Pixel + 120);
    first.button->set_Caption(Txt(432));
    first.button->set_BackColor(std::stol(FTypen().color(15)));
    place_legend(first);
    // Each entry follows the one before it, 100 twips to its right.
    Add_Legende(Txt(300), 10);
    Add_Legende(Txt(405), 5);
    Add_Legende(Txt(142), 16);
    Add_Legende("NMRA Mapping", 12);
    Add_Legende("Korva Mapping", 13);
    Add_Legende("Script", 11);
    Add_Legende("Servo", 2);
  }
}

Long Feature_Page::legend_width(const std::string& text) const {
  // lab_test_ only measures: adjustSize fits it to the text, and its width in twips goes through
  // Caption_Button_Width.
  ui::set_caption(lab_test_, text);
  lab_test_->adjustSize();
  return Caption_Button_Width(static_cast<double>(twips::from_px(lab_test_->width())));
}

void Feature_Page::place_legend(const Legend_Entry& e) const {
  ui::place_twips(e.button, e.Left, e.Top, e.Width, Legend_Height);
}

void Feature_Page::Add_Legende(const std::string& text, Integer klasse) {
  const Legend_Entry& prev = legend_.back();
  // The new element's number is the size before the push, so a list of 3 adds cmd_legende(3). With
  // prev.Left 1000 and Width 720, its Left is 1820.
  Legend_Entry e{new CrystalButton(pic_func_innen_, design::name_of("cmd_legende", static_cast<int>(legend_.size()))),
                 prev.Left + prev.Width + 100, prev.Top, legend_width(text)};
  e.button->set_Caption(text);
  e.button->set_BackColor(std::stol(FTypen().color(klasse)));
  place_legend(e);
  e.button->show();
  legend_.push_back(e);
}

void Feature_Page::Set_Legende_Text(Integer i, const std::string& text) {
  // An index outside the list is ignored.
  if (i < 0 || i >= Legend_Count()) return;
  Legend_Entry& e = legend_[static_cast<std::size_t>(i)];
  e.Width = legend_width(text);
  e.button->set_Caption(text);
  place_legend(e);
}

void Feature_Page::Arrange_Legende() {
  // Entry 0 keeps its Left; each later entry is placed again after its left neighbour, since a
  // width change shifts everything to its right.
  for (std::size_t i = 1; i < legend_.size(); ++i) {
    legend_[i].Left = legend_[i - 1].Left + legend_[i - 1].Width + 100;
    place_legend(legend_[i]);
  }
}

void Feature_Page::Init_Label_Edit_CB() {
  // Only the first call binds the editor.
  if (label_edit_) return;
  label_edit_ = std::make_unique<LabelEditCB>();
  CrystalButton* first = features_.At(0);
  // The editor's box is named after the designed button's caption.
  first->set_Caption("cmd_feature");
  label_edit_->Init(&w_, first, pic_func_innen_);
  first->set_Caption("");
  connect(label_edit_.get(), &LabelEditCB::TextChanged, this,
          ui::guarded([this](Integer key, const std::string& old_text, const std::string& new_text) {
            objLabelEditCB_TextChanged(key, old_text, new_text);
          }));
}

void Feature_Page::Analyse_Features() { ::Analyse_Features(*this); }

// ---- the buttons ----

void Feature_Page::Remove_Feature_Buttons() {
  // Nothing is hidden here; hiding waits for Feature_Buttons_Drawn, so a button drawn again with
  // the same look is only moved.
  features_.Begin();
  unused_.Begin();
}

void Feature_Page::Add_Feature_Button(const Feature_Button& placed) {
  if (placed.Unused) unused_.Add(placed);
  else features_.Add(placed);
}

void Feature_Page::Feature_Buttons_Drawn() {
  features_.End();
  unused_.End();
}

Long Feature_Page::Unused_Frame_Width() const { return twips::from_px(Frame_Unused_->width()); }
// The unused buttons are laid out from the designed element's x position.
Long Feature_Page::Unused_Left_Base() const { return twips::from_px(unused_.At(0)->x()); }
Long Feature_Page::Unused_Top_Base() const { return twips::from_px(pic_func_aussen_->y()); }

CrystalButton* Feature_Page::cmd_legende(int i) const {
  return i >= 0 && i < Legend_Count() ? legend_[static_cast<std::size_t>(i)].button : nullptr;
}

// ---- drag and drop ----

QMimeData* Feature_Page::Drag_Data(const QWidget* button) {
  auto* data = new QMimeData;
  data->setData(Mime_Type, button->objectName().toUtf8());
  return data;
}

CrystalButton* Feature_Page::dragged_button(const QMimeData* data) const {
  if (!ours(data)) return nullptr;
  const QString name = QString::fromUtf8(data->data(Mime_Type));
  // Find searches only the current run's buttons, so a button hidden at the last End no longer
  // resolves.
  if (CrystalButton* b = features_.Find(name)) return b;
  return unused_.Find(name);
}

cls_Feature* Feature_Page::feature_of(const QWidget* button) const {
  if (!button) return nullptr;
  const std::string tag = ui::Tag(button);
  // The Tag is parsed with vb::Val: "7" gives FTypen item 7. An empty Tag, or a number outside
  // 1..Count, gives null.
  const auto pos = static_cast<Long>(vb::Val(tag));
  if (tag.empty() || pos < 1 || pos > FTypen().Count()) return nullptr;
  return &FTypen().Item(pos);
}

void Feature_Page::start_drag(CrystalButton* button) {
  QPointer<CrystalButton> source(button);
  // exec runs a nested event loop in which the button or the drag may be deleted; the QPointers
  // turn that into null rather than a dangling pointer.
  QPointer<QDrag> drag = new QDrag(button);
  drag->setMimeData(Drag_Data(button));
  // The targets choose the cursor by the action they set: Move shows Pic_Ok, while Copy and Ignore
  // show Pic_Stop.
  drag->setDragCursor(pic_ok_->pixmap(), Qt::MoveAction);
  drag->setDragCursor(pic_stop_->pixmap(), Qt::CopyAction);
  drag->setDragCursor(pic_stop_->pixmap(), Qt::IgnoreAction);
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  if (drag) drag->deleteLater();
  // The drag took the place of the release: the button must not stay drawn pressed.
  if (source) source->Reset_ButtonIsDown();
}

void Feature_Page::set_icon(bool ok) { drag_icon_ = ok ? pic_ok_ : pic_stop_; }

void Feature_Page::cmd_feature_MouseDown(CrystalButton* button) {
  // Set on every press. Only a drop on itself that opens an editor clears it; Feature_Dragging
  // reports it.
  feature_dragging_ = true;
  start_drag(button);
}

void Feature_Page::cmd_unused_MouseDown(CrystalButton* button) { start_drag(button); }

bool Feature_Page::cmd_feature_DragOver(CrystalButton* target, const QMimeData* data) {
  cls_Feature* f = feature_of(dragged_button(data));
  cls_Feature* under = feature_of(target);
  // The drop is allowed only when both buttons resolve to features and the dragged one accepts the
  // target's key.
  const bool ok = f && under && f->Check_Ok(under->FTastIndex);
  set_icon(ok);
  return ok;
}

bool Feature_Page::pic_func_innen_DragOver(Long y, const QMimeData* data) {
  cls_Feature* f = feature_of(dragged_button(data));
  const bool ok = f && f->Check_Ok(Drop_Row(y));
  set_icon(ok);
  return ok;
}

void Feature_Page::cmd_feature_DragDrop(CrystalButton* target, const QMimeData* data) {
  target->Reset_ButtonIsDown();
  CrystalButton* source = dragged_button(data);
  cls_Feature* f = feature_of(source);
  if (!f) return;
  // A drop on the button itself counts as a click.
  if (source == target) {
    // A Klasse 15 feature, an info text, is renamed in place by the label editor rather than
    // opening an editor.
    if (f->Klasse == 15) {
      if (label_edit_) label_edit_->MouseClick(target, f->FTastIndex);
      return;
    }
    feature_dragging_ = false;
    // For Klasse 11 the script opens before the feature's editor.
    if (f->Klasse == 11 && w_.hooks.Open_Script) w_.hooks.Open_Script(f->ScriptNr);
    show_editor(target, *f);
    return;
  }
  cls_Feature* under = feature_of(target);
  if (!under) return;
  // The dragged feature takes the key of the feature it lands on.
  f->CV_Set(under->FTastIndex);
  Analyse_Features();
}

void Feature_Page::pic_func_innen_DragDrop(Long y, const QMimeData* data) {
  const Integer row = Drop_Row(y);
  // A row outside 0..29 is ignored.
  if (row < 0 || row > 29) return;
  CrystalButton* source = dragged_button(data);
  cls_Feature* f = feature_of(source);
  if (!f) return;
  source->Reset_ButtonIsDown();
  // Grid_Drop_Sets decides whether a drop on this row changes anything.
  if (!Grid_Drop_Sets(*f, row)) return;
  f->CV_Set(row);
  Analyse_Features();
}

void Feature_Page::Clear_DragDrop(const QMimeData* data, bool reset_dragged) {
  CrystalButton* source = dragged_button(data);
  cls_Feature* f = feature_of(source);
  if (!f) return;
  // A drop on the tab strip passes false, so the dragged button's look is left alone.
  if (reset_dragged) source->Reset_ButtonIsDown();
  // Only features with ButtonType 1 are cleared.
  if (f->ButtonType != 1) return;
  f->CV_Clear();
  Analyse_Features();
}

void Feature_Page::show_editor(CrystalButton* button, cls_Feature& f) {
  const Feature_Editor editor = Editor_For_CV(f.CV_Num);
  if (editor == Feature_Editor::None) return;
  Feature_Button at;
  // If the button is not in this run, at keeps its default place.
  for (int i = 1; i <= features_.Count(); ++i)
    if (features_.At(i) == button) at = features_.Placed(i);
  // Beside the button, in screen twips as the window's own position counts them.
  const auto g = w_.Geometry();
  const Long grid_left = -100;
  // These offsets mirror VScroll2_Change: with a scroll value of 10 the grid's top is -100 - 290 =
  // -390 twips.
  const Long grid_top = -100 - 29 * VScroll2_->value();
  // The button's place in the grid, plus the outer frame, the grid offset and the window origin,
  // plus its width and 100 twips, puts the editor just to the right of the button.
  const auto left = static_cast<Single>(at.Left + twips::from_px(pic_func_aussen_->x()) + grid_left + g.Left + at.Width + 100);
  const auto top = static_cast<Single>(at.Top + twips::from_px(pic_func_aussen_->y()) + grid_top + g.Top);
  const Integer pos = f.FTypIndex;
  auto& h = w_.hooks;
  switch (editor) {
    case Feature_Editor::Optionen:
      if (h.Show_Optionen) h.Show_Optionen(pos, f.CV_Num, left, top);
      break;
    case Feature_Editor::SM_Gruppe:
      if (h.Show_SM_Gruppe) h.Show_SM_Gruppe(pos, left, top);
      break;
    case Feature_Editor::SOptionen:
      if (h.Show_SOptionen) h.Show_SOptionen(pos, left, top);
      break;
    case Feature_Editor::None: break;
  }
}

void Feature_Page::VScroll2_Change() {
  // Each scroll step moves the grid 29 twips up: value 0 gives -100, value 5 gives -245.
  const Long top = -100 - 29 * static_cast<Long>(VScroll2_->value());
  pic_func_innen_->move(pic_func_innen_->x(), twips::to_px(top));
}

namespace {
void paint_button(QPushButton* b, bool plain) {
  QPalette p = b->palette();
  // A pink background marks a key whose mapping is set; otherwise the application's button colour
  // is used.
  p.setColor(QPalette::Button, plain ? QApplication::palette().color(QPalette::Button) : QColor(255, 200, 200));
  b->setPalette(p);
}
}  // namespace

void Feature_Page::Update_Inmapp_Buttons() {
  // Key k reads CV 400 + k, so k = 3 reads CV 403. Keys above 28 are never read.
  for (std::size_t k = 0; k < cmd_inmapptast_.size() && k <= 28; ++k) {
    const auto K = static_cast<Integer>(k);
    const Integer v = Akt_Project().CV(400 + K);
    ui::set_caption(cmd_inmapptast_[k], Inmapp_Caption(v, K));
    paint_button(cmd_inmapptast_[k], Inmapp_Plain(v, K));
  }
}

void Feature_Page::Update_MAN_Button() {
  const Integer v = Akt_Project().CV(157);
  ui::set_caption(cmd_MAN_tast_, MAN_Caption(v));
  // The button is plain when no MAN mapping is set in CV 157.
  paint_button(cmd_MAN_tast_, !MAN_Set(v));
}

void Feature_Page::objLabelEditCB_TextChanged(Integer key, const std::string&, const std::string& new_text) {
  // The new text is stored for the key before the features are analysed again.
  Set_Tasten_Info(key, new_text);
  Analyse_Features();
}

bool Feature_Page::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  // Events other than drag enter, move and drop go to the base filter.
  if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return QObject::eventFilter(watched, e);
  auto* d = static_cast<QDropEvent*>(e);
  // Returning false leaves drags that are not feature buttons to the watched widget.
  if (!ours(d->mimeData())) return false;
  const Long y = twips_of(d->position().y());
  bool ok = true;
  ui::run_guarded([&] {
    // Over the grid the row decides; any other drop clears the feature. Passing over the unused
    // frame shows Pic_Ok, while passing over the tab strip changes no icon.
    if (watched == pic_func_innen_) {
      if (t == QEvent::Drop) pic_func_innen_DragDrop(y, d->mimeData());
      else ok = pic_func_innen_DragOver(y, d->mimeData());
    } else if (t == QEvent::Drop) {
      Clear_DragDrop(d->mimeData(), watched == Frame_Unused_);
    } else if (watched == Frame_Unused_) {
      set_icon(true);
    }
  });
  // Move or Copy selects the Pic_Ok or Pic_Stop cursor that start_drag set up.
  d->setDropAction(ok ? Qt::MoveAction : Qt::CopyAction);
  d->accept();
  // The event is consumed, so the watched widgets never handle feature drags themselves.
  return true;
}
