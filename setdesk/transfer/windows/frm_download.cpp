#include "setdesk/transfer/windows/frm_download.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "common/link/log_list.h"
#include "common/link/port_messages.h"
#include "common/link/transfer_bar.h"
#include "common/platform/dialogs.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/transfer/cls_tq_schiene_soundload.h"
#include "setdesk/windows/sd_controls.h"

namespace setdesk {

namespace {

constexpr int kTextConnected = 167;

const char* download_truth(bool b) { return b ? "True" : "False"; }

void download_log(const std::string& line) { devlink::link_log().add(line); }

// Support text of the feature codes 1..6.
const char* feature_text(Long code) {
  switch (code) {
    case 1: return "CV-Sets unterstützt (62 CVs max.)";
    case 2: return "CV-Sets unterstützt (94 CVs max.)";
    case 3: return "CV-Sets unterstützt (126 CVs max.)";
    case 4: return "CV-Sets unterstützt (84 CVs max.)";
    case 5: return "CV-Sets unterstützt (169 CVs max.)";
    case 6: return "CV-Sets unterstützt (255 CVs max.)";
    default: return nullptr;
  }
}

// What the user reads when a step of the set was not acknowledged: the step, the port, what failed
// there and what to do.
std::string unacknowledged_text(ISoundload::Command_Failure why, const std::string& step) {
  const std::string& port = ctx().Comport;
  switch (why) {
    case ISoundload::Command_Failure::Port_Lost:
      return devlink::link_message("link_port_lost", {port}) + " " + OwnText("setdesk_plug_in_again");
    case ISoundload::Command_Failure::No_Answer: return devlink::link_message("setdesk_set_no_answer", {step, port});
    case ISoundload::Command_Failure::Refused: return devlink::link_message("setdesk_set_refused", {step, port});
    case ISoundload::Command_Failure::None: break;
  }
  return {};
}

constexpr const char* kNoSets = "CV-Sets vom Decoder nicht unterstützt";

// A decoder without CV sets leaves the query unanswered, and so does a device on a port that is not
// the update device's: the port, both causes and where the port is chosen.
std::string no_sets_where() {
  return devlink::link_message("setdesk_no_sets_at_port", {ctx().Comport}) + " " + OwnText("setdesk_port_in_settings");
}

}  // namespace

Frm_Download::Frm_Download(QWidget* parent) : QDialog(parent) {
  setObjectName("Frm_Download");
  setWindowTitle("Daten aus Decoder holen");
  setModal(false);
  Label1 = sd::make<QLabel>(this, "Label1", {240, 240, 5520, 300}, "Daten werden aus Decoder geladen");
  lab_decoder = sd::make<QLabel>(this, "lab_decoder", {240, 660, 5520, 300});
  lab_sn = sd::make<QLabel>(this, "lab_sn", {240, 1020, 5520, 300});
  // Room for a failure's port, cause and way out over several lines.
  lab_warnung = sd::make<QLabel>(this, "lab_warnung", {240, 1380, 5520, 1200});
  lab_warnung->setWordWrap(true);
  lab_warnung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ProgressBar1 = sd::make<QProgressBar>(this, "ProgressBar1", {240, 2700, 5520, 300});
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  cmd_nochmal = sd::make<QPushButton>(this, "cmd_nochmal", {240, 3180, 1260, 420}, "Wiederholen");
  cmd_log = sd::make<QPushButton>(this, "cmd_log", {1660, 3180, 1260, 420}, "Log");
  cmd_ok = sd::make<QPushButton>(this, "cmd_ok", {3080, 3180, 1260, 420}, "OK");
  cmd_Abbruch = sd::make<QPushButton>(this, "cmd_Abbruch", {4500, 3180, 1260, 420}, "Abbruch");
  setFixedSize(twips::to_px(6000), twips::to_px(3840));

  connect(cmd_nochmal, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_nochmal_Click(); }));
  connect(cmd_log, &QPushButton::clicked, this, [](bool) {
    if (ctx().Show_Log_Window) ui::run_guarded([] { ctx().Show_Log_Window(); });
  });
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(cmd_Abbruch, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Abbruch_Click(); }));
}

Frm_Download::~Frm_Download() {
  if (transport_) transport_->Disconnect();
  if (auto* c = dynamic_cast<SetdeskContext*>(&common_ctx()); c && c->download_window == this) {
    c->download_window = nullptr;
    c->Download_Gestartet = false;
  }
}

// ---- jobs ----

void Frm_Download::Start_Download_CVSet(Long set_id) {
  if (job_aktiv_) return;
  if (set_id > 0) akt_set_id_ = set_id;
  if (akt_set_id_ == 0) return;
  auto& c = ctx();
  // A value the decoder cannot take is named before anything is sent.
  if (const std::string refusal = c.DBConn.Range_Refusal(akt_set_id_); !refusal.empty()) {
    c.Job_Art = 3;
    update_repeat();
    Clear_Decoder_Info();
    Label1->setText("CV-Sets nicht geladen!");
    c.dialogs().message(refusal, "Achtung", ui::MsgIcon::Exclamation);
    return;
  }
  c.Job_Art = 3;
  Run_Job("CV-Set schreiben", [this] {
    if (!Connect_Decoder()) return;
    try {
      Write_CVSet(akt_set_id_);
    } catch (...) {
      Label1->setText("CV-Sets nicht geladen!");  // the set could not be read to its end
      throw;
    }
  });
}

void Frm_Download::Start_Get_Decoderinfo() {
  if (job_aktiv_) return;
  ctx().Job_Art = 2;
  Run_Job("Decoder-Infos abfragen", [this] {
    if (!Connect_Decoder()) return;
    Get_CVSet_Feature();
    if (const std::string why = Feature_Failure(); !why.empty()) lab_warnung->setText(QString::fromStdString(why));
    else if (ctx().CVSet_Feature == 0)
      lab_warnung->setText(QString::fromStdString(std::string(kNoSets) + "\n" + no_sets_where()));
    transport_->GetVerSer();
    Show_Decoder_Info();
  });
}

void Frm_Download::Run_Job(const char* caption, const std::function<void()>& steps) {
  auto& c = ctx();
  c.Download_Gestartet = true;
  job_aktiv_ = true;
  update_repeat();
  setWindowTitle(caption);
  // The job's mark ends with the job, however it ended: a failed connection, a refusal, an
  // abort, a lost port or an error of the database.
  auto end = [this] {
    Close_Transport();
    ctx().Download_Gestartet = false;
    Job_End();
  };
  try {
    Clear_Decoder_Info();
    steps();
  } catch (...) {
    end();
    throw;
  }
  end();
}

void Frm_Download::Clear_Decoder_Info() {
  auto& c = ctx();
  ProgressBar1->setValue(0);
  lab_warnung->clear();
  lab_decoder->clear();
  lab_sn->clear();
  c.CVSet_Feature = 0;
  c.CVSet_Klasse = 0;
  c.Dec_Startbyte = 0;
  c.Dec_Name.clear();
  c.Dec_Serial[0] = 0;
  c.Dec_Version[0] = 0;
  c.Dec_Version_Read = false;
  c.Dec_Serial_Read = false;
  c.Max_CV = 0;
}

bool Frm_Download::Connect_Decoder() {
  if (Connect_Transport()) {
    Label1->setText(QString::fromStdString(Txt(kTextConnected)));
    lab_warnung->clear();
    Show_Decoder_Info();
    return true;
  }
  Label1->setText("Verbindung fehlgeschlagen");
  // On screen, not only in the log: the port tried, what failed there and where to act.
  lab_warnung->setText(QString::fromStdString(connect_failure_));
  return false;
}

bool Frm_Download::Connect_Transport() {
  lab_warnung->clear();
  connect_failure_.clear();
  auto rail = std::make_unique<cls_TQ_Schiene_Soundload>();
  // A device that left its update mode takes several tries: the user sees each of them.
  rail->on_try = [this](int attempt, int of) {
    if (attempt > 1)
      lab_warnung->setText(QString::fromStdString(
          devlink::link_message("setdesk_connect_try", {std::to_string(attempt), std::to_string(of)})));
  };
  // A set packet that got no answer is tried again: the user sees which one and how often.
  rail->on_retry = [this](int attempt, int of) { Show_Try(attempt, of); };
  // So does a read, which waits about half a second a try: a silent decoder never leaves the window
  // standing still.
  rail->on_read_retry = [this](long address, int attempt, int of) { Show_Read_Try(address, attempt, of); };
  rail->on_read_end = [this] { End_Read_Tries(); };
  transport_ = std::move(rail);
  Label1->setText("Verbindung wird hergestellt (Schiene)");
  ctx().Transfer_Abbruch = false;
  ProgressBar1->setValue(0);
  cmd_Abbruch->setEnabled(true);
  cmd_ok->setEnabled(false);
  connecting_ = true;
  const bool connected = transport_->Connect(this);
  connecting_ = false;
  if (connected) return true;
  connect_failure_ = transport_->Connect_Failure();
  transport_->Disconnect();
  transport_.reset();
  return false;
}

void Frm_Download::Show_Decoder_Info() {
  const auto& c = ctx();
  // Only what came from the decoder is shown: a model without its type id, or a version or serial
  // number whose reads failed, would be made up of zeros.
  if (c.Dec_Name.empty()) {
    lab_decoder->clear();
    lab_sn->clear();
    return;
  }
  std::string name = c.Dec_Name;
  if (c.Dec_Version_Read && c.Dec_Version[0] > 0)
    name += " Version " + std::to_string(c.Dec_Version[0]) + "." + std::to_string(c.Dec_Version[1]);
  lab_decoder->setText(QString::fromStdString(name + " gefunden"));
  if (c.Dec_Serial_Read && c.Dec_Startbyte == c.Dec_Serial[0])
    lab_sn->setText(QString::fromStdString("Seriennummer = " + std::to_string(c.Dec_Serial[0]) + ":" +
                                           std::to_string(c.Dec_Serial[1]) + ":" + std::to_string(c.Dec_Serial[2]) +
                                           ":" + std::to_string(c.Dec_Serial[3])));
  else
    lab_sn->clear();
}

void Frm_Download::Get_CVSet_Feature() {
  auto& c = ctx();
  const Integer code = transport_->CVSetFeature();
  c.CVSet_Feature = code >= 8 ? 0 : code;
  if (const char* text = feature_text(c.CVSet_Feature)) lab_warnung->setText(QString::fromUtf8(text));
  if (c.CVSet_Feature >= 1 && c.CVSet_Feature <= 3) c.CVSet_Klasse = 1;
  else if (c.CVSet_Feature >= 4 && c.CVSet_Feature <= 6) c.CVSet_Klasse = 2;
  else if (c.CVSet_Feature == 7) c.CVSet_Klasse = 3;
}

std::string Frm_Download::Feature_Failure() const {
  // A decoder without CV sets leaves the query unanswered, so only a port that went away is a
  // failure here; it says nothing of the decoder's sets.
  if (transport_->Last_Command_Failure() != ISoundload::Command_Failure::Port_Lost) return {};
  return unacknowledged_text(ISoundload::Command_Failure::Port_Lost, {});
}

bool Frm_Download::CV_In_Set_Allowed(const CVWert_Rec& rec, Long klasse) {
  if (rec.CVPageHi > 0 || rec.CVPageLo > 3) return false;
  const Integer n = rec.CVNr;
  if (n < 1 || n > 1024 || rec.CVWert < 0 || rec.CVWert > 255) return false;
  if (klasse == 1) {
    if (n == 26 || (n >= 98 && n <= 104) || (n >= 201 && n <= 249)) return false;
    if (n == 309 || n == 349 || n == 394 || (n >= 351 && n <= 353) || n == 355 || (n >= 430 && n <= 477) ||
        (n >= 508 && n <= 512))
      return true;
    return n <= 256;
  }
  return !(n == 7 || n == 8 || n == 65 || (n >= 250 && n <= 253));
}

void Frm_Download::Map_Set_CV(CVWert_Rec& rec, Long klasse) {
  if (klasse == 2 || klasse == 3) return;
  if (rec.CVPageHi != 0 || rec.CVPageLo > 3) return;
  Integer& n = rec.CVNr;
  if (n == 97) n = 104;
  else if (n == 309) n = 102;
  else if (n == 349) n = 101;
  else if (n == 394) n = 103;
  else if (n >= 351 && n <= 353) n = static_cast<Integer>(n - 254);
  else if (n == 355) n = 100;
  else if (n >= 430 && n <= 477) n = static_cast<Integer>(n - 229);
  else if (n >= 508 && n <= 512) n = static_cast<Integer>(n - 259);
}

void Frm_Download::Write_CVSet(Long set_id) {
  auto& c = ctx();
  refused_ = 0;
  Get_CVSet_Feature();
  if (const std::string why = Feature_Failure(); !why.empty()) {
    Label1->setText("CV-Sets nicht geladen!");
    download_log(why);
    lab_warnung->setText(QString::fromStdString(why));
    return;
  }
  if (c.CVSet_Feature == 0) {
    Label1->setText(kNoSets);
    const std::string where = no_sets_where();
    download_log(where);
    lab_warnung->setText(QString::fromStdString(where));
    transport_->GetVerSer();
    Show_Decoder_Info();
    return;
  }
  std::string why;  // the first step the decoder did not take, and why
  auto note = [&](bool ok, const std::string& step) {
    if (!ok && why.empty()) why = unacknowledged_text(transport_->Last_Command_Failure(), step);
  };
  // No answer at all means the device or the decoder is gone: what is left of the set is not sent,
  // the end least of all, so a decoder that comes back takes no incomplete set.
  auto gone = [&] {
    const ISoundload::Command_Failure f = transport_->Last_Command_Failure();
    return f == ISoundload::Command_Failure::No_Answer || f == ISoundload::Command_Failure::Port_Lost;
  };
  const bool started = Send_Step(OwnText("setdesk_try_start"), [&] { return transport_->CVSetStart(); });
  download_log(std::string("Set-CV Start ") + download_truth(started));
  note(started, OwnText("setdesk_step_start"));
  bool stopped = !started && gone();

  if (!stopped) {
    const Long count = c.DBConn.DB_Open_CVList(set_id);
    for (Long n = 1; n <= count && !c.Transfer_Abbruch; ++n) {
      CVWert_Rec rec = c.DBConn.DB_Next_CV();
      download_log("Read CV " + std::to_string(rec.CVNr));
      if (CV_In_Set_Allowed(rec, c.CVSet_Klasse)) {
        const std::string step = "CV " + std::to_string(rec.CVNr);  // as the set's CV list shows it
        Map_Set_CV(rec, c.CVSet_Klasse);
        download_log("Write CV " + std::to_string(rec.CVNr));
        const bool ok = Send_Step(step, [&] { return transport_->CVSetCV(rec.CVNr, rec.CVWert); });
        download_log(std::string("Write Set-CV ") + download_truth(ok));
        note(ok, step);
        if (!ok && gone()) {
          stopped = true;
          break;
        }
        if (!ok) ++refused_;
      }
      // After a CV that did not arrive the bar stays where the set stopped: the set is not loaded.
      // The full bar waits for the decoder's end answer.
      if (refused_ == 0)
        ProgressBar1->setValue(static_cast<int>(devlink::bar_while_running(static_cast<long long>(n) * 100 / count)));
      if (rec.IsLast) break;
    }
    c.DBConn.DB_Close_CVList();
  }

  // A set the user stopped is not ended either: the decoder keeps the set it had.
  bool ended = false;
  if (!stopped && !c.Transfer_Abbruch) {
    ended = Send_Step(OwnText("setdesk_try_end"), [&] { return transport_->CVSetEnd(); });
    download_log(std::string("Set-CV End ") + download_truth(ended));
    note(ended, OwnText("setdesk_step_end"));
  }
  // The decoder's end answer alone does not prove the set arrived: every packet must have been taken.
  const bool loaded = started && ended && refused_ == 0 && !c.Transfer_Abbruch;
  if (refused_ > 0) download_log("Set-CVs nicht angenommen: " + std::to_string(refused_));
  if (loaded) ProgressBar1->setValue(100);
  Label1->setText(loaded ? "CV-Set geladen!" : "CV-Sets nicht geladen!");
  if (!loaded && !c.Transfer_Abbruch && !why.empty()) {
    download_log(why);
    lab_warnung->setText(QString::fromStdString(why));
  }
}

bool Frm_Download::Send_Step(const std::string& shown, const std::function<bool()>& send) {
  try_step_ = shown;
  const QString before = lab_warnung->text();
  const bool ok = send();
  try_step_.clear();
  // The tries were shown while the packet stood still; once it is done the label is as before (a
  // failure is named when the set ends).
  lab_warnung->setText(before);
  return ok;
}

void Frm_Download::Show_Try(int attempt, int of) {
  const std::string line = devlink::no_answer_try_line(try_step_, attempt, of);
  lab_warnung->setText(QString::fromStdString(line));
  download_log(line);
}

void Frm_Download::Show_Read_Try(long address, int attempt, int of) {
  if (!read_tried_) {
    read_tried_ = true;
    before_read_ = lab_warnung->text();
  }
  const std::string line = devlink::no_answer_try_line(devlink::read_try_subject(address), attempt, of);
  const QString shown = QString::fromStdString(line);
  lab_warnung->setText(connecting_ && !before_read_.isEmpty() ? before_read_ + "\n" + shown : shown);
  download_log(line);
}

void Frm_Download::End_Read_Tries() {
  if (!read_tried_) return;
  read_tried_ = false;
  lab_warnung->setText(before_read_);
}

void Frm_Download::Close_Transport() {
  if (transport_) transport_->Disconnect();
  transport_.reset();
}

void Frm_Download::Job_End() {
  cmd_Abbruch->setEnabled(false);
  cmd_ok->setEnabled(true);
  job_aktiv_ = false;
  update_repeat();
  if (ctx().Transfer_Abbruch) Unload();
}

void Frm_Download::update_repeat() { cmd_nochmal->setEnabled(!job_aktiv_); }

// ---- buttons and unloading ----

void Frm_Download::cmd_nochmal_Click() {
  if (job_aktiv_) return;
  const Long art = ctx().Job_Art;
  if (art == 2) Start_Get_Decoderinfo();
  else if (art == 3) Start_Download_CVSet(0);
}

void Frm_Download::cmd_Abbruch_Click() {
  ctx().Transfer_Abbruch = true;
  Unload();
}

void Frm_Download::cmd_ok_Click() {
  ctx().Transfer_Abbruch = true;
  Unload();
}

void Frm_Download::Unload() { close(); }

void Frm_Download::reject() { close(); }

void Frm_Download::closeEvent(QCloseEvent* e) {
  auto& c = ctx();
  c.Transfer_Abbruch = true;
  if (job_aktiv_) {
    e->ignore();
    return;
  }
  c.Download_Gestartet = false;
  e->accept();
  hide();
  deleteLater();
  if (c.download_window == this) c.download_window = nullptr;
}

Frm_Download& Download_Window() {
  auto& c = ctx();
  if (!c.download_window) c.download_window = new Frm_Download(nullptr);
  return *c.download_window;
}

Frm_Download* Loaded_Download_Window() { return ctx().download_window; }

}  // namespace setdesk
