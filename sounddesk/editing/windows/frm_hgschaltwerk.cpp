/*
 * Runs one modeless window that assigns tap-changer samples to the positions of an HG set; the
 * current sound set's set number is chosen in combo_hg_set (0 none, 1 to 32). hg_window holds the
 * one instance. Show_Window creates it on first use, and each activation re-reads the set number
 * and refills the position fields. Dropping WAV files on a field stores each as a project sample
 * of type kTapChangerArt and writes its number into ctx().HGSets. A drop on the first position can
 * follow a numbered file series through the positions. A click on an enabled field opens a menu to
 * clear the position or open the loop editor on its sample, and closing runs the Update_Func hook.
 */
#include "sounddesk/editing/windows/frm_hgschaltwerk.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <cctype>

#include "common/platform/dialogs.h"
#include "common/platform/path_split.h"
#include "common/project/Module_ksq.h"
#include "common/ui/handler_guard.h"
#include "common/ui/sample_refusal.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "sounddesk/editing/windows/samples_page.h"
#include "sounddesk/package/sample_slots.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/project/wav_file.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// QPointer turns null when the window deletes itself on close (WA_DeleteOnClose), so Show_Window
// builds a fresh window next time.
QPointer<frm_hgschaltwerk> hg_window;

Integer& hg_position(Integer set, Integer position) {
  // at() throws std::out_of_range for a set or position outside the stored ranges.
  return ctx().HGSets.at(static_cast<std::size_t>(set)).sample.at(static_cast<std::size_t>(position));
}

}  // namespace

std::string HG_Series_File(const std::string& path, Integer number) {
  // Drops the last four characters as the extension, strips trailing digits and appends the
  // number. "hg/step1.wav" with 2 gives "hg/step2.wav", and "x12.wav" with 3 gives "x3.wav".
  std::string stem = path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
  while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
  return stem + std::to_string(number) + ".wav";
}

frm_hgschaltwerk::frm_hgschaltwerk(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_hgschaltwerk");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(twips::to_px(9000), twips::to_px(7500));
  Label2 = ui::make_twips<QLabel>(this, "Label2", 120, 165, 2280, 255);
  combo_hg_set = ui::make_twips<QComboBox>(this, "combo_hg_set", 2520, 120, 1800, 315);
  for (int k = 0; k <= kLastHGPosition; ++k) {
    // Positions fill columns of 11, 2940 twips apart: k = 12 sits in column 1, row 1.
    const int col = k / 11, row = k % 11;
    const int left = 120 + 2940 * col, top = 600 + 360 * row;
    auto* label = ui::make_twips<QLabel>(this, ui::indexed_name("lab_pos", k), left, top + 30, 480, 255);
    label->setText(k == kLastHGPosition ? QStringLiteral("End") : QString::number(k + 1));
    auto* field = ui::make_twips<QLineEdit>(this, ui::indexed_name("txt_samples", k), left + 540, top, 2280, 315);
    field->setReadOnly(true);
    field->setAcceptDrops(true);
    // eventFilter handles drags, drops and presses on these fields.
    field->installEventFilter(this);
    txt_samples[static_cast<std::size_t>(k)] = field;
  }
  lst_dirs = ui::make_twips<QListWidget>(this, "lst_dirs", 120, 4680, 3000, 2640);
  File1 = new Wav_File_List(this);
  File1->setObjectName("File1");
  ui::place_twips(File1, 3240, 4680, 5640, 2640);
  // File1 serves only as a drag source for dropping files on the position fields.
  File1->setDragEnabled(true);
  File1->setDragDropMode(QAbstractItemView::DragOnly);

  mnu_HG = new QMenu(this);
  mnu_HG->setObjectName("mnu_HG");
  QAction* del = mnu_HG->addAction(QStringLiteral("Löschen"));
  del->setObjectName("mnu_HG_del");
  QAction* loop = mnu_HG->addAction(QStringLiteral("Loopbereich wählen"));
  loop->setObjectName("mnu_HG_loop");
  connect(del, &QAction::triggered, this, ui::guarded([this](bool) { mnu_HG_del_Click(); }));
  connect(loop, &QAction::triggered, this, ui::guarded([this](bool) { mnu_HG_loop_Click(); }));
  connect(combo_hg_set, &QComboBox::currentIndexChanged, this, ui::guarded([this](int) { combo_hg_set_Click(); }));
  connect(lst_dirs, &QListWidget::itemDoubleClicked, this, ui::guarded([this](QListWidgetItem*) { lst_dirs_DblClick(); }));
  Form_Load();
}

frm_hgschaltwerk::~frm_hgschaltwerk() = default;

frm_hgschaltwerk* frm_hgschaltwerk::Show_Window(QWidget* owner) {
  if (!hg_window) {
    hg_window = new frm_hgschaltwerk(owner);
    // Centred only when created; later calls keep the user's placement.
    if (owner) mod_monitor::Center_On_Owner_Side(owner, hg_window);
  }
  hg_window->show();
  hg_window->raise();
  // Called directly as well as on WindowActivate, so a window that is already active is refreshed
  // too.
  hg_window->Form_Activate();
  return hg_window.data();
}

frm_hgschaltwerk* frm_hgschaltwerk::Instance() { return hg_window.data(); }

void frm_hgschaltwerk::Apply_Schaltwerk_Texts() {
  setWindowTitle(ui::q(Txt(131)));
  ui::set_caption(Label2, Txt(132));
}

Integer frm_hgschaltwerk::Set_Nr() const {
  const cls_Lokset* set = Akt_Sound_Lokset();
  // 0 when there is no current sound set, which disables every field.
  return set ? set->HGSchaltwerk.HGSchaltwerkNr() : 0;
}

void frm_hgschaltwerk::Form_Load() {
  Apply_Schaltwerk_Texts();
  {
    // Blocks the signal while the items change, so the transient indices do not reach
    // combo_hg_set_Click and write a set number. Item 0 is "none", so each index equals its set
    // number.
    const QSignalBlocker quiet(combo_hg_set);
    combo_hg_set->clear();
    combo_hg_set->addItem(ui::q(Txt(133)));
    for (int n = 1; n <= 32; ++n) combo_hg_set->addItem(QStringLiteral("Set %1").arg(n));
  }
  combo_hg_set->setCurrentIndex(Set_Nr());
  // Called explicitly because setCurrentIndex sends no signal when the index is already current.
  combo_hg_set_Click();
  Fill_Folders();
}

void frm_hgschaltwerk::Form_Activate() {
  // A changed index reaches combo_hg_set_Click, which writes only a differing number.
  combo_hg_set->setCurrentIndex(Set_Nr());
  Show_HG_Set();
}

bool frm_hgschaltwerk::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  // Runs after the base handling, so the window is already active when the fields refresh.
  if (e->type() == QEvent::WindowActivate) ui::run_guarded([this] { Form_Activate(); });
  return handled;
}

void frm_hgschaltwerk::closeEvent(QCloseEvent* e) {
  QDialog::closeEvent(e);
  ui::run_guarded([] { Run_Hook(ctx().Hooks.Update_Func); });
}

void frm_hgschaltwerk::combo_hg_set_Click() {
  cls_Lokset* set = Akt_Sound_Lokset();
  // An empty combo reports -1, which is taken as set 0.
  const Integer n = static_cast<Integer>(std::max(combo_hg_set->currentIndex(), 0));
  // The set number is written, and the project marked modified, only on an actual change.
  if (set && set->HGSchaltwerk.HGSchaltwerkNr() != n) {
    set->HGSchaltwerk.set_HGSchaltwerkNr(n);
    Set_Modified(true);
  }
  Show_HG_Set();
}

void frm_hgschaltwerk::Show_HG_Set() {
  const Integer n = Set_Nr();
  const auto& c = ctx();
  for (Integer k = 0; k <= kLastHGPosition; ++k) {
    QLineEdit* field = txt_samples[static_cast<std::size_t>(k)];
    if (n == 0) {
      field->clear();
      field->setEnabled(false);
      continue;
    }
    field->setEnabled(true);
    const Integer s = hg_position(n, k);
    // A number outside 1 to kSampleCount - 1 shows an empty field.
    field->setText(s > 0 && s < kSampleCount ? ui::q(c.Samples[static_cast<std::size_t>(s)].NAME) : QString());
  }
}

void frm_hgschaltwerk::Fill_Folders() {
  // A folder that cannot be listed shows no files of the one before.
  if (!Fill_Folder_Lists(lst_dirs, File1)) File1->clear();
}

void frm_hgschaltwerk::lst_dirs_DblClick() {
  const QListWidgetItem* item = lst_dirs->currentItem();
  if (!item || item->text().isEmpty()) return;
  Enter_Sample_Subdir(item->text().toStdString());
  Fill_Folders();
}

void frm_hgschaltwerk::txt_samples_Click(int index) {
  // Remembers which position the menu's actions act on.
  HG_Row = static_cast<Integer>(index);
  mnu_HG->popup(QCursor::pos());
}

void frm_hgschaltwerk::mnu_HG_del_Click() {
  const Integer n = Set_Nr();
  if (n == 0 || HG_Row < 0 || HG_Row > kLastHGPosition) return;
  Integer& at = hg_position(n, HG_Row);
  if (at != 0) {
    at = 0;
    Set_Modified(true);
  }
  Show_HG_Set();
}

void frm_hgschaltwerk::mnu_HG_loop_Click() {
  const Integer n = Set_Nr();
  if (n == 0 || HG_Row < 0 || HG_Row > kLastHGPosition) return;
  const Integer s = hg_position(n, HG_Row);
  if (s <= 0 || s >= kSampleCount) return;
  const Sample_Rec& r = ctx().Samples[static_cast<std::size_t>(s)];
  // The loop editor opens only for a named tap-changer sample, and only when a loop editor
  // callback is set.
  if (r.ART == kTapChangerArt && !r.NAME.empty() && ctx().Show_Loop_Editor) ctx().Show_Loop_Editor(s, false);
}

bool frm_hgschaltwerk::txt_samples_OLEDragDrop(int index, const QMimeData* data) {
  const std::string file = First_Dropped_File(data);
  // Returning false leaves the drop unaccepted.
  if (file.empty()) return false;
  Import_HG_Sample(file, static_cast<Integer>(index));
  return true;
}

void frm_hgschaltwerk::Import_HG_Sample(const std::string& file, Integer r) {
  auto& c = ctx();
  const Integer n = Set_Nr();
  // Without a set there is nowhere to put the sample (the fields are disabled then).
  if (n == 0 || r < 0 || r > kLastHGPosition) return;
  Integer series = 1;
  std::string path = file;
  for (;;) {
    // Only the name comes from the dropped path; the WAV is read from the project's current sample
    // folder.
    const std::string name = Get_File_Name(path);
    const std::string sample_path = c.Prj_Dir + c.Prj_Subdir + name;
    const Wav_Info w = Read_Wav_File(sample_path);
    // A refused file ends the import at once, without refreshing or assigning slots; samples
    // stored in earlier passes stay.
    if (ui::Refuse_Sample_File(w, sample_path)) return;
    // The record of the same file keeps its number; else the lowest free one.
    Integer k = Find_Project_Sample(c.Prj_Subdir, name);
    // Taken only when no record of the same folder and name exists: the first number from 1 below
    // kFirstSystemSound with ART 0.
    for (Integer i = 1; i < kFirstSystemSound && k == 0; ++i)
      if (c.Samples[static_cast<std::size_t>(i)].ART == 0) k = i;
    if (k == 0) {
      c.dialogs().message(Txt(285), OwnText("title_warning"), ui::MsgIcon::Critical);
      // Samples stored before this pass are still shown and get slots below.
      break;
    }
    if (k > c.Max_Sample_Nr) c.Max_Sample_Nr = k;
    Sample_Rec& s = c.Samples[static_cast<std::size_t>(k)];
    s = Sample_From_Wav(w, name, c.Prj_Subdir, kTapChangerArt);
    s.LOOP = w.CueFound;
    s.INFO = Datei_ohne_Ext(name);
    s.ID = Sample_ID_From_Name(name, true);
    // A drop on a later position stores just that file. A drop on the first position starts a
    // series when the character before the four-character extension is '1'. "hg1.wav" goes to the
    // first position, then "hg2.wav" to the second, and so on.
    if (r > 0) {
      hg_position(n, r) = k;
    } else if (series > 1) {
      hg_position(n, series - 1) = k;
      ++series;
    } else {
      if (name.size() >= 5 && name[name.size() - 5] == '1') series = 2;
      hg_position(n, 0) = k;
    }
    Set_Modified(true);
    // A series ends with the end sound, however many files it has.
    if (series <= 1 || series - 1 > kLastHGPosition) break;
    path = HG_Series_File(path, series);
    // The next series name is built from the dropped path, and a file there that holds no sample
    // ends the series.
    if (!Holds_Sample(Read_Wav_File(path))) break;
  }
  Show_HG_Set();
  // Runs once after all files of a drop are stored.
  Assign_Sample_Slots();
}

bool frm_hgschaltwerk::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 0; k <= kLastHGPosition; ++k) {
    if (watched != txt_samples[static_cast<std::size_t>(k)]) continue;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        // Only drags that carry URLs are accepted, so dragging plain text onto a field is refused.
        if (e->mimeData() && e->mimeData()->hasUrls()) e->acceptProposedAction();
        else e->ignore();
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        bool taken = false;
        ui::run_guarded([&] { taken = txt_samples_OLEDragDrop(k, e->mimeData()); });
        if (taken) e->acceptProposedAction();
        // The drop is always consumed, whether or not a file was taken.
        return true;
      }
      case QEvent::MouseButtonPress:
        if (txt_samples[static_cast<std::size_t>(k)]->isEnabled()) ui::run_guarded([this, k] { txt_samples_Click(k); });
        // Every press is consumed, so the read-only field itself never receives it.
        return true;
      default:
        // Other events of a field go on to the field.
        return false;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace sounddesk
