/*
 * Presents page 3 of the main window, the sample list of the project, and edits the sample chosen
 * in its grid. The constructor registers the page in the shared context's Sample_Page, builds the
 * grid presenter with callbacks back into the page, and wires the controls. Attach_Samples_Page
 * sets window hooks that create the page, delete it, and forward refreshes and pop-up entries to
 * whichever page the context holds. Update_Samples_Tab reads the grid's current row into the
 * event, loop and output controls. The edit handlers write the chosen sample or its CVs through
 * the project, and most of them mark it modified.
 */
#include "cvdesk/sound/windows/samples_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "common/platform/path_split.h"
#include "common/project/project_cvs.h"
#include "common/platform/dialogs.h"
#include "common/project/Mod_Sound.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/sample_refusal.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/package_file.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "cvdesk/sound/sample_page_model.h"
#include "cvdesk/sound/windows/cls_sample_grid.h"
#include "cvdesk/sound/windows/frm_addwav.h"
#include "cvdesk/sound/windows/frm_loop.h"
#include "common/ui/windows/qt_text.h"

namespace {


using ui::q;

// Refills a list without running its handler and selects again what it showed.
template <std::size_t N>
void refill(QComboBox* list, const std::array<std::string, N>& texts) {
  // Blocking signals keeps the list's change handler from firing while the list is cleared and
  // refilled.
  const QSignalBlocker quiet(list);
  const int selected = list->currentIndex();
  list->clear();
  for (const auto& t : texts) list->addItem(q(t));
  // The old index is kept only if it still exists. For example, index 5 in a refilled list of 4
  // entries becomes -1, so nothing is selected.
  list->setCurrentIndex(selected < list->count() ? selected : -1);
}

// Green marks a label whose check passed, red one that failed.
void set_color(QLabel* label, bool ok) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, ok ? QColor(0, 150, 0) : QColor(255, 0, 0));
  label->setPalette(pal);
}

}  // namespace

Samples_Page::Samples_Page(Frm_Main& w) : QObject(w.SSTab1().page(3)), w_(&w), c_(w.pages()) {
  // Registering here lets the hooks and on_samples_page find this page. The destructor clears the
  // entry again.
  cvdesk::ctx().Sample_Page = this;
  cls_sample_grid::Host host;
  QPointer<Frm_Main> win(&w);
  // The QPointer makes the callback return 0 once the window is gone, instead of reading a
  // destroyed window.
  host.GridSampleNr = [win] { return win ? win->GridSampleNr : Integer{0}; };
  host.Update_Samples_Tab = [this] { Update_Samples_Tab(); };
  host.mnu_pop_fsounds_eig_Click = [this] { mnu_pop_fsounds_eig_Click(); };
  grid_ = std::make_unique<cls_sample_grid>(std::move(host));
  // The grid is initialised only after its host callbacks are set, since they refer back to this
  // page.
  grid_->Init(&w, c_.MSFlexGrid1);
  connect_controls();
}

Samples_Page::~Samples_Page() {
  auto& c = cvdesk::ctx();
  // The entry is cleared only if it still points here, so a newer page's registration is left
  // untouched.
  if (c.Sample_Page == this) c.Sample_Page = nullptr;
}

void Samples_Page::connect_controls() {
  connect(c_.cmd_add_sample, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_add_sample_Click(); }));
  // Two events and two loop points, each with its own list or box and index.
  for (int i = 0; i < 2; ++i) {
    connect(c_.combo_Event_Typ[i], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, i](int) { combo_Event_Typ_Click(i); }));
    connect(c_.combo_Event_Aktion[i], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, i](int) { combo_Event_Aktion_Click(i); }));
    connect(c_.txt_Event_Pos[i], &QLineEdit::textChanged, this,
            ui::guarded([this, i](const QString&) { txt_Event_Pos_Change(i); }));
    connect(c_.txt_Loop_Pos[i], &QLineEdit::textChanged, this,
            ui::guarded([this, i](const QString&) { txt_Loop_Pos_Change(i); }));
  }
  // Each output entry list is wired with its own index k.
  for (int k = 0; k < sample_page::kOutputEntries; ++k)
    connect(c_.combo_FA_ein[k], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, k](int) { combo_FA_ein_Click(k); }));
}

// ---- import ----

void Samples_Page::cmd_add_sample_Click() {
  auto& c = cvdesk::ctx();
  ui::FileRequest req;
  // The dialog starts in the standard samples folder if one is set, else in the last samples
  // folder, else in the project folder.
  req.initial_folder = !c.StdSamplesdir.empty() ? c.StdSamplesdir : !c.LastSamplesdir.empty() ? c.LastSamplesdir : c.Projektdir;
  req.default_ext = "wav";
  req.filter = "Wav Datei (*.wav)|*.wav";
  const auto chosen = c.dialogs().open_file(req);
  // A cancelled or empty choice imports nothing and keeps the last folder unchanged.
  if (!chosen || chosen->empty()) return;
  c.LastSamplesdir = Pfad_ohne_Datei(*chosen);
  Import_Sample_File(*chosen);
}

void Samples_Page::Import_Sample_File(const std::string& path) {
  auto& c = cvdesk::ctx();
  WavInfo wav = ReadWavFile(path);
  // Refuse_Sample_File returns true for a file that must not be imported, and the import stops
  // there.
  if (ui::Refuse_Sample_File(wav, path)) return;
  cls_project& p = Akt_Project();
  // Without a TR decoder, a sample with rate code 3 or 16 bits is offered for conversion.
  // Answering No imports it as it is; answering Yes converts it, and it is imported only if the
  // conversion succeeds.
  if (!p.CDecoder.TRDecoder_Aktiv() && (wav.RateCode == 3 || wav.Bits == 16)) {
    const std::string title =
        "Sample = " + RateCodeText(wav.RateCode) + "kHz" + "/" + (wav.Bits == 16 ? "16Bit" : "8Bit");
    if (c.dialogs().message(Txt(373), title, ui::MsgIcon::None, ui::MsgButtons::YesNo) == ui::MsgResult::Yes &&
        !ResampleWav(wav)) {
      // The user asked for the TQ form: a sample that could not be converted is not imported.
      c.dialogs().message(OwnText("sample_conversion_failed"), "Fehler", ui::MsgIcon::Critical, ui::MsgButtons::OK);
      return;
    }
  }
  {
    // The dialog reports the number it added through the context's AddWav_SampleNr, which is read
    // once the dialog's scope has ended.
    frm_addwav dialog(w_);
    dialog.set_Mode(0);
    dialog.Set_Wav_Info(wav);
    dialog.Show_Modal();
  }
  const Integer n = c.AddWav_SampleNr;
  // Zero means the dialog added nothing, so neither the loop editor nor a refresh follows.
  if (n == 0) return;
  if (w_ && w_->hooks.Open_Loop_Editor) w_->hooks.Open_Loop_Editor(wav, n);
  // The number is read again after the loop editor. Only a positive number recalculates the size
  // and refreshes the page.
  if (c.AddWav_SampleNr > 0) {
    p.Recalc_Size();
    RefreshSamplesPage();
  }
}

// ---- pop-up ----

void Samples_Page::mnu_pop_fsounds_del_Click() {
  const Integer n = w_->GridSampleNr;
  cls_project& p = Akt_Project();
  // A sample that is still in use, or no chosen sample, is left alone. Otherwise it is removed,
  // the project is marked, the size is recalculated and the page is refilled.
  if (n <= 0 || p.SampleUsed(n)) return;
  p.Remove_Sample(n);
  Set_Modified(true);
  p.Recalc_Size();
  RefreshSamplesPage();
}

void Samples_Page::mnu_pop_fsounds_eig_Click() {
  const Integer n = w_->GridSampleNr;
  if (n <= 0) return;
  {
    frm_addwav dialog(w_);
    // Mode 1 opens the dialog on the existing sample n instead of a new WAV file.
    dialog.set_Mode(1);
    dialog.Set_Sample_Number(n);
    dialog.Show_Modal();
  }
  if (cvdesk::ctx().AddWav_SampleNr > 0) RefreshSamplesPage();
}

// ---- showing the chosen sample ----

void Samples_Page::Update_Samples_Tab() {
  Integer n = 0;
  const QString cell = grid_->TextMatrix(grid_->Row(), 0);
  try {
    // The first cell of the row is read as a number: "12" chooses sample 12. Text that throws on
    // conversion is treated as no sample.
    n = vb::CInt(vb::Val(cell.toStdString()));
  } catch (const std::exception&) {
    n = 0;  // a cell that is no sample number chooses none
  }
  // With no sample chosen, only the event lists are disabled. The boxes, labels and output entries
  // keep what they last showed.
  if (n == 0) {
    w_->GridSampleNr = 0;
    for (int i = 0; i < 2; ++i) {
      c_.combo_Event_Typ[i]->setEnabled(false);
      c_.combo_Event_Aktion[i]->setEnabled(false);
    }
    return;
  }
  w_->GridSampleNr = n;
  ui::set_caption(c_.Frame_Events, "Events Sample Nr. " + cell.toStdString());
  cls_project& p = Akt_Project();
  const cls_sample& s = p.Sample(n);
  const double total = p.SampleTime(n);
  for (int i = 0; i < 2; ++i) {
    const cls_sevent& e = s.Get_Event(static_cast<Integer>(i));
    c_.combo_Event_Typ[i]->setEnabled(true);
    c_.combo_Event_Aktion[i]->setEnabled(true);
    // An inactive event shows entry 0 in both of its lists, whatever codes it stores.
    c_.combo_Event_Typ[i]->setCurrentIndex(e.ActiveFlag == 1 ? e.Ausgang : 0);
    c_.combo_Event_Aktion[i]->setCurrentIndex(e.ActiveFlag == 1 ? e.Zustand : 0);
    c_.txt_Event_Pos[i]->setText(QString::number(e.SamplePos));
    // Time_Text gets the event's time and the whole sample's time, so the label relates the two.
    ui::set_caption(c_.lab_Event_Pos[i], sample_page::Time_Text(p.EventTime(n, static_cast<Integer>(i)), total));
  }
  for (int k = 0; k < 2; ++k) {
    c_.txt_Loop_Pos[k]->setText(QString::number(s.Get_Loop(static_cast<Integer>(k))));
    ui::set_caption(c_.lab_Loop_Pos[k], sample_page::Time_Text(p.LoopTime(n, static_cast<Integer>(k)), total));
  }
  for (int k = 0; k < sample_page::kOutputEntries; ++k) {
    // Each output entry is a CV pair: the sample number at cv, and the entry code at cv + 1. Its
    // label is empty when the sample number is 0.
    const Long cv = Get_SampleFunc_CV(static_cast<Integer>(k));
    const Byte sample = p.CV(cv);
    const Byte code = p.CV(cv + 1);
    ui::set_caption(c_.Label19[k], sample == 0 ? std::string() : std::to_string(sample));
    c_.combo_FA_ein[k]->setCurrentIndex(sample_page::Output_Entry_Index(code));
    // An entry of another sample is changed from that sample; a number above 255 fits no entry.
    c_.combo_FA_ein[k]->setEnabled(n <= 255 && (sample == n || sample == 0));
  }
}

void Samples_Page::RefreshSamplesPage() {
  // The grid is refilled first, then the memory labels, then the window's SampleList, which the
  // sound pages' lists are built from.
  grid_->Update_Samples();
  ShowMemoryUse();
  if (w_) BuildSampleList(w_->SampleList);
}

void Samples_Page::ShowMemoryUse() {
  const sample_page::Memory_Labels m = sample_page::Memory_Use(Akt_Project(), package_file::Project_loaded());
  ui::set_caption(c_.lab_TQ_ok, m.tq);
  ui::set_caption(c_.lab_TR_ok, m.tr);
  // Without a memory text only the TQ and TR captions change. Their tooltips, colours and the
  // memory label keep their previous state.
  if (!m.speicher) return;
  ui::set_caption(c_.lab_speicher, *m.speicher);
  c_.lab_TQ_ok->setToolTip(q(m.tooltip));
  c_.lab_TR_ok->setToolTip(q(m.tooltip));
  set_color(c_.lab_TQ_ok, m.tq_ok);
  set_color(c_.lab_TR_ok, m.tr_ok);
}

void Samples_Page::SetSampleEventCaptions() {
  // The three text sets are built once and shared by every list they refill.
  const auto functions = sample_page::Event_Function_Texts();
  const auto actions = sample_page::Event_Action_Texts();
  const auto outputs = sample_page::Output_Entry_Texts();
  for (int i = 0; i < 2; ++i) refill(c_.combo_Event_Typ[i], functions);
  for (int i = 0; i < 2; ++i) refill(c_.combo_Event_Aktion[i], actions);
  for (int k = 0; k < sample_page::kOutputEntries; ++k) {
    refill(c_.combo_FA_ein[k], outputs);
    c_.Label19[k]->clear();
  }
}

// ---- editing the chosen sample ----

cls_sevent* Samples_Page::chosen_event(QComboBox* list, int i, int& choice) {
  const Integer n = w_->GridSampleNr;
  // Both the page lock and a missing sample (a number below 1) stop the edit before any list is
  // read.
  if (sound_controls::Locked() || n < 1) return nullptr;
  choice = list->currentIndex();
  if (choice < 0) return nullptr;
  return &Akt_Project().Sample(n).Get_Event(static_cast<Integer>(i));
}

void Samples_Page::store_event_code(Byte& code, int choice) {
  // Re-choosing the code an event already has neither refreshes the page nor marks the project.
  if (code == choice) return;
  code = static_cast<Byte>(choice);
  RefreshSamplesPage();
  Set_Modified(true);
}

void Samples_Page::combo_Event_Typ_Click(int i) {
  int choice = 0;
  cls_sevent* e = chosen_event(c_.combo_Event_Typ[i], i, choice);
  if (!e) return;
  // Switching the event on or off alone neither refreshes nor marks the project.
  e->ActiveFlag = choice == 0 ? 0 : 1;
  // The function list's line is both the active switch (0 means off) and the stored function code.
  store_event_code(e->Ausgang, choice);
}

void Samples_Page::combo_Event_Aktion_Click(int i) {
  int choice = 0;
  // The action list only stores its code and never touches the active flag.
  if (cls_sevent* e = chosen_event(c_.combo_Event_Aktion[i], i, choice)) store_event_code(e->Zustand, choice);
}

void Samples_Page::txt_Event_Pos_Change(int i) { Position_Change(false, i); }

void Samples_Page::txt_Loop_Pos_Change(int i) { Position_Change(true, i); }

void Samples_Page::Position_Change(bool loop, int i) {
  const Integer n = w_->GridSampleNr;
  // A zero sample number means no row is chosen, so the box's text is not stored.
  if (sound_controls::Locked() || n == 0) return;
  QLineEdit* box = loop ? c_.txt_Loop_Pos[i] : c_.txt_Event_Pos[i];
  cls_project& p = Akt_Project();
  cls_sample& s = p.Sample(n);
  const auto k = static_cast<Integer>(i);
  // The text is parsed and kept within the sample's length; corrected holds the text to show when
  // the value had to change.
  const sample_page::Position pos = sample_page::Clamp_Position(box->text().toStdString(), s.Sample_Len);
  // The corrected text runs this handler once more, with the value it now shows.
  if (pos.corrected) box->setText(q(*pos.corrected));
  // A loop point is set on the sample itself, while an event position goes through the project's
  // Set_EventPos. Each is written only when the value differs.
  if (loop && s.Get_Loop(k) != pos.value) s.Set_Loop(k, pos.value);
  if (!loop && s.Get_Event(k).SamplePos != pos.value) p.Set_EventPos(n, k, pos.value);
  const double t = loop ? p.LoopTime(n, k) : p.EventTime(n, k);
  ui::set_caption(loop ? c_.lab_Loop_Pos[i] : c_.lab_Event_Pos[i], sample_page::Time_Text(t, p.SampleTime(n)));
  // The project is marked modified on every accepted change of text, even when the stored value is
  // the same.
  Set_Modified(true);
}

void Samples_Page::combo_FA_ein_Click(int k) {
  if (sound_controls::Locked()) return;
  const int choice = c_.combo_FA_ein[k]->currentIndex();
  if (choice < 0) return;
  // The chosen line and the grid's sample give the CV pair to store. No result means the line
  // stores nothing.
  const auto entry = sample_page::Output_Entry_Choice(choice, w_->GridSampleNr);
  if (!entry) return;
  cls_project& p = Akt_Project();
  const Long cv = Get_SampleFunc_CV(static_cast<Integer>(k));
  // The sample number goes first, then its label is updated, then the entry code goes into the CV
  // after it.
  p.set_CV(cv, entry->sample);
  ui::set_caption(c_.Label19[k], entry->sample == 0 ? std::string() : std::to_string(entry->sample));
  p.set_CV(cv + 1, entry->code);
}

// ---- wiring ----

namespace {
// Each wrapped hook reaches the page through the context at call time and does nothing while no
// page exists.
template <class F>
auto on_samples_page(F f) {
  return [f] {
    if (Samples_Page* p = cvdesk::ctx().Sample_Page) f(*p);
  };
}
}  // namespace

void Attach_Samples_Page(Frm_Main& w) {
  Frm_Main::Hooks& h = w.hooks;
  QPointer<Frm_Main> win(&w);
  h.Init_Sample_Grid = [win] {
    // A page is made only if none is registered yet, so repeated calls create just one.
    if (win && !cvdesk::ctx().Sample_Page) new Samples_Page(*win);
  };
  // The earlier release hook still runs first. Deleting the page then clears the context entry
  // through its destructor.
  h.Release_Presenters = [earlier = h.Release_Presenters] {
    if (earlier) earlier();
    delete cvdesk::ctx().Sample_Page;
  };
  h.RefreshSamplesPage = on_samples_page([](Samples_Page& p) { p.RefreshSamplesPage(); });
  h.ShowMemoryUse = on_samples_page([](Samples_Page& p) { p.ShowMemoryUse(); });
  h.SetSampleEventCaptions = on_samples_page([](Samples_Page& p) { p.SetSampleEventCaptions(); });
  h.Remove_Sample = on_samples_page([](Samples_Page& p) { p.mnu_pop_fsounds_del_Click(); });
  h.Sample_Presets = on_samples_page([](Samples_Page& p) { p.mnu_pop_fsounds_eig_Click(); });
  // The loop editor runs modally for the given WAV data and sample number, with the window as its
  // parent.
  h.Open_Loop_Editor = [win](const WavInfo& wav, Integer n) {
    frm_loop editor(win);
    editor.Set_Wav_Info(wav);
    editor.Set_Sample_Number(n);
    editor.Show_Modal();
  };
}
