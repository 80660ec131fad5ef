#pragma once
// The jobs of the CV read and write window: connect (at most twice), identify the decoder, then
// read all CVs into the project, write all CVs into the decoder, only identify, or read CV 8 in an
// endless test loop; finally end the session. What the window shows is kept here as texts, so the
// jobs run the same with or without the window.
//
// How a caller runs a job (the device menu does this with the window):
//   1. set Upload, Nur_Typ_Fragen and Test_CV_Read for the job (none set: read all CVs;
//      precedence Test_CV_Read, Nur_Typ_Fragen, Upload);
//   2. clear Download_Gestartet (and Fertig, to wait for the close);
//   3. show the window modeless; its activation runs the job;
//   4. pump messages until Fertig; then User_Abbruch is false only after a completed job, and an
//      identification has set Startbyte, Decoder_Variante, Max_CV and Decoderfamilie.
// While Job_Aktiv is set the window refuses to close (a close only requests the abort).

#include <array>
#include <memory>
#include <string>

#include "common/link/cv_project.h"
#include "common/link/cv_transfer.h"

namespace devlink {

// The project CV a decoder CV of a 256-CV decoder is read into (0: not stored).
Long Read_Map_256(Long decoder_cv);
// The decoder CV a project CV is written to on a 256-CV decoder (0: not written).
Long Write_Map_256(Long project_cv);

// The warning shown after reading a 256-CV decoder.
inline constexpr const char* kWarning256 = "Achtung: CV355 und CV509-512 können nicht ausgelesen werden!";

class CvDownload : public CvTransfer {
 public:
  CvDownload() = default;
  ~CvDownload() override = default;

  // ---- the caller's interface ----
  bool Upload = false;              // job: write all CVs of the project into the decoder
  bool Nur_Typ_Fragen = false;      // job: only identify the decoder
  bool Test_CV_Read = false;        // job: endless test read of CV 8
  bool Download_Gestartet = false;  // a job has started for this showing of the window
  bool User_Abbruch = false;        // the job did not succeed
  bool Fertig = false;              // the window has closed
  // The last job could not connect (the port did not open, or nothing answered on it) and was
  // not cancelled: the stored port may be the wrong one.
  bool Connection_Failed = false;
  // Abbruch_Anf (the abort request) is the transport's.

  // ---- job state ----
  bool Job_Aktiv = false;  // a job runs; the window refuses to close meanwhile
  bool Fehler = false;     // a CV read or write of the transfer failed
  long CVs_Taken = 0;      // CVs the last read took into the project
  bool Read_Stopped = false;  // the user stopped the last read before its end
  std::array<Integer, 4> Seriennummer{};  // CV 250 to CV 253

  // The project the transfers work on; the program's current project when unset.
  std::shared_ptr<CvProject> Project;

  // ---- what the window shows ----
  std::string Caption = "Daten aus Decoder holen";
  std::string Label1;       // status line
  std::string lab_decoder;  // the decoder found
  std::string lab_sn;       // serial number, later the progress text
  std::string lab_warnung;  // warnings and test counters
  Integer ProgressBar1 = 0;  // 0 to 100
  bool Command1_Enabled = true;
  bool Command2_Enabled = true;

  // The job runner (the window's activation); does nothing while Download_Gestartet or
  // Job_Aktiv is set.
  void Run_Job();
  void Test_Read_Loop();
  void Read_All_CVs();
  void Write_All_CVs();

  // The buttons: cancel ("Abbruch") and OK.
  void Command1_Click();
  void Command2_Click();

 protected:
  // The shown texts changed.
  virtual void view_changed() {}
  // Each try that got no answer shows, so a wait on a silent decoder never stands still.
  void write_repeated(Long address, int attempt, int of) override;
  void read_repeated(Long address, int attempt, int of) override;
  void repeats_ended() override;
  // The job asks the window to close (after an abort).
  virtual void unload() {}

 private:
  void identify_and_run();
  CvProject& project();
  // Selects the page of an indexed CV through CV 31 and CV 32; false when a page write failed.
  bool select_page(Integer page_hi, Integer page_lo, Integer& cv31, Integer& cv32);
  // Back to the plain page; after a failure the job's end message stays on screen meanwhile, with a
  // last line under it while the page goes back.
  void restore_pages();
  void show_progress(Long n, Long of);
  // The bar at percent p of the transfer: short of full until the transfer ended well, when
  // finish_bar shows where it came.
  void set_bar(Integer p);
  void finish_bar();
  // What got no answer goes out again as try `attempt` of `of`; the warning the tries cover comes
  // back when the read or write has ended.
  void show_try(const std::string& subject, int attempt, int of);
  // The job failed: the status line and the warning say so at once, before any clean-up.
  void show_failure(const std::string& warning);
  // The read stopped early: why (the CV that got no answer at silent, if any) and what the project
  // took over.
  void show_read_stop(Long silent, long taken);
  // The port went away under a job the user did not stop, and what the window then says.
  bool port_gone() const;
  std::string port_lost_text() const;
  // Why a read ended at CV cv (its number): the lost port, or that the CV got no answer, where
  // the port is chosen.
  std::string no_answer_text(Long cv) const;
  // The identification ends at CV cv, which got no answer: the job failed.
  void identification_failed(Long cv);
  // A write failed for good: names the CV that got no answer (or the lost port), where the port is
  // chosen, and how many CVs were written.
  void write_failed(Long cv, long written);

  bool try_shown_ = false;
  std::string before_try_;     // the warning the tries cover
  bool putting_back_ = false;  // the page goes back after a failure
  Integer bar_reached_ = 0;     // where the transfer brought the bar

  std::shared_ptr<CvProject> current_;
};

}  // namespace devlink
