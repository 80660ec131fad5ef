// The CV read and write window driven as the device menu drives it: public job flags,
// Download_Gestartet cleared, shown modeless, waited for until Fertig.

#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "common/cv/mod_decodertypen.h"
#include "common/link/port_messages.h"
#include "common/link/windows/frm_download.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/form_registry.h"
#include "tests/common/link/cv_fixture.h"
#include "tests/common/link/download_driver.h"
#include "tests/common/link/map_project.h"

namespace {

class DownloadWindow : public CvLinkTest {
 protected:
  void SetUp() override {
    CvLinkTest::SetUp();
    project = std::make_shared<MapProject>();
    project->add(1, 40, [](Long) { return 0; });
    dev->decoder.cv[249] = 160;  // over SUSI the type comes from CV 250: line TQ
    for (int n = 9; n <= 40; ++n) dev->decoder.cv[n - 1] = static_cast<std::uint8_t>(n + 100);
  }
  void TearDown() override {
    poll.reset();
    holder.reset();
    CvLinkTest::TearDown();
  }

  Frm_Download& window() {
    Frm_Download& f = holder.instance(nullptr);
    f.Project = project;
    return f;
  }
  Frm_Download& start(bool upload, bool type_only = false, bool test = false) {
    return start_job(window(), upload, type_only, test);
  }
  // Runs action once, from inside the job's waits, as soon as the window shows the progress text.
  void when_shown(Frm_Download& f, const std::string& progress, std::function<void()> action) {
    poll = std::make_unique<ticks::Timer>([this, &f, progress, action] {
      if (f.CvDownload::lab_sn != progress) return;
      poll->stop();
      action();
    });
    poll->start(1);
  }
  QString text(Frm_Download& f, const char* name) { return f.findChild<QLabel*>(name)->text(); }
  QPushButton* button(Frm_Download& f, const char* name) { return f.findChild<QPushButton*>(name); }

  std::shared_ptr<MapProject> project;
  ui::FormInstance<Frm_Download> holder;
  std::unique_ptr<ticks::Timer> poll;
};

TEST_F(DownloadWindow, DesignTextsAndControls) {
  QWidget owner;
  QPixmap pm(16, 16);
  pm.fill(Qt::red);
  owner.setWindowIcon(QIcon(pm));
  owner.setGeometry(100, 100, 800, 600);
  Frm_Download& f = holder.instance(&owner);
  EXPECT_EQ(f.objectName(), "Frm_Download");
  EXPECT_EQ(f.windowTitle(), "Daten aus Decoder holen");
  EXPECT_EQ(button(f, "Command1")->text(), "Abbruch");
  EXPECT_EQ(button(f, "Command2")->text(), "OK");
  EXPECT_EQ(button(f, "cmd_log")->text(), "Log");
  for (const char* name : {"Label1", "lab_decoder", "lab_sn", "lab_warnung"}) EXPECT_NE(f.findChild<QLabel*>(name), nullptr) << name;
  auto* bar = f.findChild<QProgressBar*>("ProgressBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_FALSE(f.windowIcon().isNull());
  QPoint centre = f.frameGeometry().center();
  EXPECT_NEAR(centre.x(), owner.frameGeometry().center().x(), 2);
  EXPECT_NEAR(centre.y(), owner.frameGeometry().center().y(), 2);
}

TEST_F(DownloadWindow, ReadJobShowsItsOutcomeAndOkCloses) {
  devlink::link_log().add("old line");
  Frm_Download& f = start(false);
  until_job_ended(f);
  EXPECT_EQ(f.windowTitle(), "Daten werden aus Decoder geladen");
  EXPECT_EQ(text(f, "Label1"), "Übertragung erfolgreich");
  EXPECT_EQ(text(f, "lab_decoder").toStdString(), DecoderTypeInfo(160) + " Version 4.10 gefunden");
  EXPECT_EQ(text(f, "lab_sn").toStdString(), Txt(372));
  EXPECT_EQ(project->value(40), 140);
  EXPECT_FALSE(logged("old line"));
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.Fertig);
  EXPECT_FALSE(button(f, "Command1")->isEnabled());
  ASSERT_TRUE(button(f, "Command2")->isEnabled());
  button(f, "Command2")->click();
  EXPECT_TRUE(f.Fertig);
  EXPECT_FALSE(f.User_Abbruch);
  EXPECT_FALSE(f.Download_Gestartet);
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(f.MSComm1.PortOpen());
}

TEST_F(DownloadWindow, ActivatingAgainDuringAJobStartsNothing) {
  dev->answer_delay_ms = 5;
  Frm_Download& f = start(false);
  ticks::single_shot(200, [&] {
    f.Form_Activate();
    f.activateWindow();
    f.Download_Gestartet = false;  // as the write entry of the device menu does
    f.Form_Activate();
    f.Download_Gestartet = true;
  });
  until_job_ended(f);
  EXPECT_EQ(std::count(dev->commands().begin(), dev->commands().end(), "SUSIV2"), 1);
  EXPECT_EQ(text(f, "Label1"), "Übertragung erfolgreich");
  // Shown again by the caller after clearing the flag: a new job.
  button(f, "Command2")->click();
  start(false);
  until_job_ended(f);
  EXPECT_EQ(std::count(dev->commands().begin(), dev->commands().end(), "SUSIV2"), 2);
}

TEST_F(DownloadWindow, CancelDuringAReadStopsAtTheCurrentCvAndCloses) {
  common_ctx().SUSI_Aktiv = false;
  dev->answer_delay_ms = 2;
  Frm_Download& f = start(false);
  bool fertig_at_cancel = true;
  when_shown(f, "CV 20/1024", [&] {
    fertig_at_cancel = f.Fertig;
    button(f, "Command1")->click();
  });
  until_job_ended(f);
  EXPECT_FALSE(fertig_at_cancel);
  EXPECT_TRUE(f.Fertig);
  EXPECT_TRUE(f.User_Abbruch);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(project->value(19), 119);
  EXPECT_EQ(project->value(20), 0);
  EXPECT_FALSE(f.MSComm1.PortOpen());
  EXPECT_EQ(dev->commands().back(), "RESET");
}

TEST_F(DownloadWindow, CloseBoxDuringAJobOnlyRequestsTheAbort) {
  common_ctx().SUSI_Aktiv = false;
  dev->answer_delay_ms = 2;
  Frm_Download& f = start(false);
  bool closed = true, visible = false, fertig = true, gestartet = false, aktiv = false;
  when_shown(f, "CV 20/1024", [&] {
    closed = f.close();
    visible = f.isVisible();
    fertig = f.Fertig;
    gestartet = f.Download_Gestartet;
    aktiv = f.Job_Aktiv;
  });
  until_job_ended(f);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(visible);
  EXPECT_FALSE(fertig);
  EXPECT_TRUE(gestartet);
  EXPECT_TRUE(aktiv);
  EXPECT_EQ(project->value(21), 0);
  EXPECT_TRUE(f.Fertig);
  EXPECT_FALSE(f.Download_Gestartet);
  EXPECT_FALSE(f.Job_Aktiv);
  EXPECT_TRUE(f.User_Abbruch);
  EXPECT_FALSE(f.isVisible());
}

// A TR decoder that falls silent at CV 20 over SUSI: the window's own label shows each try of CV 20
// that got no answer, then the end message, then the page put-back's tries on a last line under it,
// and at the end the end message alone.
TEST_F(DownloadWindow, ASilentDecoderShowsItsTriesAndThePutBackUnderTheEndMessage) {
  common_ctx().SUSI_Aktiv = true;
  dev->decoder.cv[249] = 5;  // line TR: its page goes back after the read
  // CV 8, the type and five more of the identification, then CV 1 to 19.
  dev->cut = {devsim::LoadingDevice::CutFrame::CvRead, 26, false};
  Frm_Download& f = start(false);
  std::vector<std::string> shown;
  poll = std::make_unique<ticks::Timer>([&] {
    const std::string t = text(f, "lab_warnung").toStdString();
    if (shown.empty() || shown.back() != t) shown.push_back(t);
  });
  poll->start(10);
  until_job_ended(f);
  auto was_shown = [&](const std::string& t) { return std::find(shown.begin(), shown.end(), t) != shown.end(); };
  const std::string no_answer = devlink::link_message("link_no_answer_try", {"6", "6"});
  EXPECT_TRUE(was_shown("CV 20: " + no_answer));
  const std::string end = devlink::join_lines(devlink::cv_no_answer_lines("20", common_ctx().Comport)) + "\n" +
                          devlink::link_message("link_read_partial", {"17"});
  EXPECT_TRUE(was_shown(end + "\n" + devlink::link_message("cv_page_put_back") + " – CV 32: " +
                        devlink::link_message("link_no_answer_try", {"11", "11"})));
  EXPECT_EQ(text(f, "Label1"), "Übertragung fehlgeschlagen");
  EXPECT_EQ(text(f, "lab_warnung").toStdString(), end);
  button(f, "Command2")->click();
}

TEST_F(DownloadWindow, FailedConnectionAndOk) {
  dev->silent_reads.insert(7);
  Frm_Download& f = start(false);
  until_job_ended(f);
  EXPECT_EQ(text(f, "Label1"), "Verbindung fehlgeschlagen");
  button(f, "Command2")->click();
  EXPECT_TRUE(f.Fertig);
  EXPECT_TRUE(f.User_Abbruch);
}

TEST_F(DownloadWindow, TestLoopCountsUntilCancel) {
  common_ctx().SUSI_Aktiv = false;
  dev->answer_delay_ms = 1;
  Frm_Download& f = start(false, true, true);
  std::vector<int> counts;
  auto read_count = [&] {
    QString t = text(f, "lab_warnung");
    EXPECT_TRUE(t.startsWith("Read/Error = ")) << t.toStdString();
    EXPECT_TRUE(t.endsWith("/0")) << t.toStdString();
    counts.push_back(t.mid(13).section('/', 0, 0).toInt());
  };
  ticks::single_shot(2000, read_count);
  ticks::single_shot(4000, [&] {
    read_count();
    button(f, "Command1")->click();
  });
  until_job_ended(f);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], counts[0]);
  EXPECT_TRUE(f.Fertig);
  EXPECT_TRUE(f.User_Abbruch);
}

// A job that cannot open a port of a long path: as the job ends, the window shows the port line
// whole (wrapped, or widened for a path), not only after some later event.
TEST_F(DownloadWindow, ThePortLineReadsWholeAsTheJobEnds) {
  const std::string path = "/dev/serial/by-id/usb_Korva_Lodra_Update_Device_0123456789ABCDEF_if00_port0";
  common_ctx().Comport = path;
  Frm_Download& f = start(false);
  until_job_ended(f);
  QLabel* l = f.findChild<QLabel*>("lab_warnung");
  ASSERT_TRUE(l->text().contains(QString::fromStdString(path))) << l->text().toStdString();
  const QRect shown = l->contentsRect();
  const QRect needed =
      QFontMetrics(l->font()).boundingRect(QRect(0, 0, shown.width(), 1 << 20), Qt::TextWordWrap, l->text());
  EXPECT_LE(needed.width(), shown.width());
  EXPECT_LE(needed.height(), shown.height());
  EXPECT_LE(l->geometry().right(), f.width());
}

TEST_F(DownloadWindow, LogButtonShowsTheLogWindowThroughTheContext) {
  Frm_Download& f = window();
  button(f, "cmd_log")->click();  // no log window yet: nothing happens
  int shown = 0;
  common_ctx().Show_Log_Window = [&] { ++shown; };
  button(f, "cmd_log")->click();
  EXPECT_EQ(shown, 1);
}

}  // namespace
