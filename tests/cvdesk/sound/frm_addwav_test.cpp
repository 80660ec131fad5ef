// The add-sample dialog, driven while it runs modally: add mode, properties mode, OK, Abbruch and
// the title bar's close box.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

#include "common/ui/text_table.h"
#include "tests/cvdesk/sound/samples_fixture.h"

namespace {

using testenv::ModalDriver;

// Before each test, samples are created in the project and the package file is emptied.
class AddWavTest : public SamplesTest {
 protected:
  void SetUp() override {
    SamplesTest::SetUp();
    package_file_empty();
  }
  static void package_file_empty() { cvdesk::Ksq_File().Leer_ksq_file(); }

  // Builds a WavInfo with one byte per frame for 8-bit and two for 16-bit, filled with 0x80.
  // Is16Bit is -1 for 16-bit, and the loop ends on the last frame. For example, record(2, true,
  // 33075) holds 66150 bytes and shows as 22050 Hz, 1.5 s.
  static WavInfo record(Long rate_code, bool wide, Long frames, const std::string& name = "glocke.wav") {
    WavInfo w;
    w.RateCode = rate_code;
    w.Bits = wide ? 16 : 8;
    w.Is16Bit = wide ? -1 : 0;
    w.SampleCount = frames;
    w.LoopEnd = frames - 1;
    w.WavName = name;
    w.WavPath = "/snd/";
    w.WavData.assign(static_cast<std::size_t>(frames) * (wide ? 2 : 1), 0x80);
    return w;
  }

  // Runs the dialog; `act` sees it shown and ends it.
  void run(frm_addwav& d, std::function<void(frm_addwav&)> act) {
    // The driver is armed before Show_Modal, which runs the dialog modally.
    ModalDriver modal;
    modal.then([&](QWidget* m) { act(*static_cast<frm_addwav*>(m)); });
    d.Show_Modal();
  }
};

// Samples 1 to 5 exist, so the new sample gets number 6. The description starts as the file name
// without ".wav". Combo index 2 stores Art 3.
TEST_F(AddWavTest, AddModeShowsTheRecordAndMakesTheSampleUnderTheFirstFreeNumber) {
  for (Integer n = 1; n <= 5; ++n) add_sample(n, 1, 10);
  frm_addwav d;
  d.set_Mode(0);
  d.Set_Wav_Info(record(2, true, 33075, "glocke.2.wav"));
  QString title, name, format, length, infos, frame1, frame2, frame3, cancel;
  int entries = 0, selected = -1;
  run(d, [&](frm_addwav& m) {
    title = m.windowTitle();
    name = m.lab_Name->text();
    format = m.lab_Samplerate->text();
    length = m.lab_Length->text();
    infos = m.txt_infos->text();
    frame1 = m.Frame1->title();
    frame2 = m.Frame2->title();
    frame3 = m.Frame3->title();
    cancel = m.Command2->text();
    entries = m.Combo1->count();
    selected = m.Combo1->currentIndex();
    m.Combo1->setCurrentIndex(2);
    m.txt_infos->setText("Bahnhofsglocke");
    ModalDriver::press(&m, "Command1");
  });
  EXPECT_EQ(title, "Sample-Eigenschaften");
  EXPECT_EQ(name, "Name: glocke.2.wav");
  EXPECT_EQ(format, "Format: 22050 Hz / 16 Bit");
  EXPECT_EQ(length, "Länge: 1,5 s");
  EXPECT_EQ(infos, "glocke.2");
  EXPECT_EQ(frame1, "Sample-Infos");
  EXPECT_EQ(frame2, "Sample-Typ");
  EXPECT_EQ(frame3, "Beschreibung");
  EXPECT_EQ(cancel, "Abbruch");
  EXPECT_EQ(entries, 27);
  EXPECT_EQ(selected, 0);

  EXPECT_EQ(c().AddWav_SampleNr, 6);
  const cls_sample& s = Akt_Project().Sample(6);
  EXPECT_EQ(s.Art, 3);
  EXPECT_EQ(s.Name, "Bahnhofsglocke");
  EXPECT_EQ(s.Init, 132);
  EXPECT_EQ(s.Sample_Len, 33075);
  EXPECT_EQ(s.Dateiname, "glocke.2.wav");
  EXPECT_TRUE(s.UseSampledat);
  EXPECT_TRUE(c().Project_Modified);
}

// A sample with Art 0 counts as free, so number 3 is reused before 6. A cleared description is
// stored as an empty name.
TEST_F(AddWavTest, ATypelessSampleIsReusedAndAnEmptyNameIsKept) {
  for (Integer n = 1; n <= 5; ++n) add_sample(n, 1, 10);
  Akt_Project().Sample(3).Art = 0;
  frm_addwav d;
  d.set_Mode(0);
  d.Set_Wav_Info(record(1, false, 100));
  run(d, [](frm_addwav& m) {
    m.txt_infos->clear();
    ModalDriver::press(&m, "Command1");
  });
  EXPECT_EQ(c().AddWav_SampleNr, 3);
  EXPECT_EQ(Akt_Project().Sample(3).Art, 1);
  EXPECT_EQ(Akt_Project().Sample(3).Name, "");
  EXPECT_EQ(Akt_Project().Sample(3).Init, 0);
}

// All 256 numbers are taken. OK then sets AddWav_SampleNr to 0, makes no sample at 257 and still
// closes the dialog.
TEST_F(AddWavTest, AllNumbersTakenClosesWithNothingMade) {
  for (Integer n = 1; n <= 256; ++n) Akt_Project().Sample(n).Art = 2;
  frm_addwav d;
  d.set_Mode(0);
  d.Set_Wav_Info(record(3, true, 100));
  run(d, [](frm_addwav& m) { ModalDriver::press(&m, "Command1"); });
  EXPECT_EQ(c().AddWav_SampleNr, 0);
  EXPECT_FALSE(Akt_Project().Sample_exists(257));
  EXPECT_FALSE(d.isVisible());
}

// The same dialog is run again after an OK that made sample 1. Each other way of closing resets
// AddWav_SampleNr to 0 and adds no sample.
TEST_F(AddWavTest, AnyCloseButOkIsACancelEvenAfterAnEarlierOk) {
  frm_addwav d;
  d.set_Mode(0);
  d.Set_Wav_Info(record(2, false, 100));
  run(d, [](frm_addwav& m) { ModalDriver::press(&m, "Command1"); });
  ASSERT_EQ(c().AddWav_SampleNr, 1);
  const Integer samples = static_cast<Integer>(Akt_Project().SampleColl.Count());

  struct Case { const char* what; std::function<void(frm_addwav&)> end; };
  const Case cases[] = {
      {"title bar", [](frm_addwav& m) { m.close(); }},
      {"Escape", [](frm_addwav& m) { QTest::keyClick(&m, Qt::Key_Escape); }},
      {"Abbruch", [](frm_addwav& m) { ModalDriver::press(&m, "Command2"); }},
  };
  for (const Case& k : cases) {
    run(d, k.end);
    EXPECT_EQ(c().AddWav_SampleNr, 0) << k.what;
    EXPECT_EQ(Akt_Project().SampleColl.Count(), samples) << k.what;
  }
}

// Art 12 shows as combo index 11, one below. Choosing index 0 stores Art 1, and the length of
// 44100 frames is left unchanged.
TEST_F(AddWavTest, PropertiesModeShowsTheSampleAndStoresTypeAndName) {
  cls_sample& s = add_sample(9, 12, 44100, 3, true, "Horn");
  frm_addwav d;
  d.set_Mode(1);
  d.Set_Sample_Number(9);
  QString name, format, length, infos;
  int selected = -1;
  run(d, [&](frm_addwav& m) {
    name = m.lab_Name->text();
    format = m.lab_Samplerate->text();
    length = m.lab_Length->text();
    infos = m.txt_infos->text();
    selected = m.Combo1->currentIndex();
    m.Combo1->setCurrentIndex(0);
    m.txt_infos->setText("Pfiff");
    ModalDriver::press(&m, "Command1");
  });
  EXPECT_EQ(name, "Name: Horn");
  EXPECT_EQ(format, "Format: 44100 Hz / 16 Bit");
  EXPECT_EQ(length, "Länge: 1 s");
  EXPECT_EQ(infos, "Horn");
  EXPECT_EQ(selected, 11);
  EXPECT_EQ(c().AddWav_SampleNr, 9);
  EXPECT_EQ(s.Art, 1);
  EXPECT_EQ(s.Name, "Pfiff");
  EXPECT_EQ(s.Init, 160);
  EXPECT_EQ(s.Sample_Len, 44100);
}

// A type the list does not offer shows no entry; OK keeps the type and stores the name.
TEST_F(AddWavTest, PropertiesOfATypeTheListLacksKeepTheType) {
  cls_sample& s = add_sample(4, 129, 1000, 1, false, "Alt");
  frm_addwav d;
  d.set_Mode(1);
  d.Set_Sample_Number(4);
  int selected = 0;
  run(d, [&](frm_addwav& m) {
    selected = m.Combo1->currentIndex();
    m.txt_infos->setText("Neu");
    ModalDriver::press(&m, "Command1");
  });
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(s.Art, 129);
  EXPECT_EQ(s.Name, "Neu");
  EXPECT_EQ(c().AddWav_SampleNr, 4);
}

// In each language, record(1, false, 11025) shows a length of "1 s". The dialog is dismissed, so
// only the captions are compared with the text table.
TEST_F(AddWavTest, CaptionsInEnglishAndFrench) {
  for (Integer lang : {1, 2}) {
    common_ctx().Sprache = lang;
    frm_addwav d;
    d.set_Mode(0);
    d.Set_Wav_Info(record(1, false, 11025));
    QString title, frame1, cancel, length, first;
    run(d, [&](frm_addwav& m) {
      title = m.windowTitle();
      frame1 = m.Frame1->title();
      cancel = m.Command2->text();
      length = m.lab_Length->text();
      first = m.Combo1->itemText(0);
      ModalDriver::dismiss(&m);
    });
    EXPECT_EQ(title.toStdString(), "Sample-" + Strings(53, lang));
    EXPECT_EQ(frame1.toStdString(), Strings(192, lang));
    EXPECT_EQ(cancel.toStdString(), Strings(194, lang));
    EXPECT_EQ(length.toStdString(), Strings(195, lang) + ": 1 s");
    EXPECT_EQ(first.toStdString(), Strings(73, lang));
  }
}

}  // namespace
