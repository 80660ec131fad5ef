#pragma once
// frm_Read_CVs_Basa: reads CVs 1 to 180 of the decoder on the command station's programming
// track into the current project as soon as it is activated, and closes when all were read. "Prog
// CVs" writes a table of up to eight CV/value pairs into the decoder's CVs 700 to 723 by
// programming on the main (CV 181 := 1 first, a confirmed "RN0808" last; the button turns green or
// red). The port box takes a number (the n-th port of the list) or a device path; the line is
// 38400,N,8,1 with DTR off and RTS on.
//
// A CV is read at most ten times and then stays unchanged; when CV 1 brings no byte at all the
// station is taken as missing and the read stops. "Schliessen" or closing aborts between
// exchanges. After a failure the window stays open with "Fehler!" and the CVs it could not read.
// One action runs at a time: the buttons are disabled meanwhile.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace serial { class SerialControl; }

class frm_Read_CVs_Basa : public QDialog {
  Q_OBJECT
 public:
  explicit frm_Read_CVs_Basa(QWidget* parent = nullptr);
  ~frm_Read_CVs_Basa() override;

  QLineEdit* txt_com = nullptr;
  QLineEdit* txt_Adresse = nullptr;
  QLineEdit* txt_CV_Nr[8] = {};
  QLineEdit* txt_CV_Wert[8] = {};
  QLabel* lab_status[2] = {};
  QLabel* lab_unread = nullptr;
  QPushButton* read_cvs = nullptr;
  QPushButton* cmd_Prog_CVs = nullptr;
  QPushButton* cmd_end = nullptr;

  // The first activation reads the CVs (as the main window's button shows it); false shows the
  // window idle.
  bool Read_On_Activate = true;

  // True when every CV was read (the window then closes itself).
  bool read_cvs_Click();
  // True when the station confirmed the table.
  bool cmd_Prog_CVs_Click();
  void cmd_end_Click();

  // The CVs the last read could not read.
  const std::vector<Long>& Unread() const { return unread_; }
  bool Busy() const { return busy_; }

 protected:
  void changeEvent(QEvent* e) override;
  void done(int result) override;

 private:
  bool OpenPortBasa();
  void Close_Port();
  void set_busy(bool busy);
  void set_status(int i, const std::string& text);
  // The device path the port box names, or "" (with a message) when it names none.
  std::string Port_Path();
  void Box_Error(const std::string& box_caption);

  std::unique_ptr<serial::SerialControl> MSComm1;
  std::vector<Long> unread_;
  bool busy_ = false;
  bool abort_ = false;
  bool activated_ = false;
  bool close_pending_ = false;
};
