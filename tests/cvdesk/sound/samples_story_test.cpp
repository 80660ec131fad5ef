// Tried as a new user, end to end: a TQ project gets a bell from a 44.1 kHz 16-bit WAV with a cue
// marker, converted on request, named and typed in the add-sample dialog, with an event and an
// output entry set on the samples page; saved and opened again, everything comes back.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include "common/ui/text_table.h"
#include "tests/cvdesk/sound/samples_fixture.h"

namespace {

using testenv::ModalDriver;

class SamplesStoryTest : public SamplesTest {};

TEST_F(SamplesStoryTest, ImportABellEditItSaveAndReopen) {
  // The start-up project, kept as a package from our writer, is opened from the file menu.
  open_window();
  const std::string package = tmp() + "lok.ksq";
  ASSERT_TRUE(cvdesk::Ksq_File().Save_ksq_file(package));
  dialogs().answer_open(package);
  action("mnu_open")->trigger();
  ASSERT_TRUE(cvdesk::Ksq_File().Project_loaded);

  // A TQ decoder from the decoder-type menu, then the samples tab.
  action("mnu_decodertyp(1)")->trigger();
  ASSERT_FALSE(Akt_Project().CDecoder.TRDecoder_Aktiv());
  w->SSTab1().setCurrentIndex(3);
  w->SSTab1_Click(0);

  // One second of 44.1 kHz 16-bit sound with a cue marker at 1000 and a loop of 500 frames.
  testenv::WavBuilder b = wav(44100, 16, 44100);
  b.cue(1, 1000).ltxt(1, 500);
  const std::string bell = wav_file("glocke.wav", b);
  dialogs().answer_open(bell);
  dialogs().answer_message(ui::MsgResult::Yes);  // to 22 kHz / 8 bit
  ModalDriver modal;
  modal.then([](QWidget* m) {
    auto* d = static_cast<frm_addwav*>(m);
    d->txt_infos->setText("Meine Glocke");
    d->Combo1->setCurrentIndex(d->Combo1->findText("Glocke"));
    ModalDriver::press(m, "Command1");
  });
  // The loop editor follows: the cue marker has ticked "Loop"; OK keeps the loop.
  bool loop_ticked = false;
  modal.then([&](QWidget* m) {
    loop_ticked = m->findChild<QCheckBox*>("chk_loop")->isChecked();
    ModalDriver::press(m, "cmd_ok");
  });
  QTest::mouseClick(control<QPushButton>("cmd_add_sample"), Qt::LeftButton);
  EXPECT_TRUE(loop_ticked);
  EXPECT_EQ(Akt_Project().Sample(1).Init, 4 | 8);
  ASSERT_EQ(dialogs().records().size(), 3u);
  EXPECT_EQ(dialogs().records()[2].title, "Sample = 44kHz/16Bit");

  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(column(0), QStringList{"1"});
  EXPECT_EQ(column(1), QStringList{"Glocke"});
  EXPECT_EQ(column(2), QStringList{"Meine Glocke"});
  EXPECT_EQ(column(4), QStringList{"22/8"});
  const cls_sample& s = Akt_Project().Sample(1);
  const Long frames = s.Sample_Len;
  EXPECT_NEAR(frames, 22050, 30);
  EXPECT_EQ(column(3), QStringList{QString::number(s.Get_Len_Pages() / 1024)});
  EXPECT_EQ(s.Get_Loop(0), 500);
  EXPECT_EQ(s.Get_Loop(1), frames - 1 - 21300);
  EXPECT_EQ(w->GridSampleNr, 1);

  // Event 1: FA2, centre, at 500; output entry 0: the fan.
  event_typ(0)->setCurrentIndex(event_typ(0)->findText("FA2"));
  event_aktion(0)->setCurrentIndex(event_aktion(0)->findText("Mitte"));
  event_pos(0)->setText("500");
  fa_ein(0)->setCurrentIndex(fa_ein(0)->findText("Venti"));
  EXPECT_EQ(event_time(0)->text(), "Pos. = 0,023s / 1,000s");
  EXPECT_EQ(column(5), QStringList{QString::fromUtf8("\u2713")});
  EXPECT_TRUE(c().Project_Modified);

  // Save, then open again from the recent files.
  dialogs().clear();
  QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dialogs().records().empty());  // nothing to ask: the sample already fits TQ
  EXPECT_FALSE(c().Project_Modified);
  cvdesk::Ksq_File().Leer_ksq_file();
  page->RefreshSamplesPage();
  ASSERT_EQ(grid->rowCount(), 0);
  w->OpenProject(package);
  w->SSTab1().setCurrentIndex(3);
  w->SSTab1_Click(0);

  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(column(2), QStringList{"Meine Glocke"});
  EXPECT_EQ(column(4), QStringList{"22/8"});
  const cls_sample& r = Akt_Project().Sample(1);
  EXPECT_EQ(r.Art, 3);
  EXPECT_EQ(r.Sample_Len, frames);
  EXPECT_EQ(r.Get_Loop(0), 500);
  EXPECT_EQ(r.Get_Loop(1), frames - 1 - 21300);
  EXPECT_EQ(r.Get_Event(0).ActiveFlag, 1);
  EXPECT_EQ(r.Get_Event(0).Ausgang, 4);
  EXPECT_EQ(r.Get_Event(0).Zustand, 2);
  EXPECT_EQ(r.Get_Event(0).SamplePos, 500);
  EXPECT_EQ(Akt_Project().CV(726), 1);
  EXPECT_EQ(Akt_Project().CV(727), 255);
  EXPECT_EQ(event_pos(0)->text(), "500");
  EXPECT_EQ(fa_ein(0)->currentText(), "Venti");
  EXPECT_EQ(label19(0)->text(), "1");
  const std::string speicher = control<QLabel>("lab_speicher")->text().toStdString();
  EXPECT_EQ(speicher, "Verwendeter Speicher: " +
                          std::to_string(static_cast<long long>(vb::RoundHalfEven(Akt_Project().Project_Size() / 1024.0))) +
                          " / 4096 kB");
  EXPECT_EQ(control<QLabel>("lab_TQ_ok")->text(), "TQ-Decoder: OK");
  EXPECT_FALSE(c().Project_Modified);
}

}  // namespace
