/*
 * Reads CVs 1 to 180 from the station over serial into the current project through basa::Link, and
 * programs up to eight CV/value rows into the decoder. Both actions set busy_, which disables the
 * buttons and makes a second click return at once; abort_ is the stop flag the link checks between
 * exchanges. Every close passes through done(), which sets abort_; while busy it only sets
 * close_pending_, and set_busy(false) then posts the reject that closes. The first activation
 * posts the read, and a complete read accepts the dialog.
 */
#include "common/link/windows/frm_Read_CVs_Basa.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/link/basa_link.h"
#include "common/link/port_messages.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/serial_control.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"

namespace {

// Positions are in twips; every caption has the same 255-twip height.
QLabel* caption_label(QWidget* parent, const char* text, int left, int top, int width) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setGeometry(twips::to_px(left), twips::to_px(top), twips::to_px(width), twips::to_px(255));
  return l;
}

// Every box is 1095 by 285 twips; the object name carries the box's index, e.g. "txt_CV_Nr(3)".
QLineEdit* box(QWidget* parent, const QString& name, const QString& text, int left, int top) {
  auto* b = new QLineEdit(text, parent);
  b->setObjectName(name);
  b->setGeometry(twips::to_px(left), twips::to_px(top), twips::to_px(1095), twips::to_px(285));
  return b;
}

// A whole number of digits within lo..hi, else nullopt.
std::optional<long> number_in(const QString& text, long lo, long hi) {
  // Signs, spaces inside and empty text are refused; at most 9 digits keep the value within long
  // even where long is 32 bits. Example: " 0042 " becomes 42.
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
    return std::nullopt;
  const long n = t.toLong();
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::string with_arg(std::string text, const std::string& arg) {
  // Only the first "%1" is replaced; a text without it comes back unchanged.
  if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

}  // namespace

frm_Read_CVs_Basa::frm_Read_CVs_Basa(QWidget* parent)
    : QDialog(parent), MSComm1(std::make_unique<serial::SerialControl>()) {
  setObjectName("frm_Read_CVs_Basa");
  setWindowTitle("Form1");
  caption_label(this, "Basa-Com-Port", 240, 240, 1695);
  txt_com = box(this, "txt_com", "1", 2040, 240);
  caption_label(this, "Decoder-Adresse", 240, 600, 1695);
  txt_Adresse = box(this, "txt_Adresse", "3", 2040, 600);
  caption_label(this, "CV-Nummer", 240, 1080, 1695);
  caption_label(this, "CV-Wert", 2040, 1080, 1335);
  // Default table rows pair numbers[i] with values[i], e.g. row 0 is CV 2 with value 8.
  const int numbers[8] = {2, 14, 56, 58, 51, 53, 54, 55};
  const int values[8] = {8, 128, 73, 255, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // Rows are 360 twips apart: row 0 at 1380, row 7 at 3900.
    const int top = 1380 + 360 * i;
    txt_CV_Nr[i] = box(this, QString("txt_CV_Nr(%1)").arg(i), QString::number(numbers[i]), 240, top);
    txt_CV_Wert[i] = box(this, QString("txt_CV_Wert(%1)").arg(i), QString::number(values[i]), 2040, top);
  }
  caption_label(this, "Status:", 3600, 240, 855);
  for (int i = 0; i < 2; ++i) {
    lab_status[i] = new QLabel(this);
    lab_status[i]->setObjectName(QString("lab_status(%1)").arg(i));
    lab_status[i]->setGeometry(twips::to_px(4560), twips::to_px(240 + 360 * i), twips::to_px(2295), twips::to_px(255));
  }
  lab_unread = new QLabel(this);
  lab_unread->setObjectName("lab_unread");
  lab_unread->setWordWrap(true);
  lab_unread->setGeometry(twips::to_px(3600), twips::to_px(960), twips::to_px(3255), twips::to_px(1695));
  read_cvs = new QPushButton("Read CVs", this);
  read_cvs->setObjectName("read_cvs");
  read_cvs->setGeometry(twips::to_px(3600), twips::to_px(2760), twips::to_px(1575), twips::to_px(495));
  cmd_Prog_CVs = new QPushButton("Prog CVs", this);
  cmd_Prog_CVs->setObjectName("cmd_Prog_CVs");
  cmd_Prog_CVs->setGeometry(twips::to_px(5280), twips::to_px(2760), twips::to_px(1575), twips::to_px(495));
  cmd_end = new QPushButton("Schliessen", this);
  cmd_end->setObjectName("cmd_end");
  cmd_end->setGeometry(twips::to_px(3600), twips::to_px(4200), twips::to_px(3255), twips::to_px(495));
  resize(twips::to_px(7095), twips::to_px(4395 + 480));

  // Only a read with no unread CV closes the window, by accept().
  connect(read_cvs, &QPushButton::clicked, this, ui::guarded([this](bool) {
            if (read_cvs_Click()) accept();
          }));
  connect(cmd_Prog_CVs, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Prog_CVs_Click(); }));
  connect(cmd_end, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_end_Click(); }));
  // Status label 0 holds the overall state, label 1 the CV being written.
  set_status(0, "Bereit");
}

frm_Read_CVs_Basa::~frm_Read_CVs_Basa() = default;

void frm_Read_CVs_Basa::set_status(int i, const std::string& text) {
  lab_status[i]->setText(QString::fromStdString(text));
}

void frm_Read_CVs_Basa::set_busy(bool busy) {
  busy_ = busy;
  read_cvs->setEnabled(!busy);
  cmd_Prog_CVs->setEnabled(!busy);
  // The reject is posted rather than called, so it runs after the current handler returns, when
  // busy_ is false and done() can close.
  if (!busy && close_pending_) {
    close_pending_ = false;
    QTimer::singleShot(0, this, [this] { reject(); });
  }
}

void frm_Read_CVs_Basa::Box_Error(const std::string& box_caption) {
  common_ctx().dialogs().message(with_arg(OwnText("basa_box_invalid"), box_caption), OwnText("title_error"),
                                 ui::MsgIcon::Exclamation);
}

std::string frm_Read_CVs_Basa::Port_Path() {
  const QString text = txt_com->text().trimmed();
  // A leading '/' is taken as a device path as it stands.
  if (text.startsWith('/')) return text.toStdString();
  if (const auto n = number_in(text, 1, 999)) {
    const auto ports = serial::list_ports();
    // The number is 1-based: "2" with three ports gives ports[1].path; "4" with three ports falls
    // through to the error box and "".
    if (static_cast<std::size_t>(*n) <= ports.size()) return ports[static_cast<std::size_t>(*n - 1)].path;
  }
  Box_Error("Basa-Com-Port");
  return {};
}

bool frm_Read_CVs_Basa::OpenPortBasa() {
  // A port that is already open is used as it is, without applying the settings again.
  if (MSComm1->PortOpen()) return true;
  const std::string path = Port_Path();
  if (path.empty()) return false;
  MSComm1->set_CommPort(path);
  MSComm1->set_Settings("38400,N,8,1");
  MSComm1->set_InputLen(0);
  MSComm1->set_DTREnable(false);
  MSComm1->set_RTSEnable(true);
  if (MSComm1->set_PortOpen(true)) return true;
  std::string text;
  for (const auto& line : devlink::port_open_failure_lines(path, MSComm1->LastOpenError()))
    text += (text.empty() ? "" : "\n") + line;
  common_ctx().dialogs().message(text, OwnText("title_error"), ui::MsgIcon::Critical);
  return false;
}

void frm_Read_CVs_Basa::Close_Port() {
  if (!MSComm1->PortOpen()) return;
  // A link without an abort flag, so ReBasa is sent even after an abort.
  basa::Link(*MSComm1, nullptr).SendReBasa();
  MSComm1->set_PortOpen(false);
}

bool frm_Read_CVs_Basa::read_cvs_Click() {
  if (busy_) return false;
  set_busy(true);
  // abort_ can still be true from an earlier done(), so it is cleared before the loop.
  abort_ = false;
  unread_.clear();
  lab_unread->clear();
  set_status(0, "Arbeite");
  bool ok = OpenPortBasa();
  if (ok) {
    basa::Link link(*MSComm1, &abort_);
    Long cv = 1;
    // An abort or a closed port ends the loop early; cv then holds the first CV not tried.
    for (; cv <= 180 && !abort_ && MSComm1->PortOpen(); ++cv) {
      // 256 lies outside the byte range and marks the CV as not read.
      Integer value = 256;
      bool any_byte = false;
      // Up to ten attempts per CV; any_byte records whether any attempt received something.
      for (int attempt = 0; attempt < 10 && value == 256 && !abort_ && MSComm1->PortOpen(); ++attempt) {
        bool received = false;
        value = link.ReadCvBasa(cv, &received);
        any_byte = any_byte || received;
      }
      if (value == 256) {
        unread_.push_back(cv);
        // Not a byte for CV 1: no station answers on this port.
        if (cv == 1 && !any_byte) {
          // CV 1 is already listed as unread, so the fill below starts at 2.
          ++cv;
          break;
        }
        continue;
      }
      // Only read values change the project; an unread CV keeps its project value.
      Akt_Project().set_CV(cv, static_cast<Byte>(value));
    }
    // After an early stop the untried CVs count as unread: stopping before CV 50 lists 50 to 180.
    for (; cv <= 180; ++cv) unread_.push_back(cv);  // not reached
    // When the port did not open, unread_ is empty but ok stays false.
    ok = unread_.empty();
    // The station is sent ReBasa only while the port is still open.
    if (MSComm1->PortOpen()) link.SendReBasa();
  }
  if (ok) {
    set_status(0, "");
  } else {
    set_status(0, "Fehler!");
    std::string list;
    for (Long cv : unread_) list += (list.empty() ? "" : ", ") + std::to_string(cv);
    // The list reads e.g. "3, 7, 12"; with none unread, as after a failed open, the label stays
    // empty.
    if (!list.empty()) lab_unread->setText(QString::fromStdString(with_arg(OwnText("basa_unread"), list)));
  }
  set_busy(false);
  return ok;
}

bool frm_Read_CVs_Basa::cmd_Prog_CVs_Click() {
  if (busy_) return false;
  // Everything is checked before anything is sent: address 0 would reach every decoder.
  const auto address = number_in(txt_Adresse->text(), 1, 127);
  if (!address) {
    Box_Error("Decoder-Adresse");
    return false;
  }
  std::vector<std::pair<long, long>> rows;
  for (int i = 0; i < 8; ++i) {
    // An empty CV number makes a (0, 0) row that is skipped; its value box is not checked.
    if (txt_CV_Nr[i]->text().trimmed().isEmpty()) {
      rows.emplace_back(0, 0);
      continue;
    }
    // CV numbers range from 1 to 65536, values from 0 to 255.
    const auto n = number_in(txt_CV_Nr[i]->text(), 1, 65536);
    if (!n) {
      Box_Error("CV-Nummer " + std::to_string(i + 1));
      return false;
    }
    const auto v = number_in(txt_CV_Wert[i]->text(), 0, 255);
    if (!v) {
      Box_Error("CV-Wert " + std::to_string(i + 1));
      return false;
    }
    rows.emplace_back(*n, *v);
  }
  set_busy(true);
  abort_ = false;
  set_status(0, "Arbeite");
  bool ok = OpenPortBasa();
  if (ok) {
    basa::Link link(*MSComm1, &abort_);
    link.WriteCvBasa(*address, 181, 1);
    for (int i = 0; i < 8 && !abort_; ++i) {
      if (rows[static_cast<std::size_t>(i)].first == 0) continue;
      // Row_Values gives three values per row, written to three consecutive CVs: row i goes to
      // 700+3i through 702+3i, so row 7 fills 721 to 723.
      const auto values = basa::Row_Values(rows[static_cast<std::size_t>(i)].first,
                                           static_cast<Integer>(rows[static_cast<std::size_t>(i)].second));
      for (int j = 0; j < 3 && !abort_; ++j) {
        const Long cv = 700 + 3 * i + j;
        set_status(1, "CV" + std::to_string(cv) + "=" + std::to_string(values[static_cast<std::size_t>(j)]));
        link.WriteCvBasa(*address, cv, values[static_cast<std::size_t>(j)]);
      }
    }
    set_status(1, "CV8=8");
    // The result depends on no abort and on WriteCvRnBasa(8, 8) returning 0.
    ok = !abort_ && link.WriteCvRnBasa(8, 8) == 0;
    if (MSComm1->PortOpen()) link.SendReBasa();
  }
  set_status(0, ok ? "Bereit" : "Fehler!");
  // The button keeps this colour until the next programming run.
  cmd_Prog_CVs->setStyleSheet(ok ? "background-color: rgb(0, 255, 0);" : "background-color: rgb(255, 0, 0);");
  set_status(1, "");
  set_busy(false);
  return ok;
}

void frm_Read_CVs_Basa::cmd_end_Click() { reject(); }

void frm_Read_CVs_Basa::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // Only the first activation, and only with Read_On_Activate set, starts a read.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && !activated_ && Read_On_Activate) {
    activated_ = true;
    // After the activation has been handled: the read runs its own waits.
    QTimer::singleShot(0, this, ui::guarded([this] {
                         if (read_cvs_Click()) accept();
                       }));
  }
}

void frm_Read_CVs_Basa::done(int result) {
  // accept, reject and cmd_end all end here; abort_ is set first so a running loop stops at its
  // next check.
  abort_ = true;
  if (busy_) {
    // The running action stops at its next exchange; the window goes then.
    close_pending_ = true;
    return;
  }
  // The port is closed, with ReBasa sent, before the dialog finishes.
  Close_Port();
  QDialog::done(result);
}
