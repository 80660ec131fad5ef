#pragma once
// The load of a sound package into a decoder through the update device, on the rails or over
// SUSI: link set-up, flash erase, 256-byte pages with retries, step-back and resynchronisation,
// optional read-back, the CV pass, the end of a SUSI session, and the report in the log list and
// the caption. Plain C++ over the link layer; the loading window (frm_flash) shows its display
// and forwards its events.
//
// The run is split into steps that can be called one by one, so that a window that adds steps of
// its own (building the package, asking about the decoder line) runs them in between:
//
//   Run_Begin();                          // flags, captions, sleep inhibitor, check-byte mode
//   if (Run_Connect()) {                  // link set-up; false: no link (or an abort)
//     Run_Check_Family();                 // the project's CVs: line of the decoder found
//     Long result;
//     if (Run_Transfer(result))           // image, CVs, end of the SUSI session
//       Run_Report(result);               // "Fertig" / "Abbruch"
//   }
//   Run_End();                            // files, port, flags, button; unloads after an abort
//
// Run_Sound_Load() runs exactly this (with Write_RTU it skips the link and the transfer).
//
// Every wait lets the event loop run, so the window's button, the timers and the serial receive
// handling are served inside a run; they only set flags and fill the answer buffer. Every wait
// ends at once while Abbruch_Anforderung is set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/link/flash_display.h"
#include "common/link/flash_frames.h"
#include "common/link/flash_package.h"
#include "common/link/load_project.h"
#include "common/link/tick_link.h"
#include "common/platform/ticks.h"
#include "common/platform/vb.h"

namespace platform { class Inhibit_Sleep; }

namespace devlink {

namespace detail {
// Holds the link so that it is built before the members that name its parts.
struct FlashLinkHolder {
  explicit FlashLinkHolder(LogList* log) : link_(Wording::loading_window(), log) {}
  TickLink link_;
};
}  // namespace detail

class FlashLoader : private detail::FlashLinkHolder {
 public:
  // project: where a load without a ready-made package takes its CVs and flash type; null = the
  // program's current project.
  explicit FlashLoader(std::shared_ptr<LoadProject> project = nullptr);
  virtual ~FlashLoader();
  FlashLoader(const FlashLoader&) = delete;
  FlashLoader& operator=(const FlashLoader&) = delete;

  static constexpr const char* kSettings = "38400,N,8,2";

  // ---- public members, set by the caller before it shows the window ----
  bool Abbruch_Anforderung = false;  // stop: every wait returns at once while it is set
  bool Flash_RTU = false;            // load RTU_File and take the CVs from its CV list
  std::string RTU_File;              // the package to load
  bool nur_cv = false;               // only the CVs, no image
  bool Write_RTU = false;            // run without a link
  bool Write_via_SUSI = false;       // over SUSI instead of the rails
  bool Verify_Flash = false;         // read the pages back instead of programming them
  bool Flash_Gestartet = false;      // a run is in progress (set and cleared by the run)
  bool Start_Anforderung = false;    // start a run at the next activation
  bool Reload = false;               // the run was started by the key R (cleared by an activation)
  // A page pass that gives up after time-outs starts again at its page (with fresh counters and
  // one log line) until the image is in or the user stops the run.
  bool Ignore_Timeout = false;

  // Sets the public members as the device menu's Start_Sound_Load does, in its order: RTU_File,
  // Write_RTU False, Flash_RTU True, Abbruch_Anforderung False, Write_via_SUSI, Verify_Flash False,
  // Start_Anforderung True. The caller checks Flash_Gestartet first and drops the request while a
  // run is in progress.
  void Prepare_Sound_Load(const std::string& package, bool susi);

  // What the window shows.
  FlashDisplay Display;

  // ---- link state ----
  serial::SerialControl& MSComm1;
  std::vector<std::uint8_t>& RxBuffer;  // the latest portion read; element 0 is the answer byte
  bool& Empfangen;                      // the receive handling emptied the input
  bool& Timeout;                        // the tick countdown of a wait ran out
  Integer& Ticks;                       // ticks left of the countdown
  bool Bit_Flags[8] = {};               // bits of RxBuffer(0), set by bufferinbin
  Frame Tx_Frame;                       // the frame last written
  bool Link_Established = false;        // the set-up found a decoder of the maker
  bool Type_Code_Low = false;           // SUSI: the decoder's type number is 1 to 127
  Integer Decoder_Version = 0;          // CV 7
  Integer Decoder_Subversion = 0;       // CV 65 (SUSI)
  Integer Protocol_Version = 0;         // rails: address 30001, a failed read taken as 0
  Long Fail_Count = 0;                  // unanswered pages and unacknowledged SUSI writes
  // The port failed or closed during the run (the device unplugged): the run ends at once.
  bool Port_Lost = false;
  // The last run ended without its job done (no link, refused, failed or aborted).
  bool Run_Failed = false;
  long Counter = 100000;                // calibrated busy count of the rail byte spacing

  // ---- image ----
  LoadPackage Package;      // the open package file
  Long Image_Start = 0;     // 1-based file position of the image
  Long Image_Len = 0;
  Long Flash_Pages = 0;     // 256-byte pages of the image, the last one maybe partial
  Long File_Pos = 0;
  Long Last_Page = 0;       // Flash_Pages - 1
  Long Akt_Page = 0;        // the page being sent (shown by the speed display)
  Long Pages_Done = 0;      // pages accepted in this pass
  Long Pages_Per_Second = 0;  // pages accepted since the last tick of the speed display
  Long Last_Answered_Page = 0;
  bool Flash_Abort = false;  // a page pass gave up
  // The pass gave up on rounds that got no answer, none refused: the decoder or the port is gone.
  bool Flash_Unanswered = false;
  Long Erase_Counter = 0;    // erase animation

  // Limits of a page pass: rounds in which the page number did not rise, and (a page that keeps
  // failing while its predecessor is accepted) rounds since the pass last reached a page beyond
  // every earlier one. Above the first at a page other than 0, or the second at page 0, the pass
  // gives up.
  static constexpr int kStallRounds = 30;
  static constexpr int kStallRoundsPage0 = 60;

  // ---- timers (on the tick clock) ----
  ticks::Timer Tim_Speed;       // 1000 ms during a page pass
  ticks::Timer Tim_Clr_Status;  // 100 ms during the erase wait

  // ---- the run ----
  // Activation: starts a run when none is in progress and Start_Anforderung is set; true when it
  // did. The window calls it from a queued call.
  bool Form_Activate();
  // A program whose loading window adds steps of its own (building the package) replaces the run.
  virtual void Run_Sound_Load();
  void Run_Begin();
  bool Run_Connect();
  void Run_Check_Family();
  bool Run_Transfer(Long& result);
  void Run_Report(Long result);
  void Run_End();

  // ---- link set-up ----
  void Connect_Decoder();
  void Connect_SUSI();
  // Calls the decoder up to kWakeTries times, until it answers; each call after the first shows.
  static constexpr int kWakeTries = 3;
  bool Wake_SUSI();
  bool SUSI_Ping();
  // Reads a CV up to kReadTries times, each repeat shown; ok false when no read succeeded (value
  // then 0).
  static constexpr int kReadTries = 10;
  void Read_CV_Retry(Integer cv, Integer& value, bool& ok);
  void Connect_Schiene();
  // A read that identifies the decoder got no answer at CV cv: no link (unless the user stopped the
  // run), and the list names the CV, the port, both causes and where the port is chosen.
  void Identity_Unanswered(Long cv);
  // This load takes the flash type of the decoder found (Decoder_Flash_Type).
  void Take_Decoder_Family();
  void verbindung_beenden();

  // ---- image ----
  Long Load_Flash_Image();  // 0 loaded, 1 aborted, 2 failed, 7 a 16-bit project for line TQ
  void Erase_Flash_Schiene();
  void Erase_Flash_SUSI();
  Long Program_Flash_Pages();  // 0 the pass ended (Flash_Abort tells whether it gave up), 1 abort
  Long Program_Pages_Schiene();
  Long Program_Pages_SUSI();
  Long Verify_Flash_Pages();
  bool Verify_Page(Integer hi, Integer lo, Long file_pos);

  // ---- CVs ----
  // address = CV number - 1. Each try waits for the acknowledgement; a write that none
  // acknowledges is tried kWriteTries times (a port that is lost ends it at once). Over SUSI each
  // repeat shows.
  static constexpr int kWriteTries = 11;
  bool Write_CV(Long address, Integer value);
  bool Write_CV_SUSI(Long address, Integer value);
  bool Write_CV_Schiene(Long address, Integer value);
  Integer Read_EE(Long address);  // 0..255, or 256 when the read failed
  Integer Read_EE_SUSI(Long address);
  Integer Read_EE_Schiene(Long address);
  // 0 the pass ended, 1 the user stopped it, 2 a CV write failed (or the package is unusable).
  Integer Program_EEPROM();

  // ---- transport ----
  void wait(long n);         // n ticks of 10 ms
  void Wait_For_Answer();    // up to 10 ticks (SUSI 100) for an answer
  void bufferinbin();        // Bit_Flags(k) := bit k of RxBuffer(0)
  void Line_Signal_On();
  void Line_Signal_Off();
  void End_SUSI_Session(Long code);  // Fail_Count := 0, then Send_SUSI_End over SUSI
  void Send_SUSI_End(Long code);
  void Tim_Speed_Timer();
  void Tim_Clr_Status_Timer();
  // The receive handling of MSComm1 (as on its receive event).
  void MSComm1_OnComm();

  // The shown speed and remaining time for n pages in the last second and the pages left.
  static std::string Speed_Text(Long pages_per_second);
  static std::string Rest_Text(Long pages_per_second, Long pages_left);

  devlink::TickLink& link() { return link_; }

 protected:
  // The window unloads itself (after a run that ended on an abort request). Headless: only noted.
  virtual void Unload_Self() { Unloaded = true; }

 public:
  bool Unloaded = false;  // Unload_Self ran (headless)

 private:
  LoadProject& project();
  bool Open_Port();
  bool send(const Frame& f);
  // True (once reported in the list) when the port is gone.
  bool port_lost();
  bool page_exchange(const Frame& f, long ticks);
  std::vector<std::uint8_t> collect_answer(std::size_t n, bool& timed_out);
  Integer Read_EE_Schiene_Once(Long address);
  bool Check_Package_For_Load();
  void Page_Progress();
  Long Page_Pass(bool susi);

  std::shared_ptr<LoadProject> project_;
  std::unique_ptr<platform::Inhibit_Sleep> inhibit_;
};

}  // namespace devlink
