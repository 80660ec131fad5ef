/*
 * Drives the samples tab. It browses the project folder (subfolders in lst_dirs, wav files in
 * File1), plays previews, and turns wav files dropped on List3 into samples through frm_addwav. It
 * also shows the memory all samples need against the decoder's flash capacity. The current
 * subfolder lives in ctx().Prj_Subdir: Enter_Sample_Subdir changes it, and akt_dirs refills the
 * lists and reports the folder through Sample_Folder_Changed. Only one preview exists at a time; a
 * timer polls it and emits Preview_Ended once it stops.
 */
#include "sounddesk/editing/windows/samples_page.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "common/platform/twips.h"
#include "common/project/Mod_Sound.h"
#include "common/platform/dialogs.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/sample_refusal.h"
#include "common/ui/sound_output_notice.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/editing/sample_memory.h"
#include "sounddesk/editing/windows/frm_addwav.h"
#include "sounddesk/package/sample_slots.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/project/wav_file.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

namespace {

// Sample memory the decoder offers for its flash type (the rest holds its program and tables),
// and the capacity text the tab shows; 0 for a flash type without a figure.
struct Capacity {
  // The divisor for the usage percentage in cmd_file_Click.
  double bytes;
  const char* caption;
};
// Types 1 to 3 have a figure. For instance, type 3 with 8,126,464 bytes of samples shows 50 %.
// Types 4 to 6, which cmd_file_Click also accepts, give percent 0 and leave Label30 as it was.
Capacity Capacity_Of(Long flash_type) {
  switch (flash_type) {
    case 1: return {2031616, "max. 4096 kB   (TQ570<2009: 2048 kB)"};
    case 2: return {4063232, "max. 4096 kB   (TQ570<2009: 2048 kB)"};
    case 3: return {16252928, "max. 16384 kB"};
    default: return {0, nullptr};
  }
}

}  // namespace

// The URLs are built from the current folder and the item text, so dropping on List3 yields a file
// inside that folder.
QMimeData* Wav_File_List::mimeData(const QList<QListWidgetItem*>& items) const {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  const QString folder = QString::fromStdString(ctx().Prj_Dir + ctx().Prj_Subdir);
  for (const auto* item : items) urls << QUrl::fromLocalFile(folder + item->text());
  data->setUrls(urls);
  return data;
}

// Returns false with both lists emptied for an empty, missing or unreadable folder. Symbolic links
// are skipped, only a "wav" suffix in any case counts as a file, and names are sorted ignoring
// case.
bool List_Sample_Folder(const std::string& folder, std::vector<std::string>& dirs, std::vector<std::string>& files) {
  dirs.clear();
  files.clear();
  const QDir dir(QString::fromStdString(folder));
  if (folder.empty() || !dir.exists() || !dir.isReadable()) return false;
  const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& e : entries) {
    if (e.isSymLink()) continue;
    if (e.isDir()) dirs.push_back(e.fileName().toStdString());
    else if (e.isFile() && e.suffix().compare("wav", Qt::CaseInsensitive) == 0) files.push_back(e.fileName().toStdString());
  }
  return true;
}

// Drops the trailing separator, then everything back to the previous one: "a/b/" becomes "a/", and
// "a/" becomes "".
std::string Parent_Subdir(const std::string& subdir) {
  std::string s = subdir;
  if (!s.empty()) s.pop_back();
  while (!s.empty() && s.back() != '/' && s.back() != '\\') s.pop_back();
  return s;
}

// Other names are appended with a "/", which keeps Prj_Subdir either empty or ending in a
// separator, as Parent_Subdir expects.
void Enter_Sample_Subdir(const std::string& entry) {
  auto& c = ctx();
  if (entry == "..") c.Prj_Subdir = Parent_Subdir(c.Prj_Subdir);
  else c.Prj_Subdir += entry + "/";
}

Samples_Page::Samples_Page(QWidget* page) : QObject(page), page_(page) {
  setObjectName("Samples_Page");
  lab_akt_verz = ui::make_twips<QLabel>(page, "lab_akt_verz", 120, 120, 11535, 255);
  Label7_0 = ui::make_twips<QLabel>(page, "Label7(0)", 120, 420, 2175, 255);
  lst_dirs = ui::make_twips<QListWidget>(page, "lst_dirs", 120, 660, 4215, 1455);
  Label7_1 = ui::make_twips<QLabel>(page, "Label7(1)", 120, 2220, 2175, 255);
  File1 = new Wav_File_List(page);
  File1->setObjectName("File1");
  ui::place_twips(File1, 120, 2460, 4215, 4200);
  File1->setDragEnabled(true);
  File1->setDragDropMode(QAbstractItemView::DragOnly);
  lab_user_samples = ui::make_twips<QLabel>(page, "lab_user_samples", 4680, 420, 2655, 255);
  List3 = ui::make_twips<QListWidget>(page, "List3", 4680, 660, 4695, 6000);
  List3->setAcceptDrops(true);
  List3->viewport()->setAcceptDrops(true);
  List3->setDragDropMode(QAbstractItemView::DropOnly);

  // The button stays hidden, but cmd_file_Click is also called from code to recompute the memory
  // display.
  cmd_file = ui::make_twips<QPushButton>(page, "cmd_file", 9795, 6660, 1215, 375);
  cmd_file->setText("Refresh");
  cmd_file->hide();
  lab_mem_size = ui::make_twips<QLabel>(page, "lab_mem_size", 9795, 7080, 3495, 255);
  Label10 = ui::make_twips<QLabel>(page, "Label10", 9795, 7380, 3495, 255);
  Label30 = ui::make_twips<QLabel>(page, "Label30", 9795, 7680, 3495, 255);
  bar_mem = ui::make_twips<QProgressBar>(page, "bar_mem", 9795, 7980, 3495, 255);
  bar_mem->setRange(0, 100);
  bar_mem->setValue(0);
  bar_mem->setTextVisible(false);
  Label8 = ui::make_twips<QLabel>(page, "Label8", 9795, 8280, 3495, 255);
  Label8->setText("Verwendeter Speicher (max. 2.000.000 Byte)");
  Label8->hide();
  Frame1 = ui::make_twips<QGroupBox>(page, "Frame1", 9795, 8280, 3495, 615);
  lab_size = ui::make_twips<QLabel>(Frame1, "lab_size", 120, 240, 3255, 255);
  Frame1->hide();
  HScroll1 = new QScrollBar(Qt::Horizontal, page);
  HScroll1->setObjectName("HScroll1");
  ui::place_twips(HScroll1, 120, 8820, 8340, 255);
  HScroll1->setRange(0, 1000);
  // The output tells no end of its own: while a preview plays, its state is looked at each 20 ms.
  preview_watch_ = new QTimer(this);
  preview_watch_->setInterval(20);
  // The timer stops itself at the first tick that finds no preview playing, so Preview_Ended is
  // emitted once per preview.
  connect(preview_watch_, &QTimer::timeout, this, [this] {
    if (Preview_Playing()) return;
    preview_watch_->stop();
    emit Preview_Ended();
  });

  mnu_pop_fsounds = new QMenu(page);
  mnu_pop_fsounds->setObjectName("mnu_pop_fsounds");
  // Actions are created with empty text; Apply_Captions fills them in.
  auto item = [this](const char* name, void (Samples_Page::*handler)()) {
    QAction* a = mnu_pop_fsounds->addAction(QString());
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, ui::guarded([this, handler](bool) { (this->*handler)(); }));
  };
  item("mnu_pop_fsounds_loop", &Samples_Page::mnu_pop_fsounds_loop_Click);
  item("mnu_pop_fsounds_del", &Samples_Page::mnu_pop_fsounds_del_Click);
  item("mnu_pop_fsounds_eig", &Samples_Page::mnu_pop_fsounds_eig_Click);

  mnu_pop_dsounds = new QMenu(page);
  mnu_pop_dsounds->setObjectName("mnu_pop_dsounds");
  for (const char* name : {"mnu_pop_dsounds_loop", "mnu_pop_dsounds_del", "mnu_pop_dsounds_eig"}) {
    QAction* a = mnu_pop_dsounds->addAction(QString());
    a->setObjectName(name);
    // The action count after adding gives 1, 2 and 3 for the three entries. Picking one only
    // stores that number in Popup_Choice.
    const Integer choice = static_cast<Integer>(mnu_pop_dsounds->actions().size());
    connect(a, &QAction::triggered, this, [this, choice](bool) { Popup_Choice = choice; });
  }
  // Its properties entry is designed hidden and stays so.
  mnu_pop_dsounds->actions()[2]->setText("Eigenschaften");
  mnu_pop_dsounds->actions()[2]->setVisible(false);

  connect(lst_dirs, &QListWidget::itemDoubleClicked, this, ui::guarded([this](QListWidgetItem*) { lst_dirs_DblClick(); }));
  connect(File1, &QListWidget::itemDoubleClicked, this, ui::guarded([this](QListWidgetItem*) { File1_DblClick(); }));
  connect(List3, &QListWidget::itemDoubleClicked, this, ui::guarded([this](QListWidgetItem*) { List3_DblClick(); }));
  connect(cmd_file, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_file_Click(); }));
  connect(HScroll1, &QScrollBar::valueChanged, this, ui::guarded([this](int) { HScroll1_Change(); }));
  for (QWidget* w : {static_cast<QWidget*>(Label7_0), static_cast<QWidget*>(Label7_1),
                     static_cast<QWidget*>(lab_user_samples), static_cast<QWidget*>(Label10), static_cast<QWidget*>(File1)})
    w->installEventFilter(this);
  // Drag, drop and mouse events of an item view arrive at its viewport, not the list itself.
  List3->viewport()->installEventFilter(this);
  Apply_Captions();
}

Samples_Page::~Samples_Page() = default;

void Samples_Page::Apply_Captions() {
  ui::set_caption(Label7_0, Txt(2));
  ui::set_caption(Label7_1, Txt(5));
  ui::set_caption(lab_user_samples, Txt(6));
  ui::set_caption(lab_mem_size, Txt(275));
  lst_dirs->setToolTip(QString::fromStdString(Txt(126)));
  File1->setToolTip(QString::fromStdString(Txt(127)));
  List3->setToolTip(QString::fromStdString(Txt(128)));
  const int rows[] = {51, 52, 53};
  const auto actions = mnu_pop_fsounds->actions();
  for (int i = 0; i < 3; ++i) ui::set_caption(actions[i], Txt(rows[i]));
  ui::set_caption(mnu_pop_dsounds->actions()[0], Txt(51));
  ui::set_caption(mnu_pop_dsounds->actions()[1], Txt(52));
}

// On List3's viewport, a drag is accepted only when it carries URLs. A drop is consumed even when
// it is not taken, and a right press opens the sample menu. All other watched events return false,
// so they carry on after the handlers here.
bool Samples_Page::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == List3->viewport()) {
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
      auto* d = static_cast<QDropEvent*>(event);
      if (d->mimeData()->hasUrls()) {
        d->setDropAction(Qt::CopyAction);
        d->accept();
        return true;
      }
      return false;
    }
    if (type == QEvent::Drop) {
      auto* d = static_cast<QDropEvent*>(event);
      const QMimeData* data = d->mimeData();
      bool taken = false;
      ui::run_guarded([&] { taken = List3_OLEDragDrop(data); });
      if (taken) {
        d->setDropAction(Qt::CopyAction);
        d->accept();
      }
      return true;
    }
    if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      mnu_pop_fsounds->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return true;
    }
    return false;
  }
  if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Label7_0 || watched == Label7_1) ui::run_guarded([this] { akt_dirs(); });
    else if (watched == lab_user_samples) ui::run_guarded([this] { lab_user_samples_Click(); });
    else if (watched == Label10) ui::run_guarded([this] { Label10_Click(); });
  }
  if (watched == File1 && type == QEvent::FocusOut) ui::run_guarded([this] { akt_dirs(); });
  return false;
}

// Only the first URL counts; a URL that is not a local file gives its path part.
std::string First_Dropped_File(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QUrl url = data->urls().first();
  return (url.isLocalFile() ? url.toLocalFile() : url.path()).toStdString();
}

// The ".." entry is added before the folder is read. So on an unreadable folder, lst_dirs still
// offers the way up while File1 keeps its old content.
bool Fill_Folder_Lists(QListWidget* dirs, QListWidget* files) {
  const auto& c = ctx();
  dirs->clear();
  if (!c.Prj_Subdir.empty()) dirs->addItem("..");
  std::vector<std::string> sub, wavs;
  if (!List_Sample_Folder(c.Prj_Dir + c.Prj_Subdir, sub, wavs)) return false;
  for (const auto& d : sub) dirs->addItem(QString::fromStdString(d));
  // The selected file is kept by its text and picked again if it is still there after the refill.
  const QString kept = files->currentItem() ? files->currentItem()->text() : QString();
  files->clear();
  for (const auto& f : wavs) files->addItem(QString::fromStdString(f));
  if (!kept.isEmpty()) {
    const auto found = files->findItems(kept, Qt::MatchExactly);
    if (!found.isEmpty()) files->setCurrentItem(found.first());
  }
  return true;
}

// When the folder cannot be listed, the caption, the folder label and the Sample_Folder_Changed
// hook are all left untouched.
void Samples_Page::akt_dirs() {
  auto& c = ctx();
  const std::string folder = c.Prj_Dir + c.Prj_Subdir;
  if (!Fill_Folder_Lists(lst_dirs, File1)) return;
  if (c.frm_main) c.frm_main->Update_Caption();
  lab_akt_verz->setText(QString::fromStdString(folder));
  if (c.Sample_Folder_Changed) c.Sample_Folder_Changed(folder);
}

void Samples_Page::lst_dirs_DblClick() {
  const QListWidgetItem* item = lst_dirs->currentItem();
  if (!item || item->text().isEmpty()) return;
  Enter_Sample_Subdir(item->text().toStdString());
  akt_dirs();
}

void Samples_Page::File1_DblClick() {
  const QListWidgetItem* item = File1->currentItem();
  if (!item) return;
  Play_Wav_File(ctx().Prj_Dir + ctx().Prj_Subdir + item->text().toStdString());
}

// Gives -1 when there is no current item or it is not selected. Otherwise it gives the sample
// number stored as the item's user data.
Integer Samples_Page::Selected_Sample() const {
  const QListWidgetItem* item = List3->currentItem();
  if (!item || !item->isSelected()) return -1;
  return static_cast<Integer>(item->data(Qt::UserRole).toInt());
}

void Samples_Page::List3_DblClick() {
  const Integer s = Selected_Sample();
  if (s < 0 || s >= kSampleCount) return;
  const Sample_Rec& r = ctx().Samples[static_cast<std::size_t>(s)];
  Play_Wav_File(ctx().Prj_Dir + r.PFAD + r.NAME);
}

void Samples_Page::Play_Wav_File(const std::string& path, double gain_db) {
  auto& c = ctx();
  // A new preview replaces the one playing.
  preview_.reset();
  auto t = std::make_unique<TestSound>(PlayTestSound(path, c.Soundcard, audio_out::audio_backend(), gain_db));
  if (t->status == TestSoundStatus::NoDevice) ui::Tell_No_Sound_Output();
  if (t->ok()) preview_ = std::move(t);
  if (Preview_Playing()) preview_watch_->start();
}

bool Samples_Page::Preview_Playing() const {
  return preview_ && preview_->output && preview_->output->status() == audio_out::Status::Playing;
}

bool Samples_Page::List3_OLEDragDrop(const QMimeData* data) {
  auto& c = ctx();
  // Only the file name is kept, and the path is rebuilt under the current folder.
  const std::string name = QFileInfo(QString::fromStdString(First_Dropped_File(data))).fileName().toStdString();
  if (name.empty()) return false;
  const std::string path = c.Prj_Dir + c.Prj_Subdir + name;
  const Wav_Info w = Read_Wav_File(path);
  // A refused file still counts as handled, so the drop is consumed without opening the dialog.
  if (ui::Refuse_Sample_File(w, path)) return true;
  {
    frm_addwav dialog(page_ ? page_->window() : nullptr);
    dialog.Set_Wav(w, name, c.Prj_Subdir);
    dialog.Show_Modal();
  }
  // A positive Added_Sample_Nr is the number of the sample the dialog added; that sample joins
  // List3, may open in the loop editor, and gets slots. The memory display is recomputed in every
  // case.
  if (c.Added_Sample_Nr > 0) {
    const Integer n = c.Added_Sample_Nr;
    c.List3.push_back(n);
    auto* item = new QListWidgetItem(QString::fromStdString(name), List3);
    item->setData(Qt::UserRole, n);
    if (c.Open_Loop_Editor && c.Show_Loop_Editor) c.Show_Loop_Editor(n, true);
    Assign_Sample_Slots();
  }
  cmd_file_Click();
  return true;
}

void Samples_Page::Show_List3() {
  auto& c = ctx();
  List3->clear();
  for (Integer n : c.List3) {
    // Numbers outside the sample table are skipped rather than shown.
    if (n < 0 || n >= kSampleCount) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(c.Samples[static_cast<std::size_t>(n)].NAME), List3);
    item->setData(Qt::UserRole, n);
  }
}

void Samples_Page::cmd_file_Click() {
  auto& c = ctx();
  // Flash types 1 to 6 select combo entry t-1. This is done under the event lock, so the combo's
  // own handlers do not act on the change.
  const Long t = Akt_Project().CDecoder.Flashtyp();
  if (page_ && t >= 1 && t <= 6) {
    if (auto* combo = page_->findChild<QComboBox*>("Combo_Decoder_Typ"); combo && combo->currentIndex() != t - 1) {
      Event_Lock_Raised lock;
      combo->setCurrentIndex(static_cast<int>(t - 1));
    }
  }
  akt_dirs();
  double total = 0;
  Long count = 0;
  // Every sample with ART above 0, from 1 to kSampleCount-1, adds its memory size. The kB figure
  // is rounded half-even from total/1024 + 64: 102400 bytes show 164 kB. The count shown is
  // count-3: ten samples show "(7 S)".
  for (Integer i = 1; i < kSampleCount; ++i) {
    if (c.Samples[static_cast<std::size_t>(i)].ART <= 0) continue;
    total += static_cast<double>(Sample_Memory_Size(i));
    ++count;
  }
  lab_size->setText(QString::number(static_cast<qint64>(total)));
  const Long kb = static_cast<Long>(vb::RoundHalfEven(total / 1024.0 + 64.0));
  double percent = 0;
  if (const Capacity cap = Capacity_Of(t); cap.caption) {
    percent = total * 100.0 / cap.bytes;
    ui::set_caption(Label30, cap.caption);
  }
  QPalette p = Label10->palette();
  // At 100 % or more, the bar stays full and Label10 turns red.
  if (percent < bar_mem->maximum()) {
    bar_mem->setValue(static_cast<int>(percent));
    p.setColor(QPalette::WindowText, Qt::black);
  } else {
    bar_mem->setValue(bar_mem->maximum());
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
  }
  Label10->setPalette(p);
  ui::set_caption(Label10, Txt(8) + std::to_string(kb) + " kB" + " (" + std::to_string(count - 3) + " S)");
}

// The two pictures move at different rates: at value 1000, Pic_Dampf goes to -410 twips and
// Pic_Diesel to -3910.
void Samples_Page::HScroll1_Change() {
  if (!page_) return;
  const double v = HScroll1->value();
  if (auto* steam = page_->findChild<QWidget*>("Pic_Dampf"))
    steam->move(twips::to_px(-(v * 0.35) - 60), steam->y());
  if (auto* diesel = page_->findChild<QWidget*>("Pic_Diesel"))
    diesel->move(twips::to_px(-(v * 3.85) - 60), diesel->y());
}

void Samples_Page::lab_user_samples_Click() {
  Assign_Sample_Slots();
  Run_Hook(ctx().Show_Sample_Stats);
}

void Samples_Page::Label10_Click() { Run_Hook(ctx().Show_Sample_Stats); }

// The loco set is chosen as in Sound_Pages::Get_FTaste_Obj: F20 to F28 on a non-TR decoder come
// from set 1. Each volume step plays 3 dB quieter, so step 4 plays at -12 dB.
void Samples_Page::Label3_Click(Integer k) {
  auto& c = ctx();
  if (k < 0 || k > 28 || !c.AktLokset) return;
  cls_project& p = Akt_Project();
  ::cls_Lokset* owner = c.AktLokset.get();
  if (k >= 20 && !p.CDecoder.TRDecoder_Aktiv()) {
    if (p.Loksets.Count() < 1) return;
    owner = p.Loksets.Item(1).get();
  }
  cls_FTaste& keys = As_Sound_Lokset(*owner).FTasten;
  const Integer s = keys.Sample(k);
  if (s <= 0 || s >= kSampleCount) return;
  const Sample_Rec& r = c.Samples[static_cast<std::size_t>(s)];
  Play_Wav_File(c.Prj_Dir + r.PFAD + r.NAME, -3.0 * keys.Volume(k));
}

// Setting ART to 0 removes the sample. Any of the current set's sound slots 0 to 5 that point at a
// removed sample are cleared, then memory is recomputed and the project is marked modified.
void Samples_Page::mnu_pop_fsounds_del_Click() {
  const Integer s = Selected_Sample();
  if (s < 0 || s >= kSampleCount) return;
  auto& c = ctx();
  c.Samples[static_cast<std::size_t>(s)].ART = 0;
  delete List3->takeItem(List3->currentRow());
  if (const auto at = std::find(c.List3.begin(), c.List3.end(), s); at != c.List3.end()) c.List3.erase(at);
  if (c.AktLokset) {
    cls_sound_fa& fa = As_Sound_Lokset(*c.AktLokset).SoundFAs;
    for (Integer i = 0; i <= 5; ++i) {
      const Integer n = fa.Sample(i);
      if (n > 0 && n < kSampleCount && c.Samples[static_cast<std::size_t>(n)].ART == 0) fa.set_Sample(i, 0);
    }
  }
  cmd_file_Click();
  Set_Modified(true);
}

void Samples_Page::mnu_pop_fsounds_eig_Click() {
  const Integer s = Selected_Sample();
  if (s < 0) return;
  frm_addwav dialog(page_ ? page_->window() : nullptr);
  // Edit_Nr is set before the dialog is shown, so it opens on the existing sample rather than a
  // new one.
  dialog.Edit_Nr = s;
  dialog.Show_Modal();
}

void Samples_Page::mnu_pop_fsounds_loop_Click() {
  const Integer s = Selected_Sample();
  if (s < 0) return;
  // false here, whereas a drop opens the loop editor with true.
  if (ctx().Show_Loop_Editor) ctx().Show_Loop_Editor(s, false);
}

}  // namespace sounddesk
