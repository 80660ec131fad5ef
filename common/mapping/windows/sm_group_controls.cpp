/*
 * Builds the per-group control rows and the five-row PWM frame, in an editor or a dialog layout,
 * and binds them to records they edit in place. Each list shows a record field by position through
 * SM_Show_Position and writes the user's choice back through SM_Position_Of. Only user-driven
 * signals (activated, clicked, textEdited) write to the records, so redisplaying from the records
 * never loops back. Fill_Lists must run before Show, because clearing a list drops its selection.
 * Changes are reported through the optional on_change callback, and requested group moves through
 * on_move.
 */
#include "common/mapping/windows/sm_group_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/qt_text.h"

// Twips positions of the two row layouts. Most left edges lie 2520 twips further right in the
// editor layout, the width of its name box. The closing true/false selects the editor-only
// controls.
const SM_Row_Layout SM_Editor_Row{2760, 2760, 3600, 3675, 4440, 5400, 6120, 6720, 6840, 8040, 10920,
                                  600,  1560, 600,  1920, true};
const SM_Row_Layout SM_Dialog_Row{240, 360, 1080, 1155, 1920, 2880, 3600, 4200, 4320, 5520, 8400,
                                  240, 1800, 240,  2200, false};

namespace {


// Creates a widget named "name(i)" in the given parent, placed and sized in twips.
template <class W>
W* make(QWidget* parent, const char* name, int i, int left, int top, int width, int height) {
  return ui::make_twips<W>(parent, ui::indexed_name(name, i), left, top, width, height);
}

QLabel* label(QWidget* parent, const char* name, int i, int left, int top, int width, int height,
              const std::string& text) {
  auto* l = make<QLabel>(parent, name, i, left, top, width, height);
  // Labels taller than 300 twips are two-line captions and wrap, such as the 375-twip ones;
  // 255-twip labels stay on one line.
  l->setWordWrap(height > 300);
  ui::set_caption(l, text);
  return l;
}

constexpr const char* kFA[] = {"FA_Vw_1", "FA_Vw_2", "FA_Rw_1", "FA_Rw_2"};
constexpr const char* kPwm[] = {"Pwm_Gruppe_Vw_1", "Pwm_Gruppe_Vw_2", "Pwm_Gruppe_Rw_1", "Pwm_Gruppe_Rw_2"};
constexpr int kListTops[] = {780, 1140, 1500, 1860};

}  // namespace

void SM_Show_Position(QComboBox* list, Integer position) {
  // Items added by SM_Set_Entries carry no data, so a last item with data is an earlier "?"
  // placeholder. It is removed before the new position is shown.
  const int last = list->count() - 1;
  if (last >= 0 && list->itemData(last).isValid()) list->removeItem(last);
  if (position >= 0 && position < list->count()) {
    list->setCurrentIndex(position);
    return;
  }
  // A position the list cannot show gets a "?" item that stores it, so SM_Position_Of still
  // returns the record's value. For example, position 20 in a 13-entry list gives "?" at index 13
  // holding 20.
  list->addItem(QStringLiteral("?"), QVariant(static_cast<int>(position)));
  list->setCurrentIndex(list->count() - 1);
}

Integer SM_Position_Of(const QComboBox* list) {
  const int i = list->currentIndex();
  if (i < 0) return -1;
  const QVariant stored = list->itemData(i);
  // A placeholder yields its stored position and a normal entry its index; -1 means nothing is
  // selected.
  return static_cast<Integer>(stored.isValid() ? stored.toInt() : i);
}

void SM_Set_Entries(QComboBox* list, const std::vector<std::string>& entries) {
  // clear also drops any placeholder, and the selection stays empty until the next Show.
  list->clear();
  for (const std::string& e : entries) list->addItem(QString::fromStdString(e));
}

// ---- one group ----

SM_Group_Row::SM_Group_Row(QGroupBox* frame, int g, const SM_Row_Layout& L)
    : QObject(frame), Frame_SM(frame), g_(g), editor_(L.editor) {
  QWidget* f = frame;
  // Editor rows take their key and output captions from text table entries; dialog rows use fixed
  // words.
  lab_taste = label(f, "lab_taste", g, L.taste_label, 420, 735, 255, editor_ ? Txt(182) : "Taste");
  combo_FTaste = make<QComboBox>(f, "combo_FTaste", g, L.taste, 780, 735, 315);
  lab_taste_inv = label(f, "lab_taste_inv", g, L.taste_inv_label, 285, 615, 375, "Wenn F-Taste");
  combo_F_inv = make<QComboBox>(f, "combo_F_inv", g, L.taste_inv, 780, 735, 315);
  lab_mtaste = label(f, "lab_mtaste", g, L.mtaste, 420, 735, 255, "M-Taste");
  combo_MTaste = make<QComboBox>(f, "combo_MTaste", g, L.mtaste, 780, 735, 315);
  lab_mabh = label(f, "lab_mabh", g, L.mabh, 285, 855, 375, "Nur wenn M-Taste ein");
  chk_nur_mit_M = make<QCheckBox>(f, "chk_nur_mit_M", g, L.mabh, 825, 255, 195);
  lab_fwd = label(f, "lab_fwd", g, L.fwd, 780, 375, 195, "Fwd");
  lab_rev = label(f, "lab_rev", g, L.fwd, 1500, 375, 195, "Rev");
  lab_ausgmaus = label(f, "lab_ausgmaus", g, L.ausgmaus, 285, 1095, 375, "Ausgänge der M-Taste aus");
  M_aus_Vw = make<QComboBox>(f, "M_aus_Vw", g, L.maus, 780, 735, 315);
  M_aus_Rw = make<QComboBox>(f, "M_aus_Rw", g, L.maus, 1500, 735, 315);
  lab_SM_Ausgang = label(f, "lab_SM_Ausgang", g, L.ausgang, 420, 735, 255, editor_ ? Txt(183) : "Ausgang");
  lab_pwm_gruppe = label(f, "lab_pwm_gruppe", g, L.pwm, 420, 975, 255, "Pwm Gruppe");
  for (std::size_t i = 0; i < 4; ++i) {
    FA[i] = make<QComboBox>(f, kFA[i], g, L.ausgang, kListTops[i], 2775, 315);
    Pwm_Gruppe[i] = make<QComboBox>(f, kPwm[i], g, L.pwm, kListTops[i], 975, 315);
  }
  chk_Zweitadresse = make<QCheckBox>(f, "chk_Zweitadresse", g, L.zweit_left, L.zweit_top, 2895, 195);
  ui::set_caption(chk_Zweitadresse, "Zweitadresse");
  // The second-address box is shown only in the editor, and only there is its click connected.
  chk_Zweitadresse->setVisible(editor_);
  chk_Dimmen_aufheben = make<QCheckBox>(f, "chk_Dimmen_aufheben", g, L.dimm_left, L.dimm_top, 6600, 195);
  ui::set_caption(chk_Dimmen_aufheben, Txt(178));
  if (editor_) {
    lab_funktion = label(f, "lab_funktion", g, 120, 420, 1695, 255, "Funktion");
    // The name box saves into the record on focus loss, through this row's event filter, not on
    // each keystroke.
    txt_funktion = make<QLineEdit>(f, "txt_funktion", g, 120, 780, 2520, 315);
    txt_funktion->installEventFilter(this);
    UpDown1 = make<QWidget>(f, "UpDown1", g, 120, 1320, 255, 495);
    UpDown1_Up = new QToolButton(UpDown1);
    UpDown1_Up->setObjectName("Up");
    UpDown1_Up->setArrowType(Qt::UpArrow);
    UpDown1_Down = new QToolButton(UpDown1);
    UpDown1_Down->setObjectName("Down");
    UpDown1_Down->setArrowType(Qt::DownArrow);
    // The arrow pair splits the strip's pixel height, and the lower button takes any odd pixel; 33
    // px, for example, gives 16 and 17.
    const int h = UpDown1->height() / 2;
    UpDown1_Up->setGeometry(0, 0, UpDown1->width(), h);
    UpDown1_Down->setGeometry(0, h, UpDown1->width(), UpDown1->height() - h);
    connect(UpDown1_Up, &QToolButton::clicked, this, ui::guarded([this](bool) {
              // Up asks the owner to exchange this group with the one above and down with the one
              // below; the row itself moves nothing.
              if (on_move) on_move(-1);
            }));
    connect(UpDown1_Down, &QToolButton::clicked, this, ui::guarded([this](bool) {
              if (on_move) on_move(1);
            }));
    connect(chk_Zweitadresse, &QCheckBox::clicked, this, ui::guarded([this](bool on) {
              if (!rec_) return;
              rec_->Zweitadresse = on ? 1 : 0;
              changed();
            }));
  }
  // The caption numbers groups from 1.
  Set_Caption(g + 1);

  // One handler serves the five single-field lists through a pointer to the record field.
  // activated fires only on a user choice, never on Show's setCurrentIndex.
  const auto on_list = [this](QComboBox* list, Integer SM_Gruppe_Rec::*field) {
    connect(list, &QComboBox::activated, this, ui::guarded([this, list, field](int) {
              if (rec_) list_chosen(list, rec_->*field);
            }));
  };
  on_list(combo_FTaste, &SM_Gruppe_Rec::F_Taste);
  on_list(combo_F_inv, &SM_Gruppe_Rec::F_Inv);
  on_list(combo_MTaste, &SM_Gruppe_Rec::M_Taste);
  on_list(M_aus_Vw, &SM_Gruppe_Rec::M_Aus_Vw);
  on_list(M_aus_Rw, &SM_Gruppe_Rec::M_Aus_Rw);
  for (std::size_t i = 0; i < 4; ++i) {
    connect(FA[i], &QComboBox::activated, this, ui::guarded([this, i](int) {
              if (rec_) list_chosen(FA[i], rec_->FA[i]);
            }));
    connect(Pwm_Gruppe[i], &QComboBox::activated, this, ui::guarded([this, i](int) {
              if (rec_) list_chosen(Pwm_Gruppe[i], rec_->PWM_Gruppe[i]);
            }));
  }
  connect(chk_nur_mit_M, &QCheckBox::clicked, this, ui::guarded([this](bool on) {
            if (!rec_) return;
            rec_->Nur_mit_M = on ? 1 : 0;
            changed();
          }));
  connect(chk_Dimmen_aufheben, &QCheckBox::clicked, this, ui::guarded([this](bool on) {
            if (!rec_) return;
            rec_->Ohne_M = on;
            // Ohne_M disables the M key, only-with-M and M-off controls and the four PWM group
            // lists.
            enable_m_controls(!on);
            // Show leaves these controls untouched while Ohne_M is set, so on clearing it they are
            // refreshed from the record before they become usable.
            if (!on) {
              SM_Show_Position(combo_MTaste, rec_->M_Taste);
              chk_nur_mit_M->setChecked(rec_->Nur_mit_M != 0);
              SM_Show_Position(M_aus_Vw, rec_->M_Aus_Vw);
              SM_Show_Position(M_aus_Rw, rec_->M_Aus_Rw);
              for (std::size_t i = 0; i < 4; ++i) SM_Show_Position(Pwm_Gruppe[i], rec_->PWM_Gruppe[i]);
            }
            changed();
          }));
}

void SM_Group_Row::Set_Caption(int number) { ui::set_caption(Frame_SM, Txt(177) + std::to_string(number)); }

void SM_Group_Row::list_chosen(QComboBox* list, Integer& field) {
  const Integer p = SM_Position_Of(list);
  // No selection, or a placeholder holding a negative position, leaves the field as it is.
  // Choosing a "?" with a stored value writes that same value back.
  if (p < 0) return;
  field = p;
  changed();
}

void SM_Group_Row::changed() {
  // The callback is optional; without it a change is only stored in the record.
  if (on_change) on_change();
}

void SM_Group_Row::enable_m_controls(bool enable) {
  for (QWidget* w : {static_cast<QWidget*>(combo_MTaste), static_cast<QWidget*>(chk_nur_mit_M),
                     static_cast<QWidget*>(M_aus_Vw), static_cast<QWidget*>(M_aus_Rw)})
    w->setEnabled(enable);
  for (QComboBox* list : Pwm_Gruppe) list->setEnabled(enable);
}

void SM_Group_Row::Fill_Lists(const std::array<std::string, 15>& output_texts) {
  SM_Set_Entries(combo_FTaste, SM_Key_List(true));
  // The F key list always gets true; the M key list gets true only in the dialog layout.
  SM_Set_Entries(combo_MTaste, SM_Key_List(!editor_));
  SM_Set_Entries(combo_F_inv, SM_On_Off_List());
  SM_Set_Entries(M_aus_Vw, SM_Yes_No_List());
  SM_Set_Entries(M_aus_Rw, SM_Yes_No_List());
  // The output entries are built once and copied into all four output lists.
  const auto outputs = SM_Output_List(output_texts);
  for (QComboBox* list : FA) SM_Set_Entries(list, outputs);
  for (QComboBox* list : Pwm_Gruppe) SM_Set_Entries(list, SM_PWM_Group_List());
}

void SM_Group_Row::Update_Output_Text(Integer o, const std::string& text) {
  const QString t = QString::fromStdString(text);
  for (QComboBox* list : FA)
    if (list->count() > o + 1 && list->itemText(o + 1) != t) list->setItemText(o + 1, t);
}

void SM_Group_Row::Show() {
  if (!rec_) return;
  const SM_Gruppe_Rec& r = *rec_;
  SM_Show_Position(combo_FTaste, r.F_Taste);
  SM_Show_Position(combo_F_inv, r.F_Inv);
  chk_Zweitadresse->setChecked(r.Zweitadresse != 0);
  enable_m_controls(!r.Ohne_M);
  // With Ohne_M set, the M controls keep whatever they showed and are only disabled.
  if (r.Ohne_M) {
    chk_Dimmen_aufheben->setChecked(true);
  } else {
    SM_Show_Position(combo_MTaste, r.M_Taste);
    chk_nur_mit_M->setChecked(r.Nur_mit_M != 0);
    SM_Show_Position(M_aus_Vw, r.M_Aus_Vw);
    SM_Show_Position(M_aus_Rw, r.M_Aus_Rw);
    for (std::size_t i = 0; i < 4; ++i) SM_Show_Position(Pwm_Gruppe[i], r.PWM_Gruppe[i]);
    chk_Dimmen_aufheben->setChecked(false);
  }
  for (std::size_t i = 0; i < 4; ++i) SM_Show_Position(FA[i], r.FA[i]);
  // Only editor rows have a name box.
  if (txt_funktion) txt_funktion->setText(QString::fromStdString(r.Name));
}

bool SM_Group_Row::eventFilter(QObject* watched, QEvent* e) {
  // On focus loss the typed group name goes to the bound record; the event still reaches the box
  // afterwards.
  if (watched == txt_funktion && e->type() == QEvent::FocusOut && rec_)
    ui::run_guarded([this] { rec_->Name = txt_funktion->text().toStdString(); });
  return QObject::eventFilter(watched, e);
}

// ---- the five PWM groups ----

SM_PWM_Frame::SM_PWM_Frame(QGroupBox* frame, bool clamp) : QObject(frame), frame_PWM(frame), clamp_(clamp) {
  ui::set_caption(frame, "Pwm Gruppen");
  auto* head = new QLabel(frame);
  head->setObjectName("lab_pwm_head");
  ui::place_twips(head, 240, 360, 940, 255);
  ui::set_caption(head, "PWM (0-31)");
  Label3 = new QLabel(frame);
  Label3->setObjectName("Label3");
  Label3->setWordWrap(true);
  ui::place_twips(Label3, 1190, 285, 730, 375);
  ui::set_caption(Label3, Txt(181));
  auto* blink = new QLabel(frame);
  blink->setObjectName("lab_blinken");
  blink->setWordWrap(true);
  ui::place_twips(blink, 1920, 285, 700, 375);
  ui::set_caption(blink, " Blinken norm inv");
  for (int j = 0; j < 5; ++j) {
    // PWM rows lie 360 twips apart, starting at 720; their check boxes sit 40 twips lower.
    const int top = 720 + 360 * j;
    const auto J = static_cast<std::size_t>(j);
    auto* row = new QLabel(frame);
    row->setObjectName(ui::indexed_name("lab_pwm_nr", j));
    ui::place_twips(row, 240, 750 + 360 * j, 240, 255);
    ui::set_caption(row, std::to_string(j + 1) + ".");
    txt_PWM[J] = make<QLineEdit>(frame, "txt_PWM", j, 480, top, 615, 300);
    txt_PWM[J]->setText("0");
    chk_supp_effekt[J] = make<QCheckBox>(frame, "chk_supp_effekt", j, 1440, top + 40, 255, 195);
    chk_blinken[J] = make<QCheckBox>(frame, "chk_blinken", j, 1920, top + 40, 255, 195);
    chk_inv_blinken[J] = make<QCheckBox>(frame, "chk_inv_blinken", j, 2280, top + 40, 255, 195);
    // textEdited fires only for user typing, so Show's setText does not store the level back.
    connect(txt_PWM[J], &QLineEdit::textEdited, this, ui::guarded([this, j](const QString&) { level_typed(j); }));
    // Each flag box sets its field of PWM group J to 1 or 0 and reports the change.
    const auto flag = [this, J](QCheckBox* box, Integer SM_Zusatz_Rec::*field) {
      connect(box, &QCheckBox::clicked, this, ui::guarded([this, J, field](bool on) {
                if (!rec_) return;
                (*rec_)[J].*field = on ? 1 : 0;
                if (on_change) on_change();
              }));
    };
    flag(chk_supp_effekt[J], &SM_Zusatz_Rec::Effekt_Aus);
    flag(chk_blinken[J], &SM_Zusatz_Rec::Blinken);
    flag(chk_inv_blinken[J], &SM_Zusatz_Rec::Inv_Blinken);
  }
}

void SM_PWM_Frame::level_typed(int j) {
  if (!rec_) return;
  QLineEdit& box = *txt_PWM[static_cast<std::size_t>(j)];
  SM_Zusatz_Rec& z = (*rec_)[static_cast<std::size_t>(j)];
  if (clamp_) {
    // In clamping mode a box tagged "Edit" stores nothing. Otherwise the value that
    // Check_Text_Range_Tag returns for the range 0..31 is stored.
    if (ui::Tag(&box) == "Edit") return;
    z.PWM = Check_Text_Range_Tag(box, 0, 31);
  } else {
    // Without clamping, the text is read as a number and truncated, and only 0..31 is stored.
    // "12.7" stores 12, while "40" keeps the old level.
    const double n = std::trunc(vb::Val(box.text().toStdString()));
    if (n >= 0 && n <= 31) z.PWM = static_cast<Integer>(n);
  }
  if (on_change) on_change();
}

void SM_PWM_Frame::Show() {
  if (!rec_) return;
  for (std::size_t j = 0; j < 5; ++j) {
    const SM_Zusatz_Rec& z = (*rec_)[j];
    // setText does not emit textEdited, so showing the levels does not write them back.
    txt_PWM[j]->setText(QString::number(z.PWM));
    chk_supp_effekt[j]->setChecked(z.Effekt_Aus != 0);
    chk_blinken[j]->setChecked(z.Blinken != 0);
    chk_inv_blinken[j]->setChecked(z.Inv_Blinken != 0);
  }
}
