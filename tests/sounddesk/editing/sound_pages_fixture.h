#pragma once
// The main window with pages 1 to 3 on a project whose small TQ and TR tables hold the CVs the
// pages and the key information read; loco set 1 current.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <string>

#include "common/project/cls_project.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/test_env.h"

namespace sound_pages_test {

// A CV table with every CV the sound pages read, each with reset value 0.
inline std::string Sound_Page_Table(const char* line) {
  std::string csv = "\"Typ\",\"CV-Num\",\"CV-Bit\",\"Resetwert\",\"Deutsch\",\"Englisch\",\"Franzoesisch\"\r\n";
  auto add = [&](long from, long to) {
    for (long n = from; n <= to; ++n) {
      const std::string name = std::string("\"") + line + " CV " + std::to_string(n) + "\"";
      csv += "\"CV\"," + std::to_string(n) + ",,0," + name + "," + name + "," + name + "\r\n";
    }
  };
  add(1, 1);
  add(29, 29);
  add(33, 46);
  add(61, 61);
  add(64, 64);
  add(107, 132);
  add(155, 160);
  add(181, 189);
  add(308, 347);
  add(356, 356);
  add(374, 374);
  add(380, 380);
  add(392, 397);
  add(400, 767);
  add(800, 835);
  add(13 * 65536 + 25, 13 * 65536 + 28);
  return csv;
}

class SoundPagesTest : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    w = std::make_unique<sounddesk::Frm_Main>();
    sdtest::Load_Main(*w);
    use_small_tables();
    testenv::write_file(tmp() + "TQ_sound.csv", Sound_Page_Table("TQ"));
    testenv::write_file(tmp() + "TR_sound.csv", Sound_Page_Table("TR"));
    c().TQ_CVs_Path = tmp() + "TQ_sound.csv";
    c().TR_CVs_Path = tmp() + "TR_sound.csv";
    load_table(true);  // the switch of line loads the tables named above
    load_table(false);
    set(1);
    make_current(1);
  }
  void TearDown() override {
    w.reset();
    SounddeskTest::TearDown();
  }
  template <class W>
  W* el(const char* name, int i = -1) {
    const QString n = i < 0 ? QString(name) : QStringLiteral("%1(%2)").arg(name).arg(i);
    auto* found = w->findChild<W*>(n);
    if (!found) ADD_FAILURE() << "no control " << n.toStdString();
    return found;
  }
  void cv(long n, int v) { project().set_CV(n, static_cast<Byte>(v)); }
  // A project sample with a name, the highest sample number following it.
  void sample(Integer n, Integer art, const std::string& name = {}) {
    add_sample(n, art, n);
    if (!name.empty()) c().Samples[static_cast<std::size_t>(n)].NAME = name;
    if (n > c().Max_Sample_Nr) c().Max_Sample_Nr = n;
  }
  std::unique_ptr<sounddesk::Frm_Main> w;
};

}  // namespace sound_pages_test
