#pragma once
// setdesk's transfer jobs window (modeless): writes one CV set of the database into the decoder as
// a decoder CV set, or asks the decoder for its type and CV-set support, through the rail
// transport. Wiederholen repeats the last job; Abbruch and closing abort a running job, and the
// window goes once the job has ended. Labels show the step and the results, the log the details.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/vb.h"
#include "setdesk/db/clsDBConn.h"
#include "setdesk/transfer/isoundload.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace setdesk {

class Frm_Download : public QDialog {
 public:
  explicit Frm_Download(QWidget* parent = nullptr);
  ~Frm_Download() override;

  QLabel* Label1 = nullptr;
  QLabel* lab_decoder = nullptr;
  QLabel* lab_sn = nullptr;
  QLabel* lab_warnung = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* cmd_nochmal = nullptr;
  QPushButton* cmd_log = nullptr;
  QPushButton* cmd_ok = nullptr;
  QPushButton* cmd_Abbruch = nullptr;

  void Start_Download_CVSet(Long set_id);
  void Start_Get_Decoderinfo();

  bool Job_Aktiv() const { return job_aktiv_; }
  Long Akt_SetID() const { return akt_set_id_; }
  // CVs the last set job's transport refused.
  int Refused_CVs() const { return refused_; }

  void cmd_nochmal_Click();
  void cmd_Abbruch_Click();
  void cmd_ok_Click();

  // The CV-set rules of the connected decoder's class.
  static bool CV_In_Set_Allowed(const CVWert_Rec& rec, Long klasse);
  static void Map_Set_CV(CVWert_Rec& rec, Long klasse);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Clear_Decoder_Info();
  void Show_Decoder_Info();
  bool Connect_Decoder();
  bool Connect_Transport();
  void Close_Transport();
  void Job_End();
  // Marks a job running under its caption, runs its steps and ends it on every road.
  void Run_Job(const char* caption, const std::function<void()>& steps);
  void Write_CVSet(Long set_id);
  void Get_CVSet_Feature();
  // Why the CV-set query failed when the port went away under it; "" otherwise.
  std::string Feature_Failure() const;
  // Sends one packet of the set; while it is tried again lab_warnung shows its step (shown) and the try.
  bool Send_Step(const std::string& shown, const std::function<bool()>& send);
  void Show_Try(int attempt, int of);
  // A read that got no answer goes out again: lab_warnung shows its try, under the connection's own
  // try while the transport connects; once the read has ended it shows again what it did before.
  void Show_Read_Try(long address, int attempt, int of);
  void End_Read_Tries();
  void Unload();
  void update_repeat();

  std::unique_ptr<ISoundload> transport_;
  std::string connect_failure_;  // why the last connection failed, for the user
  std::string try_step_;         // the packet being sent, as lab_warnung names it
  bool connecting_ = false;      // the transport's Connect runs
  bool read_tried_ = false;      // a read's try is shown
  QString before_read_;          // what lab_warnung showed before it
  Long akt_set_id_ = 0;
  bool job_aktiv_ = false;
  int refused_ = 0;
};

// The program's jobs window, created on first use; null while none is loaded.
Frm_Download& Download_Window();
Frm_Download* Loaded_Download_Window();

}  // namespace setdesk
