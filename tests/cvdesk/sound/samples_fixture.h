#pragma once
// Ground of the samples page tests: a loaded cvdesk main window with its real hooks (page 3 and
// its grid presenter), German number format, and helpers for WAV files, samples, packages and
// the grid's rows.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/sound/windows/cls_sample_grid.h"
#include "cvdesk/sound/windows/frm_addwav.h"
#include "cvdesk/sound/windows/samples_page.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/wav_builder.h"

class SamplesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    keep_locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QLocale::setDefault(keep_locale_);
  }

  // The window with its own hooks, loaded and shown, the samples tab current.
  void open_window() {
    w = std::make_unique<Frm_Main>();
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w.get());
    settle();
    page = c().Sample_Page;
    ASSERT_NE(page, nullptr);
    grid = control<QTableWidget>("MSFlexGrid1");
  }
  void show_tab() {
    w->SSTab1().setCurrentIndex(3);
    w->SSTab1_Click(0);
  }
  // The current project on the TQ line (flash type 2) or the TR line (3).
  void line(bool tq) { Akt_Project().CDecoder.set_Flashtyp(tq ? 2 : 3); }

  // A user sample of its own data: frames of 8 or 16 bits at a rate code.
  cls_sample& add_sample(Integer n, Integer art, Long frames, Integer rate_code = 2, bool wide = false,
                         const std::string& name = "") {
    cls_sample& s = Akt_Project().Sample(n);
    s.Num = n;
    s.Art = art;
    s.Name = name.empty() ? "S" + std::to_string(n) : name;
    s.Init = static_cast<Byte>((wide ? 128 : 0) | (rate_code == 2 ? 4 : rate_code == 3 ? 32 : 0));
    s.Res16Bit = wide;
    s.Sample_Len = frames;
    s.set_Sampledat(std::vector<std::uint8_t>(static_cast<std::size_t>(frames) * (wide ? 2 : 1), 128));
    s.UseSampledat = true;
    s.Usersample = true;
    s.Set_Loop(1, frames > 0 ? frames - 1 : 0);
    return s;
  }
  // A WAV file in the test's folder.
  std::string wav_file(const std::string& name, const testenv::WavBuilder& b) {
    const std::string path = tmp() + "wav/" + name;
    testenv::write_file(path, b.text());
    return path;
  }
  static testenv::WavBuilder wav(std::uint32_t rate, unsigned bits, std::size_t frames) {
    testenv::WavBuilder b;
    b.rate = rate;
    b.bits = bits;
    std::vector<int> v(frames);
    for (std::size_t k = 0; k < frames; ++k) v[k] = static_cast<int>((k * 523) % 30000) - 15000;
    if (bits == 16) b.chunk("data", testenv::pcm16(v));
    else b.chunk("data", testenv::Bytes(frames, 0x90));
    return b;
  }
  // The current project written as a package and opened (so it counts as loaded).
  std::string open_as_package(const std::string& name = "p.ksq") {
    const std::string path = tmp() + name;
    EXPECT_TRUE(cvdesk::Ksq_File().Save_ksq_file(path));
    w->OpenProject(path);
    return path;
  }

  // ---- the grid ----
  QStringList column(int col) const {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) out << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
    return out;
  }
  QPoint cell_center(int table_row, int col) const {
    return grid->visualItemRect(grid->item(table_row, col)).center();
  }
  void click_cell(int table_row, int col) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell_center(table_row, col)); }
  void click_header(int col) {
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, h->height() / 2));
  }
  QString header(int col) const { return grid->horizontalHeaderItem(col)->text(); }

  template <class W>
  W* at(const char* name, int i) const {
    return control<W>(QString("%1(%2)").arg(name).arg(i).toUtf8().constData());
  }
  QComboBox* event_typ(int i) const { return at<QComboBox>("combo_Event_Typ", i); }
  QComboBox* event_aktion(int i) const { return at<QComboBox>("combo_Event_Aktion", i); }
  QLineEdit* event_pos(int i) const { return at<QLineEdit>("txt_Event_Pos", i); }
  QLabel* event_time(int i) const { return at<QLabel>("lab_Event_Pos", i); }
  QLineEdit* loop_pos(int i) const { return at<QLineEdit>("txt_Loop_Pos", i); }
  QLabel* loop_time(int i) const { return at<QLabel>("lab_Loop_Pos", i); }
  QComboBox* fa_ein(int k) const { return at<QComboBox>("combo_FA_ein", k); }
  QLabel* label19(int k) const { return at<QLabel>("Label19", k); }

  Samples_Page* page = nullptr;
  QTableWidget* grid = nullptr;
  QLocale keep_locale_;
};
