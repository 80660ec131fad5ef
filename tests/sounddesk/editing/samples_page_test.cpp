// The samples tab on page 0 of sounddesk's main window: the folder browser, drops on the sample
// list (delivered as drop events carrying text/uri-list), the memory display, previews and the
// sample list's pop-up menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "common/platform/audio_out.h"
#include "common/project/Mod_Sound.h"
#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "sounddesk/editing/sample_memory.h"
#include "sounddesk/editing/windows/frm_addwav.h"
#include "sounddesk/editing/windows/samples_page.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/wav_builder.h"

namespace samples_test {

using sounddesk::Frm_Main;
using sounddesk::Parent_Subdir;
using sounddesk::Run_Hook;
using sounddesk::Sample_Memory_Size;
using sounddesk::Samples_Page;
using sounddesk::frm_addwav;
using testenv::ModalDriver;

// A 16-bit 22050 Hz WAV of n rising values.
std::string Samples_Ramp_Wav(int n) {
  // Values run 0, 100, 200 and so on, each stored as a 16-bit point, so n values give 2n data
  // bytes. For example, 30 values give the 60 bytes the preview test expects.
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i * 100);
  testenv::WavBuilder w;
  w.chunk("data", testenv::pcm16(v));
  return w.text();
}

class SdSamplesPageTest : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // A memory backend with one device named "Default" replaces real audio output, so previews can
    // be checked byte by byte.
    backend = std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{"Default"});
    audio_out::set_audio_backend(backend);
    prj = tmp() + "prj/";
    // The project holds Dampf/Zug and Diesel. The browser tests walk into and out of Dampf and
    // Zug.
    QDir().mkpath(QString::fromStdString(prj + "Dampf/Zug"));
    QDir().mkpath(QString::fromStdString(prj + "Diesel"));
    // The two mono files differ in the case of their extension, and both must be listed. notes.txt
    // must not be listed, and the stereo file is one the reader refuses.
    testenv::write_file(prj + "Dampf/Zug_02.wav", Samples_Ramp_Wav(40));
    testenv::write_file(prj + "Dampf/Zug_01.WAV", Samples_Ramp_Wav(30));
    testenv::write_file(prj + "Dampf/notes.txt", "x");
    testenv::write_file(prj + "Dampf/stereo.wav", [] {
      testenv::WavBuilder w;
      w.channels = 2;
      return w.chunk("data", testenv::Bytes(8, 0)).text();
    }());
    // A folder link and a file link inside Dampf. The browser test expects neither in its
    // listings.
    QFile::link(QString::fromStdString(prj + "Diesel"), QString::fromStdString(prj + "Dampf/link"));
    QFile::link(QString::fromStdString(prj + "Dampf/Zug_02.wav"), QString::fromStdString(prj + "Dampf/linked.wav"));
    w = std::make_unique<Frm_Main>();
    sdtest::Load_Main(*w);
    // These are set after Load_Main, so the browser starts at the root of prj.
    c().Prj_Dir = prj;
    c().Prj_Subdir = "";
    // The page is found by object name, and the ASSERT ends SetUp before any test touches a null
    // page.
    page = w->findChild<Samples_Page*>("Samples_Page");
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The window is released before the global backend is cleared, and the backend is left empty
    // for later tests.
    w.reset();
    audio_out::set_audio_backend(nullptr);
    SounddeskTest::TearDown();
  }
  // Collects item texts in row order, so comparisons also check sorting.
  static QStringList items(QListWidget* l) {
    QStringList s;
    for (int i = 0; i < l->count(); ++i) s << l->item(i)->text();
    return s;
  }
  // Selects the item and then emits the double-click signal itself, so the page sees the same
  // current item as after a real double click. The ASSERT fails only on an exact-text miss.
  void double_click(QListWidget* l, const QString& text) {
    const auto found = l->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    l->setCurrentItem(found.first());
    emit l->itemDoubleClicked(found.first());
  }
  // Drops the file at path on the sample list as a file manager does.
  void drop(const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // Item views take drag events on their viewport, not on the list widget itself.
    QWidget* target = page->List3->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // If the enter event is refused, the ASSERT returns from this helper, so no drop is sent. The
    // test then fails on its own checks.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent ev(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &ev);
  }
  Long played_bytes() {
    // Every sink is drained first, so audio still queued is counted.
    for (const auto& s : backend->sinks()) s->drain();
    return static_cast<Long>(backend->played_on("Default").size());
  }

  std::shared_ptr<audio_out::MemoryBackend> backend;
  std::string prj;
  std::unique_ptr<Frm_Main> w;
  Samples_Page* page = nullptr;
};

TEST_F(SdSamplesPageTest, BrowserListsSortedFoldersAndWavFilesAndNeverLeavesTheProject) {
  page->akt_dirs();
  EXPECT_EQ(items(page->lst_dirs), (QStringList{"Dampf", "Diesel"}));
  EXPECT_TRUE(items(page->File1).isEmpty());
  EXPECT_EQ(page->lab_akt_verz->text().toStdString(), prj);
  double_click(page->lst_dirs, "Dampf");
  EXPECT_EQ(c().Prj_Subdir, "Dampf/");
  EXPECT_EQ(items(page->lst_dirs), (QStringList{"..", "Zug"}));
  // Only .wav files are listed, whatever the case of the extension, and they are sorted without
  // regard to case ("stereo" before "Zug"). The text file and both links are left out.
  EXPECT_EQ(items(page->File1), (QStringList{"stereo.wav", "Zug_01.WAV", "Zug_02.wav"}));
  EXPECT_EQ(page->lab_akt_verz->text().toStdString(), prj + "Dampf/");
  double_click(page->lst_dirs, "Zug");
  EXPECT_EQ(c().Prj_Subdir, "Dampf/Zug/");
  // ".." goes up one level, and at the project root it is not offered, so browsing never leaves
  // prj.
  double_click(page->lst_dirs, "..");
  EXPECT_EQ(c().Prj_Subdir, "Dampf/");
  double_click(page->lst_dirs, "..");
  EXPECT_EQ(c().Prj_Subdir, "");
  EXPECT_FALSE(items(page->lst_dirs).contains(".."));
  // A folder that cannot be listed keeps the files and the label shown.
  c().Prj_Subdir = "gone/";
  page->akt_dirs();
  EXPECT_EQ(items(page->lst_dirs), (QStringList{".."}));
  EXPECT_EQ(page->lab_akt_verz->text().toStdString(), prj);
  // Drops the last folder of a subfolder path that ends in a slash.
  EXPECT_EQ(Parent_Subdir("a/b/"), "a/");
}

TEST_F(SdSamplesPageTest, DropReadsTheNameFromTheBrowsedFolderAndFollowsTheDialog) {
  c().Prj_Subdir = "Dampf/";
  page->akt_dirs();
  // Flash type 3 is set before the drop, so the sample is sized for that flash.
  project().CDecoder.set_Flashtyp(3);
  std::vector<std::pair<Integer, bool>> loop_editor;
  // Records each loop-editor request as a sample number plus a modal flag, in place of opening the
  // editor.
  c().Show_Loop_Editor = [&](Integer n, bool modal) { loop_editor.emplace_back(n, modal); };
  ModalDriver modal;
  // Answers the add-sample dialog by clicking the second type button and then cmd_weiter.
  modal.then([](QWidget* m) {
    auto* d = static_cast<frm_addwav*>(m);
    QTest::mouseClick(d->cmdTyp[1], Qt::LeftButton);
    ModalDriver::press(d, "cmd_weiter");
  });
  // Dragged from elsewhere: only the name counts.
  drop(tmp() + "desktop/Zug_02.wav");
  // Sample number 1 is the first free one in an empty project.
  ASSERT_EQ(c().Added_Sample_Nr, 1);
  EXPECT_EQ(items(page->List3), (QStringList{"Zug_02.wav"}));
  EXPECT_EQ(page->List3->item(0)->data(Qt::UserRole).toInt(), 1);
  EXPECT_EQ(c().List3, (std::vector<Integer>{1}));
  // PFAD and the read file come from the browsed folder, Dampf/. The dropped path only supplied
  // the name, so SIZE is the 40 points of Zug_02.wav.
  EXPECT_EQ(c().Samples[1].PFAD, "Dampf/");
  EXPECT_EQ(c().Samples[1].ART, 3);
  EXPECT_EQ(c().Samples[1].SIZE, 40);
  // The loop editor is requested exactly once, modally, for the new sample.
  EXPECT_EQ(loop_editor, (std::vector<std::pair<Integer, bool>>{{1, true}}));
  EXPECT_GT(c().Samples[1].FNR, 0);
  // The memory label now counts one sample.
  EXPECT_NE(page->Label10->text().toStdString().find("(1 S)"), std::string::npos);
}

TEST_F(SdSamplesPageTest, RefusedOrCancelledDropsAddNothing) {
  c().Prj_Subdir = "Dampf/";
  // The refusal message is answered with OK, so the drop returns without a dialog.
  dialogs().answer_message(ui::MsgResult::OK);
  drop(prj + "Dampf/stereo.wav");
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Nur Mono-Dateien erlaubt");
  EXPECT_EQ(dialogs().records()[0].title, "Fehler");
  ModalDriver modal;
  // Closing the add-sample dialog with Command2 must leave the list, List3 and the sample record
  // untouched.
  modal.then([](QWidget* m) { ModalDriver::press(m, "Command2"); });
  drop(prj + "Dampf/Zug_01.WAV");
  EXPECT_EQ(page->List3->count(), 0);
  EXPECT_TRUE(c().List3.empty());
  EXPECT_EQ(c().Samples[1].ART, 0);
}

// The reader takes them, but they hold no sample point: a package would get a sample of length 0.
TEST_F(SdSamplesPageTest, DropsOfFilesWithoutSamplePointsAreRefusedByName) {
  c().Prj_Subdir = "Dampf/";
  // Each variant is written under its own name, and the dialog records are cleared per case, so
  // record 0 always belongs to the current file.
  for (const testenv::Pointless_Wav& f : testenv::wavs_without_points()) {
    const std::string path = prj + "Dampf/" + f.what + ".wav";
    testenv::write_file(path, f.text());
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::OK);
    ModalDriver modal;  // the add-sample dialog must not appear
    drop(path);
    EXPECT_EQ(modal.acted(), 0) << f.what;
    ASSERT_EQ(dialogs().records().size(), 1u) << f.what;
    // The message is the localized "sample_no_data" text followed by a newline and the full
    // dropped path.
    EXPECT_EQ(dialogs().records()[0].text, OwnText("sample_no_data") + "\n" + path);
    EXPECT_EQ(dialogs().records()[0].title, "Fehler");
    EXPECT_EQ(dialogs().records()[0].icon, ui::MsgIcon::Critical);
  }
  EXPECT_EQ(page->List3->count(), 0);
  EXPECT_TRUE(c().List3.empty());
  EXPECT_EQ(c().Samples[1].ART, 0);
}

// A loop the file puts outside its sample is taken in as a reload of the project corrects it, so
// the package holds the same loop before and after the reload.
TEST_F(SdSamplesPageTest, ADroppedFileTakesItsLoopAsAReloadGivesIt) {
  c().Prj_Subdir = "Dampf/";
  c().Prj_File = "Schleife.ksj";
  std::vector<std::pair<Long, Long>> imported;
  // A project that reopens without a question or finding of its own: a loco set and a decoder type.
  set(1);
  make_current(1);
  load_table(true);

  // Each case gets a distinct name (loop1.wav, loop2.wav and so on), so every drop adds a new
  // sample instead of matching an earlier one.
  for (const sdtest::Loop_Outside& k : sdtest::loops_outside()) {
    SCOPED_TRACE(k.what);
    const std::string name = "loop" + std::to_string(imported.size() + 1) + ".wav";
    testenv::write_file(prj + "Dampf/" + name, sdtest::loop_outside_wav(k));
    ModalDriver modal;
    // Command1 accepts the add-sample dialog, and the check below makes sure it appeared exactly
    // once.
    modal.then([](QWidget* m) { ModalDriver::press(m, "Command1"); });
    drop(prj + "Dampf/" + name);
    ASSERT_EQ(modal.acted(), 1);
    const Integer n = c().Added_Sample_Nr;
    ASSERT_GT(n, 0);
    const sounddesk::Sample_Rec& s = c().Samples[static_cast<std::size_t>(n)];
    EXPECT_EQ(s.SIZE, sdtest::kLoopOutsidePoints);
    EXPECT_EQ(s.LOOP, 1);
    imported.emplace_back(s.L1, s.L2);
  }
  // Reloading the project must raise no messages of its own.
  EXPECT_EQ(reload(), std::vector<std::string>{});
  // Samples 1 to 3 are the three drops in order. Each loop must span the whole sample, from 0 to
  // kLoopOutsidePoints - 1, both as imported and after the reload.
  for (Integer n = 1; n <= 3; ++n) {
    const sounddesk::Sample_Rec& s = c().Samples[static_cast<std::size_t>(n)];
    EXPECT_EQ(std::make_pair(s.L1, s.L2), imported[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_EQ(std::make_pair(s.L1, s.L2), std::make_pair(Long{0}, Long{sdtest::kLoopOutsidePoints - 1})) << n;
  }
}

TEST_F(SdSamplesPageTest, MemoryDisplayAgainstTheFlashCapacity) {
  project().CDecoder.set_Flashtyp(2);
  Long system = 0;
  // Samples 257 to 259 are counted even with no sample in List3. The label adds 64 kB to them and
  // rounds half to even.
  for (Integer n = 257; n <= 259; ++n) system += Sample_Memory_Size(n);
  page->cmd_file_Click();
  EXPECT_EQ(page->Label10->text().toStdString(),
            Txt(8) + std::to_string(static_cast<Long>(vb::RoundHalfEven(system / 1024.0 + 64))) + " kB (0 S)");
  EXPECT_EQ(page->Label30->text(), "max. 4096 kB   (TQ570<2009: 2048 kB)");

  auto& s = c().Samples[5];
  s.ART = 3;
  s.RES = 8;
  s.SR = 2;
  struct Case { Long total; int bar; QColor colour; };
  // Sample 5 is 8-bit, so its SIZE in bytes makes the total exactly k.total. 4063232 bytes fill
  // the bar to 100 and turn the label red, one byte fewer gives 99 and black, and twice the amount
  // stays at 100.
  const Case cases[] = {{4063232, 100, QColor(255, 0, 0)}, {4063231, 99, QColor(Qt::black)}, {4063232 * 2, 100, QColor(255, 0, 0)}};
  for (const Case& k : cases) {
    s.SIZE = k.total - system;
    page->cmd_file_Click();
    EXPECT_EQ(page->bar_mem->value(), k.bar) << k.total;
    EXPECT_EQ(page->Label10->palette().color(QPalette::WindowText), k.colour) << k.total;
    EXPECT_NE(page->Label10->text().toStdString().find("(1 S)"), std::string::npos);
    EXPECT_EQ(page->lab_size->text().toLongLong(), k.total);
  }
  // kB ties go to the even number: 1536 bytes are 1.5 kB.
  s.SIZE = 1536 - system;
  page->cmd_file_Click();
  // 1536 bytes give 1.5 kB plus 64 kB, which is 65.5 and rounds to 66.
  EXPECT_EQ(page->Label10->text().toStdString(), Txt(8) + "66 kB (1 S)");

  // Flash type 4 has no capacity, so the bar reads 0 while the capacity text stays the same.
  project().CDecoder.set_Flashtyp(4);
  page->cmd_file_Click();
  EXPECT_EQ(page->Label30->text(), "max. 4096 kB   (TQ570<2009: 2048 kB)");
  EXPECT_EQ(page->bar_mem->value(), 0);
}

TEST_F(SdSamplesPageTest, PreviewsPlayOnceAndAKeyAtItsVolume) {
  c().Prj_Subdir = "Dampf/";
  page->akt_dirs();
  double_click(page->File1, "Zug_01.WAV");
  // Zug_01.WAV holds 30 points of 16 bits, so 60 bytes reach the device.
  EXPECT_EQ(played_bytes(), 60);
  ASSERT_NE(page->Preview_Buffer(), nullptr);

  project().CDecoder.set_Flashtyp(3);
  set(1);
  make_current(1);
  auto& keys = set(1).FTasten;
  auto& s = c().Samples[9];
  s.ART = 3;
  s.NAME = "Zug_02.wav";
  s.PFAD = "Dampf/";
  // Key 4 plays sample 9 at volume 3. The expected output is the file's data after a -9 dB gain.
  keys.set_Sample(4, 9);
  keys.set_Volume(4, 3);
  ASSERT_TRUE(c().Label3_Click);
  c().Label3_Click(4);
  const auto r = ReadPcmWavFile(prj + "Dampf/Zug_02.wav");
  PcmWav quieter = r.wav;
  Apply_Gain(quieter, -9.0);
  // The sinks are drained before the last one's bytes are compared.
  for (const auto& sink : backend->sinks()) sink->drain();
  EXPECT_EQ(backend->sinks().back()->played(), quieter.data);
  // A key without a sample plays nothing.
  const auto before = backend->sinks().size();
  c().Label3_Click(5);
  EXPECT_EQ(backend->sinks().size(), before);
}

TEST_F(SdSamplesPageTest, WithoutASoundOutputTheFirstPreviewSaysSoOnce) {
  // A backend with no devices stands for a machine without sound output.
  audio_out::set_audio_backend(std::make_shared<audio_out::MemoryBackend>(std::vector<std::string>{}));
  c().Prj_Subdir = "Dampf/";
  page->akt_dirs();
  // Language 2 is set, so the message must come from that language's text table.
  c().Sprache = 2;
  dialogs().answer_message(ui::MsgResult::OK);
  double_click(page->File1, "Zug_01.WAV");
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, OwnText("no_sound_output", 2));
  EXPECT_EQ(dialogs().records()[0].icon, ui::MsgIcon::Information);
  // Every later attempt is silent, as the log line is.
  double_click(page->File1, "Zug_02.wav");
  double_click(page->File1, "Zug_01.WAV");
  EXPECT_EQ(dialogs().records().size(), 1u);
}

TEST_F(SdSamplesPageTest, PopupDeletesTheSampleAndFreesTheOutputSounds) {
  set(1);
  make_current(1);
  auto& s = c().Samples[2];
  s.ART = 3;
  s.NAME = "bell.wav";
  c().List3 = {2};
  // The hook refills the page's list from c().List3.
  Run_Hook(c().Hooks.List3_Changed);
  ASSERT_EQ(items(page->List3), (QStringList{"bell.wav"}));
  set(1).SoundFAs.set_Sample(3, 2);
  c().Project_Modified = false;
  // Nothing selected: nothing happens.
  for (QAction* a : page->mnu_pop_fsounds->actions())
    if (a->objectName() == "mnu_pop_fsounds_del") a->trigger();
  EXPECT_EQ(s.ART, 3);
  page->List3->setCurrentRow(0);
  // A right click on the selected row opens the pop-up menu. The second action is the delete entry
  // (Txt(52)).
  QTest::mouseClick(page->List3->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_TRUE(page->mnu_pop_fsounds->isVisible());
  EXPECT_EQ(page->mnu_pop_fsounds->actions()[1]->text().toStdString(), Txt(52));
  page->mnu_pop_fsounds->actions()[1]->trigger();
  // The menu is hidden by hand, since triggering an action does not close it.
  page->mnu_pop_fsounds->hide();
  EXPECT_EQ(s.ART, 0);
  EXPECT_EQ(page->List3->count(), 0);
  EXPECT_TRUE(c().List3.empty());
  EXPECT_EQ(set(1).SoundFAs.Sample(3), 0);
  // The delete marks the project modified, after it was cleared at the start of the test.
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SdSamplesPageTest, DieselStepMenuReportsTheChoice) {
  const auto actions = page->mnu_pop_dsounds->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text().toStdString(), Txt(51));
  // The third entry exists but is hidden, and its action still reports a choice when triggered.
  EXPECT_FALSE(actions[2]->isVisible());
  for (int k = 0; k < 3; ++k) {
    page->Popup_Choice = 0;
    actions[k]->trigger();
    // Each action stores its index plus one, so 0 means no choice.
    EXPECT_EQ(page->Popup_Choice, k + 1);
  }
  page->Popup_Choice = 0;
  // Opening the menu and closing it without a choice leaves Popup_Choice at 0.
  page->mnu_pop_dsounds->popup(QPoint(0, 0));
  page->mnu_pop_dsounds->hide();
  EXPECT_EQ(page->Popup_Choice, 0);
}

TEST_F(SdSamplesPageTest, SampleStatisticsEntriesAssignSlotsFirst) {
  int shown = 0;
  c().Show_Sample_Stats = [&] { ++shown; };
  auto& s = c().Samples[4];
  s.ART = 3;
  s.SIZE = 10;
  s.RES = 8;
  s.SR = 1;
  c().List3 = {4};
  // Both menu entries give sample 4 a flash number before showing the statistics.
  for (const char* name : {"mnu_sample_stats", "mnu_hilfe_samplestats"}) {
    s.FNR = 0;
    w->findChild<QAction*>(name)->trigger();
    EXPECT_GT(s.FNR, 0) << name;
  }
  s.FNR = 0;
  // A click on the memory label shows the statistics without assigning flash numbers. Each of the
  // three ways counts once.
  QTest::mouseClick(page->Label10, Qt::LeftButton);
  EXPECT_EQ(s.FNR, 0);
  EXPECT_EQ(shown, 3);
}

}  // namespace samples_test
