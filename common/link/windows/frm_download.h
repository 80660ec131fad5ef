#pragma once
// The CV read and write window. It identifies the decoder on the update device and reads all
// CVs into the project, writes all CVs into the decoder, or runs the endless test read.
//
// Interface for the device menu (all public members of devlink::CvDownload):
//   frm.Upload = ...; frm.Nur_Typ_Fragen = ...; frm.Test_CV_Read = ...;   // the job
//   frm.Download_Gestartet = false; frm.Fertig = false;
//   frm.show(); frm.activateWindow(); // modeless; the activation starts the job (a window that
//                                     // is already shown starts it when activated again)
//   ticks::wait_until([&] { return frm.Fertig; }, ...);
//   frm.User_Abbruch                  // false only after a completed job
// Job_Aktiv tells whether a job runs; the window refuses to close while it is set (a close then
// only requests the abort). The window is kept after closing (hidden), so its results stay
// readable; the program holds the one instance.

#include <QWidget>

#include "common/link/cv_download.h"

class QLabel;
class QProgressBar;
class QPushButton;

class Frm_Download : public QWidget, public devlink::CvDownload {
  Q_OBJECT
 public:
  // owner: the main window, whose icon the window takes and over which it is centred.
  explicit Frm_Download(QWidget* owner = nullptr);
  ~Frm_Download() override;

  QLabel* Label1 = nullptr;
  QLabel* lab_decoder = nullptr;
  QLabel* lab_sn = nullptr;
  QLabel* lab_warnung = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Command1 = nullptr;  // "Abbruch"
  QPushButton* Command2 = nullptr;  // "OK"
  QPushButton* cmd_log = nullptr;   // "Log"

 public slots:
  // The window's activation: runs the job unless one has started for this showing.
  void Form_Activate();
  void cmd_log_Click();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void view_changed() override;
  void unload() override;

 private:
  void queue_activation();
  // Grows the window until every label shows its text whole.
  void Fit_Texts();

  QWidget* owner_ = nullptr;
  bool activation_queued_ = false;
};
