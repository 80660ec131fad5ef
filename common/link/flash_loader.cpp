#include "common/link/flash_loader.h"

#include <cmath>
#include <stdexcept>

#include "common/cv/mod_decodertypen.h"
#include "common/link/byte_spacing.h"
#include "common/link/port_messages.h"
#include "common/platform/context.h"
#include "common/platform/maker.h"
#include "common/platform/number_format.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/ui/text_table.h"

namespace devlink {

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

std::string loader_num(long long v) { return std::to_string(v); }

CommonContext& C() { return common_ctx(); }

}  // namespace

FlashLoader::FlashLoader(std::shared_ptr<LoadProject> project)
    : detail::FlashLinkHolder(&Display.List1),
      MSComm1(link_.MSComm1),
      RxBuffer(link_.RxBuffer),
      Empfangen(link_.Empfangen),
      Timeout(link_.Timeout),
      Ticks(link_.Ticks),
      project_(std::move(project)) {
  link_.set_abort_flag(&Abbruch_Anforderung);
  Tim_Speed.on_timeout = [this] { Tim_Speed_Timer(); };
  Tim_Speed.set_interval(1000);
  Tim_Clr_Status.on_timeout = [this] { Tim_Clr_Status_Timer(); };
  Tim_Clr_Status.set_interval(100);
}

FlashLoader::~FlashLoader() {
  Tim_Speed.stop();
  Tim_Clr_Status.stop();
  link_.close_port();
}

LoadProject& FlashLoader::project() {
  if (!project_) project_ = std::make_shared<AktProject_Load>();
  return *project_;
}

// ---------------------------------------------------------------- the run

void FlashLoader::Prepare_Sound_Load(const std::string& package, bool susi) {
  RTU_File = package;
  Write_RTU = false;
  Flash_RTU = true;
  Abbruch_Anforderung = false;
  Write_via_SUSI = susi;
  Verify_Flash = false;
  Start_Anforderung = true;
}

bool FlashLoader::Form_Activate() {
  if (Flash_Gestartet || !Start_Anforderung) return false;
  Start_Anforderung = false;
  Reload = false;
  C().Load_Flashtyp = project().Flashtyp();
  Run_Sound_Load();
  return true;
}

void FlashLoader::Run_Sound_Load() {
  Run_Begin();
  try {
    Long result = 0;
    bool report = true;
    if (Write_RTU) {
      // A run without a link: nothing is sent.
      C().Decodertyp_Flag = true;
      C().Max_CV = 1024;
    } else {
      report = Run_Connect();
      if (report) {
        Run_Check_Family();
        report = Run_Transfer(result);
      }
    }
    if (report) Run_Report(result);
  } catch (...) {
    Run_End();
    throw;
  }
  Run_End();
}

void FlashLoader::Run_Begin() {
  Flash_Gestartet = true;
  Port_Lost = false;
  Run_Failed = true;  // until a report says otherwise
  inhibit_ = std::make_unique<platform::Inhibit_Sleep>("Sound wird in den Decoder geladen");
  Display.set_cmd_ende(Txt(95), kRed);
  Display.set_Lab_FS("0");
  Display.set_lab_3(" /  0");
  Display.clear_list();
  if (Write_via_SUSI) C().CRC_Mode = 1;
}

bool FlashLoader::Run_Connect() {
  Connect_Decoder();
  ticks::do_events();
  if (!Link_Established) {
    // Every run that ends without a link says so in its caption.
    Display.set_caption("Abort");
    return false;
  }
  if (Abbruch_Anforderung) {
    if (C().Decoderfamilie == 3) End_SUSI_Session(2);
    return false;
  }
  return true;
}

void FlashLoader::Run_Check_Family() {
  if (Flash_RTU) return;
  RTU_File = C().Temp_Project_Path;
  const Long found = Decoder_Flash_Type(C().Decoderfamilie, C().Decoder_Variante);
  const Long typ = C().Load_Flashtyp;
  if (((found == 1 || found == 2) && typ == 3) || (found == 3 && (typ == 1 || typ == 2))) Take_Decoder_Family();
}

bool FlashLoader::Run_Transfer(Long& result) {
  result = 0;
  if (!MSComm1.PortOpen()) return false;
  if (Abbruch_Anforderung) {
    Display.add("Abbruch");
    return false;
  }
  if (!nur_cv && C().Decodertyp_Flag) result = Load_Flash_Image();
  if (!Verify_Flash && (nur_cv || (result == 0 && !Type_Code_Low))) {
    // A failed or stopped CV pass fails the run, so it is reported and the SUSI session closed as
    // such.
    if (Program_EEPROM() != 0) result = 2;
  }
  if (C().Decoderfamilie == 3) End_SUSI_Session(result == 0 && !nur_cv ? 0 : 2);
  return true;
}

void FlashLoader::Run_Report(Long result) {
  wait(20);
  // A run the user stopped is not done, whatever step the stop reached.
  Run_Failed = result != 0 || Abbruch_Anforderung;
  if (Run_Failed) {
    Display.add("Abbruch");
    Display.set_caption("Abort");
  } else {
    Display.add("Fertig");
    Display.set_caption("Ready");
  }
  Display.select_last();
}

void FlashLoader::Run_End() {
  Package.Close();
  Tim_Speed.stop();
  Tim_Clr_Status.stop();
  if (!Write_RTU) verbindung_beenden();
  Flash_Gestartet = false;
  inhibit_.reset();
  // A run that did not do its job says so here too, not only in its caption.
  Display.set_Lab_FS(Run_Failed ? "Abbruch" : "Fertig");
  Display.set_lab_3("(R=Reload)");
  if (!Abbruch_Anforderung) {
    Display.set_cmd_ende(Txt(94), Run_Failed ? kRed : kGreen);
  } else {
    Unload_Self();
  }
}

// ---------------------------------------------------------------- link set-up

void FlashLoader::Connect_Decoder() {
  Display.set_caption("Connect");
  Fail_Count = 0;
  Type_Code_Low = false;
  if (Write_via_SUSI) {
    Connect_SUSI();
  } else if (project().Flashtyp() == 3) {
    Display.clear_list();
    Display.add(Txt(381));
    Link_Established = false;
  } else {
    Connect_Schiene();
  }
}

bool FlashLoader::Open_Port() {
  if (!MSComm1.PortOpen()) {
    if (!link_.open_port(C().Comport, kSettings)) {
      Display.add(Txt(164));
      Display.add(port_open_failure_lines(C().Comport, MSComm1.LastOpenError()));
      return false;
    }
  }
  MSComm1.set_InputLen(0);
  return true;
}

void FlashLoader::Connect_SUSI() {
  Link_Established = false;
  Display.clear_list();
  if (!Open_Port()) return;
  try {
    wait(50);
    link_.send_command(kCmdSusi);
    wait(50);
    std::string reply = link_.read_all_text();
    link_.set_phase(Phase::Susi);
    if (!reply_ok(reply, ReplyRule::Contains)) {
      Display.add("Lodra " + Txt(165));
      Display.add(port_answer_lines("link_no_device", C().Comport));
      return;
    }
    Display.add("Lodra " + Txt(163));
    wait(50);
    Wake_SUSI();
    wait(1);
    Integer v = 0;
    bool ok = false;
    Read_CV_Retry(8, v, ok);
    if (!ok) {
      // A stop is the user's: it blames neither the decoder nor the port.
      if (Abbruch_Anforderung) return;
      Display.add("Decoder " + Txt(165));
      Display.add(port_answer_lines("link_no_decoder", C().Comport));
      return;
    }
    if (v != NMRA_Manufacturer_ID) {
      Display.add(OwnText("flash_foreign_maker") + " " + loader_num(v));
      Display.add(port_answer_lines("link_no_decoder", C().Comport));
      return;
    }
    Link_Established = true;
    // Only a type, and a version, that came are taken over and shown: without the type the link
    // ends; a version that did not come is left out (a lost port ends the link).
    Integer t = 0;
    Read_CV_Retry(static_cast<Integer>(kDecoderTypeCv), t, ok);
    if (!ok) return Identity_Unanswered(kDecoderTypeCv);
    const std::string name = DecoderTypeInfo(t);
    Type_Code_Low = t >= 1 && t <= 127;
    Long silent = 0;
    for (const auto& [cv, into] : {std::pair{7, &Decoder_Version}, std::pair{65, &Decoder_Subversion}}) {
      Read_CV_Retry(static_cast<Integer>(cv), *into, ok);
      if (!ok && !silent) silent = cv;
    }
    Display.add(name + (silent ? "" : " Version " + loader_num(Decoder_Version) + "." + loader_num(Decoder_Subversion)) +
                " " + Txt(163));
    if (silent && port_lost()) return Identity_Unanswered(silent);
  } catch (const std::exception& e) {
    Link_Established = false;
    Display.add(e.what());
  }
}

bool FlashLoader::Wake_SUSI() {
  for (int i = 0; i < kWakeTries; ++i) {
    if (i > 0) {
      if (Abbruch_Anforderung) return false;
      // Each call waits a second for its answer: a missing decoder shows from the second on.
      Display.add(no_answer_try_line(link_message("susi_wake_up"), i + 1, kWakeTries));
    }
    if (SUSI_Ping()) return true;
  }
  return false;
}

bool FlashLoader::SUSI_Ping() {
  link_.set_phase(Phase::SusiRead);
  link_.clear_input();
  Tx_Frame = susi_ping_frame(C().CRC_Mode);
  link_.clear_input();
  send(Tx_Frame);
  wait(2);
  bool timed_out = false;
  std::vector<std::uint8_t> answer = collect_answer(5, timed_out);
  return !timed_out && susi_ping_ok(answer);
}

std::vector<std::uint8_t> FlashLoader::collect_answer(std::size_t n, bool& timed_out) {
  std::vector<std::uint8_t> got;
  Ticks = 10;
  Timeout = false;
  auto end = ticks::wait_until(
      [&] {
        while (MSComm1.InBufferCount() > 0) {
          std::vector<std::uint8_t> portion = MSComm1.InputBytes();
          if (portion.empty()) break;
          RxBuffer = portion;
          got.insert(got.end(), portion.begin(), portion.end());
        }
        return got.size() >= n;
      },
      10, &Abbruch_Anforderung, 100);
  timed_out = end != ticks::WaitEnd::Condition;
  if (end == ticks::WaitEnd::Timeout) {
    Ticks = 0;
    Timeout = true;
  }
  return got;
}

void FlashLoader::Read_CV_Retry(Integer cv, Integer& value, bool& ok) {
  value = 0;
  ok = false;
  for (int i = 0; i < kReadTries; ++i) {
    // A SUSI read waits a second for its answer: each repeat shows, so a silent decoder never leaves
    // the list standing still.
    if (i > 0) Display.add(no_answer_try_line(read_try_subject(cv - 1), i + 1, kReadTries));
    Integer v = Read_EE(cv - 1);
    if (v != 256) {
      value = v;
      ok = true;
      return;
    }
    if (Abbruch_Anforderung) return;
  }
}

void FlashLoader::Connect_Schiene() {
  Link_Established = false;
  Display.clear_list();
  if (!Open_Port()) return;
  try {
    wait(50);
    int attempt = 1;
    if (link_.update_mode_handshake(50, ReplyRule::Contains)) C().Lodra_Aktiv = true;
    if (C().Lodra_Aktiv) {
      Display.add("Lodra/Palo3 gefunden");
      wait(20);
    }
    link_.set_phase(Phase::Rail);

    // Byte spacing: calibrate the busy count against the pause target.
    ByteSpacing& spacing = default_spacing();
    auto send_byte = [this](std::uint8_t b) {
      if (b == 0xEF) Tx_Frame = {b};
      link_.send_drained(b);
    };
    Calibration cal = calibrate(send_byte, spacing, C().Pausenzeit, 100000, 0xEF, 0xBF,
                                [] { ticks::do_events(); });
    Counter = cal.counter;

    for (;;) {
      if (Abbruch_Anforderung) return;
      Display.add("Verbindungsversuch " + loader_num(attempt));
      wait(1);
      Line_Signal_On();
      spacing.spin_ms(5);
      send_preamble(send_byte, spacing, Counter, C().Preamble_Bits, {0xBF, 0xEF, 0xEF});
      wait(10);
      ticks::do_events();
      link_.clear_input();
      Integer v = Read_EE(7);
      if (v == NMRA_Manufacturer_ID) {
        Display.add("Verbindung hergestellt");
        Link_Established = true;
        // Only a type, and a version, that came are taken over and shown.
        const Integer type = Read_EE(30000);
        if (type == 256) return Identity_Unanswered(kDecoderTypeCv);
        C().Startbyte = type;
        C().Decoder_Variante = 0;
        C().Decodertyp_Flag = false;
        const std::string name = DecoderTypeInfo(C().Startbyte);
        Protocol_Version = Read_EE(30001);
        if (Protocol_Version == 256) Protocol_Version = 0;
        // The check mode follows the version read here, whatever an earlier job left.
        C().CRC_Mode = Protocol_Version > 0 ? 1 : 0;
        Decoder_Version = Read_EE(6);
        // A version that did not come is left out; a lost port ends the link.
        const bool version_came = Decoder_Version != 256;
        Display.add(name + (version_came ? " Version " + loader_num(Decoder_Version) : std::string()) + " gefunden");
        if (!version_came && port_lost()) return Identity_Unanswered(7);
        return;
      }
      Line_Signal_Off();
      // A stop is the user's: it blames neither the decoder nor the port.
      if (Abbruch_Anforderung) return;
      ++attempt;
      if (attempt == 7) {
        Display.add("Abbruch");
        Display.add("Kontrollieren Sie ob CV144=0 und Analogbetrieb aus");
        Display.add(Txt(381));
        // Which port was tried, and whether the device there answered at all.
        Display.add(port_answer_lines(C().Lodra_Aktiv ? "link_no_decoder" : "link_no_decoder_rails", C().Comport));
        link_.close_port();
        return;
      }
      wait(attempt * 20);
    }
  } catch (const std::exception& e) {
    Link_Established = false;
    Display.add(e.what());
  }
}

void FlashLoader::Identity_Unanswered(Long cv) {
  if (Abbruch_Anforderung) return;
  Link_Established = false;
  if (!port_lost()) Display.add(cv_no_answer_lines(answer_cv_name(cv), C().Comport));
}

void FlashLoader::Take_Decoder_Family() {
  C().Load_Flashtyp = Decoder_Flash_Type(C().Decoderfamilie, C().Decoder_Variante);
}

void FlashLoader::verbindung_beenden() {
  try {
    Line_Signal_Off();
    ticks::do_events();
    link_.close_port();
  } catch (const std::exception&) {
  }
}

// ---------------------------------------------------------------- image

bool FlashLoader::Check_Package_For_Load() {
  if (Package.Image_Fits() && Package.CV_List_Fits()) return true;
  Display.add(OwnText("flash_package_damaged"));
  Package.Close();
  return false;
}

Long FlashLoader::Load_Flash_Image() {
  if (!Package.Open(RTU_File)) {
    Display.add("Fehler beim Öffnen der Datei");
    return 2;
  }
  if (!Package.Header_Ok()) {
    Check_Package_For_Load();
    return 2;
  }
  if (Package.Klasse_Low == 2 && C().Decoderfamilie != 3) {
    Display.add("16Bit Projekt kann nicht in TQ-Decoder geladen werden!");
    return 7;
  }
  Image_Start = Package.Flash_Start + 1;
  Image_Len = Package.Flash_Len;
  if (!Check_Package_For_Load()) return 2;
  if (!Verify_Flash) Display.add("Flash löschen");
  Display.set_progress_range(Display.Progress_Min, 100);
  Display.set_progress(0);
  ticks::do_events();
  Flash_Pages = (Image_Len + kPageSize - 1) / kPageSize;
  Display.set_Lab_FS("0");
  Display.set_lab_3(" /  " + loader_num(Flash_Pages / 4) + " kB");
  File_Pos = Image_Start;
  Display.set_caption("Clear Flash");

  if (!Verify_Flash) {
    MSComm1.set_InputLen(1);
    Timeout = false;
    Empfangen = false;
    if (Write_via_SUSI) Erase_Flash_SUSI();
    else Erase_Flash_Schiene();
    Erase_Counter = 0;
    Tim_Clr_Status.start(100);
    // The erase takes up to 10 s on the rails, 100 s over SUSI; its answer ends the wait.
    link_.Wait_Answer(Write_via_SUSI ? 100 : 10, 1000);
    Tim_Clr_Status.stop();
    if (Write_via_SUSI && !(Empfangen && !RxBuffer.empty() && RxBuffer[0] == kSusiAck)) {
      // A refused erase was answered, so it names no port; one that nothing answered says where and
      // why, as an unanswered page does.
      if (Empfangen) Display.add(OwnText("flash_erase_refused"));
      else if (!Abbruch_Anforderung && !port_lost()) Display.add(port_answer_lines("link_load_no_answer", C().Comport));
      Package.Close();
      return 2;
    }
  }

  Display.add("Flash programmieren");
  // A one-page image still gets a bar that can show "full".
  Display.set_progress_range(0, Flash_Pages - 1 > 0 ? Flash_Pages - 1 : 1);
  Display.set_progress(0);
  Flash_Abort = false;
  Flash_Unanswered = false;
  Last_Answered_Page = 0;
  Long result = Program_Flash_Pages();
  if (Flash_Abort) {
    Display.add("Timeout bei Block " + loader_num(Last_Answered_Page));
    // Where and why nothing answers, as the CV pass says it; a decoder that refused a page did answer.
    if (Flash_Unanswered) Display.add(port_answer_lines("link_load_no_answer", C().Comport));
    result = 2;
  }
  Package.Close();
  return result;
}

void FlashLoader::Erase_Flash_Schiene() {
  Tx_Frame = rail_erase_frame();
  send(Tx_Frame);
}

void FlashLoader::Erase_Flash_SUSI() {
  link_.set_phase(Phase::SusiWrite);
  link_.clear_input();
  Tx_Frame = susi_erase_frame(C().CRC_Mode);
  send(Tx_Frame);
}

Long FlashLoader::Program_Flash_Pages() {
  if (Write_via_SUSI) return Program_Pages_SUSI();
  return Verify_Flash ? Verify_Flash_Pages() : Program_Pages_Schiene();
}

bool FlashLoader::page_exchange(const Frame& f, long ticks) {
  Tx_Frame = f;
  Empfangen = false;
  send(Tx_Frame);
  link_.Wait_Answer(ticks);
  return Empfangen;
}

void FlashLoader::Page_Progress() {
  Display.set_Lab_FS(loader_num(Akt_Page * kPageSize / 1024));
  long max = Display.Progress_Max;
  if (Last_Page <= 0) {
    // A single page: nothing to divide, the image is complete once it was sent.
    Display.set_progress(max);
    Display.set_caption("Flash 100%");
    return;
  }
  long value = max > 0 ? static_cast<long>((static_cast<long long>(max) * Akt_Page / Last_Page) % max) : 0;
  Display.set_progress(value);
  Display.set_caption("Flash " + loader_num(static_cast<long long>(Akt_Page) * 100 / Last_Page) + "%");
}

Long FlashLoader::Program_Pages_Schiene() { return Page_Pass(false); }

Long FlashLoader::Program_Pages_SUSI() {
  Long result = Page_Pass(true);
  if (result == 0 && !Flash_Abort) Display.set_progress(Display.Progress_Max);
  return result;
}

// One page pass on the rails or over SUSI. A page that is not accepted, or not answered (160 ms on
// the rails, 4 s over SUSI), is sent again; from the 17th round in a row without progress each
// round is logged, and at r = 7, 15 and 22 the pass steps back one page (on the rails after the
// resynchronisation frame). It gives up when the page number has not risen for more than 30
// rounds (60 at page 0), or when it has not gone beyond its furthest page for as long, which ends
// a page that always fails while its predecessor is accepted. Flash_Unanswered tells whether the
// rounds since the pass last went beyond its furthest page had unanswered ones and no refused one.
Long FlashLoader::Page_Pass(bool susi) {
  Last_Page = Flash_Pages - 1;
  Fail_Count = 0;
  Akt_Page = 0;
  Pages_Done = 0;
  Pages_Per_Second = 0;
  Long previous = 0;
  Long highest = 0;
  Integer r = 0;
  long stalled = 0;
  long unanswered = 0;  // rounds since the furthest page was reached: unanswered ones,
  bool refused = false;  // and whether the decoder refused a page in them
  Tim_Speed.start(1000);
  const std::vector<std::uint8_t>& file = Package.Bytes();
  auto log_round = [&](const char* what) {
    if (r > 15)
      Display.add(std::string(what) + " - Paket wird wiederholt (Block " + loader_num(Akt_Page) + " / Retry " + loader_num(r) + ")");
  };
  auto step_back = [&] { return r == 7 || r == 15 || r == 22; };
  do {
    std::vector<std::uint8_t> data = image_page(file, Image_Start - 1, Image_Len, Akt_Page);
    Frame f = susi ? susi_page_frame(Akt_Page, data, C().CRC_Mode) : rail_page_frame(Akt_Page, data, C().CRC_Mode);
    bool answered = page_exchange(f, susi ? 400 : 16);
    if (Abbruch_Anforderung) {
      Tim_Speed.stop();
      return 1;
    }
    if (!answered && port_lost()) {
      Tim_Speed.stop();
      return 2;
    }
    if (answered) {
      Last_Answered_Page = Akt_Page;
      bufferinbin();
      bool accepted = susi ? RxBuffer.empty() == false && RxBuffer[0] == kSusiAck
                           : !Bit_Flags[0] && Bit_Flags[3] && !Bit_Flags[6];
      if (accepted) {
        ++Pages_Done;
        ++Pages_Per_Second;
        ++Akt_Page;
      } else {
        refused = true;
        log_round("CRC-Fehler");
        if (step_back()) {
          if (!susi) {
            send(resync_frame());
            wait(3);
          }
          --Akt_Page;
        }
      }
    } else {
      ++Fail_Count;
      ++unanswered;
      // A SUSI round waits 4 s, a rail round at page 0 more than a second: the user sees from the
      // first why nothing moves.
      Display.add(link_message("link_no_answer_try", {loader_num(r + 1), loader_num((Akt_Page == 0 ? kStallRoundsPage0 : kStallRounds) + 1)}));
      if (Akt_Page == 0) wait(100);
      log_round("Timeout");
      if (step_back()) --Akt_Page;
      if (!susi && Akt_Page >= 1 && r >= 1) {
        send(resync_frame());
        wait(3);
      }
    }
    if (Akt_Page < 0) Akt_Page = 0;
    Page_Progress();
    const int limit = Akt_Page == 0 ? kStallRoundsPage0 : kStallRounds;
    r = Akt_Page > previous ? 0 : static_cast<Integer>(r + 1);
    if (Akt_Page > highest) {
      highest = Akt_Page;
      stalled = 0;
      unanswered = 0;
      refused = false;
    } else {
      ++stalled;
    }
    if (r > limit || stalled > limit) {
      if (Ignore_Timeout && !answered) {
        Display.add(OwnText("flash_timeout_resumed") + " " + loader_num(Akt_Page));
        r = 0;
        stalled = 0;
        unanswered = 0;
        refused = false;
        highest = Akt_Page;
        previous = Akt_Page;
        continue;
      }
      Flash_Abort = true;
      Flash_Unanswered = unanswered > 0 && !refused;
      break;
    }
    previous = Akt_Page;
  } while (Akt_Page <= Last_Page);
  Tim_Speed.stop();
  return 0;
}

Long FlashLoader::Verify_Flash_Pages() {
  bool ok = true;
  for (Long p = 0; p <= Flash_Pages - 1; ++p) {
    if (Abbruch_Anforderung) return 1;
    if (!Verify_Page(static_cast<Integer>(p / 256), static_cast<Integer>(p % 256), Image_Start + 256 * p)) {
      // A page whose read-back the user cut short is neither good nor bad: the pass was stopped.
      if (Abbruch_Anforderung) return 1;
      ok = false;
    }
    Akt_Page = p;
    Display.set_Lab_FS(loader_num(static_cast<long long>(p) * 256 / 1024));
  }
  Display.add(ok ? "Flash Ok" : "Flash Falsch");
  return 0;
}

bool FlashLoader::Verify_Page(Integer hi, Integer lo, Long file_pos) {
  Long page = hi * 256L + lo;
  // The page's bytes from its file position (1-based), filled with 0xFF beyond the image.
  Long in_image = file_pos - Image_Start;
  std::vector<std::uint8_t> data(kPageSize, 0xFF);
  const std::vector<std::uint8_t>& file = Package.Bytes();
  for (long i = 0; i < kPageSize; ++i) {
    long pos = file_pos - 1 + i;
    if (in_image + i >= Image_Len || pos < 0 || pos >= static_cast<long>(file.size())) break;
    data[i] = file[pos];
  }
  Frame f = rail_verify_frame(page, data, C().CRC_Mode);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (page_exchange(f, 16)) {
      bufferinbin();
      if (!Bit_Flags[0] && Bit_Flags[3] && !Bit_Flags[6]) return true;
      Display.add("Verify Error (" + loader_num(page) + ")");
    } else if (Abbruch_Anforderung) {
      return false;
    } else {
      Display.add("Verify Timeout (" + loader_num(page) + ")");
    }
  }
  return false;
}

// ---------------------------------------------------------------- CVs

bool FlashLoader::Write_CV(Long address, Integer value) {
  if (address == 6 || address == 7) return true;
  return Write_via_SUSI ? Write_CV_SUSI(address, value) : Write_CV_Schiene(address, value);
}

bool FlashLoader::Write_CV_SUSI(Long address, Integer value) {
  link_.set_phase(Phase::SusiWrite);
  link_.clear_input();
  if (Fail_Count > 10) wait(2);
  Tx_Frame = susi_write_frame(address, static_cast<Byte>(value & 0xFF), C().CRC_Mode);
  for (int i = 0; i < kWriteTries; ++i) {
    // Each try waits a second for its answer: the repeats show.
    if (i > 0) Display.add(no_answer_try_line("CV " + answer_cv_name(address + 1), i + 1, kWriteTries));
    if (!send(Tx_Frame) && port_lost()) break;
    Wait_For_Answer();
    if (Empfangen && !RxBuffer.empty() && RxBuffer[0] == kSusiAck) return true;
    ++Fail_Count;
    if (Abbruch_Anforderung || port_lost()) break;  // the waits no longer wait: stop sending
  }
  return false;
}

bool FlashLoader::Write_CV_Schiene(Long address, Integer value) {
  // Still sent twice; a write counts once the decoder acknowledged it, as the CV window's does.
  Frame f = rail_write_frame(address, static_cast<Byte>(value & 0xFF), C().CRC_Mode);
  bool acknowledged = false;
  for (int i = 0; i < kWriteTries; ++i) {
    link_.clear_input();
    Tx_Frame = f;
    if (!send(Tx_Frame) && port_lost()) return false;
    Wait_For_Answer();
    if (Empfangen && !RxBuffer.empty() && RxBuffer[0] == kRailAck) acknowledged = true;
    if (acknowledged && i >= 1) return true;
    if (Abbruch_Anforderung || port_lost()) return false;
  }
  return false;
}

Integer FlashLoader::Read_EE(Long address) {
  return Write_via_SUSI ? Read_EE_SUSI(address) : Read_EE_Schiene(address);
}

Integer FlashLoader::Read_EE_SUSI(Long address) {
  link_.clear_input();
  link_.set_phase(Phase::SusiRead);
  Tx_Frame = susi_read_frame(address, C().CRC_Mode);
  link_.clear_input();
  send(Tx_Frame);
  wait(2);
  bool timed_out = false;
  std::vector<std::uint8_t> answer = collect_answer(3, timed_out);
  if (timed_out) return 256;
  return static_cast<Integer>(susi_read_value(answer, C().CRC_Mode));
}

Integer FlashLoader::Read_EE_Schiene_Once(Long address) {
  BitReadOptions opt;
  opt.bit_wait_ticks = 10;
  opt.bit_line.clear();
  opt.log_timeout = false;
  opt.log_named_reads = false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    Reading r = link_.read_rail_bits(address, opt);
    if (!r.timed_out) return static_cast<Integer>(r.value);
    link_.clear_rail_read();
    wait(1);
  }
  return 256;
}

Integer FlashLoader::Read_EE_Schiene(Long address) {
  link_.clear_input();
  Integer value = Read_EE_Schiene_Once(address);
  if (value == 256) return 256;
  // Two reads in a row must agree; after the first read at most five further reads.
  for (int further = 0; further < 5; ++further) {
    Integer next = Read_EE_Schiene_Once(address);
    if (next == 256) return 256;
    if (next == value) return value;
    value = next;
  }
  return 256;
}

Integer FlashLoader::Program_EEPROM() {
  if (Flash_RTU) {
    if (!Package.Is_Open() && !Package.Open(RTU_File)) {
      Display.add("Fehler beim Öffnen der Datei");
      return 2;
    }
    if (!Check_Package_For_Load()) return 2;
  }
  Integer max_cv = static_cast<Integer>(C().Max_CV);
  Display.add("EEPROM programmieren");
  Display.set_progress(0);
  Display.set_progress_range(0, max_cv);
  Display.set_lab_3(" / " + loader_num(max_cv));
  wait(20);

  // 0: written; 1: the user stopped the run (a write it cut short was not taken); 2: failed, the
  // CV and how many were written before it named.
  long written = 0;
  auto write = [&](Long address, Integer value) -> Integer {
    if (Write_CV(address, value)) {
      if (address != 6 && address != 7) ++written;
      return 0;
    }
    if (Abbruch_Anforderung) return 1;
    if (port_lost()) Display.add(with_cvs_written({}, written));
    else Display.add(cv_write_no_answer_lines(answer_cv_name(address + 1), C().Comport, written));
    return 2;
  };
  // A stopped pass is not done: the bar and Lab_FS stay at the CV where it stopped.
  Integer status = 0;
  if (Flash_RTU) {
    for (long i = 0; i < Package.CV_Anzahl; ++i) {
      LoadPackage::CvEntry e = Package.CV_Entry(i);
      if (e.Address != 6) {
        if ((status = write(e.Address, e.Value)) != 0) break;
      }
      if (Display.Progress_Max >= i) Display.set_progress(i);
      Display.set_Lab_FS(loader_num(i));
      Display.set_caption("Eeprom " + loader_num(static_cast<long long>(i) * 100 / 1024) + "%");
      if (Abbruch_Anforderung) {
        status = 1;
        break;
      }
    }
    if (status == 0) Display.set_Lab_FS(loader_num(max_cv));
  } else {
    project().Walk_CVs([&](const ProjectCv& cv) {
      if (cv.Num > 1024) return true;
      if ((status = write(cv.Num - 1, cv.Wert)) != 0) return false;
      if (Display.Progress_Max >= cv.Num) Display.set_progress(cv.Num);
      Display.set_Lab_FS(cv.NumStr);
      if (Abbruch_Anforderung) status = 1;
      return status == 0;
    });
    if (status == 0 && Display.Progress_Max >= max_cv) Display.set_progress(max_cv);
  }
  Package.Close();
  return status;
}

// ---------------------------------------------------------------- transport

bool FlashLoader::send(const Frame& f) { return link_.send(f); }

bool FlashLoader::port_lost() {
  if (Port_Lost) return true;
  const std::string lost = port_lost_line(MSComm1);
  if (lost.empty()) return false;
  Port_Lost = true;
  Display.add(lost);
  return true;
}

void FlashLoader::wait(long n) { link_.wait(static_cast<Integer>(n)); }

void FlashLoader::Wait_For_Answer() { link_.Wait_Answer(Write_via_SUSI ? 100 : 10); }

void FlashLoader::bufferinbin() {
  std::uint8_t b = RxBuffer.empty() ? 0 : RxBuffer[0];
  for (int k = 0; k < 8; ++k) Bit_Flags[k] = (b >> k) & 1;
}

void FlashLoader::Line_Signal_On() { link_.Line_Signal_On(); }
void FlashLoader::Line_Signal_Off() { link_.Line_Signal_Off(); }

void FlashLoader::MSComm1_OnComm() { link_.MSComm1_OnComm(); }

void FlashLoader::End_SUSI_Session(Long code) {
  Fail_Count = 0;
  if (Write_via_SUSI) Send_SUSI_End(code);
}

void FlashLoader::Send_SUSI_End(Long code) {
  if (!Write_via_SUSI) return;
  if (code == 2 && C().Decoderfamilie == 3 &&
      (Decoder_Version < 4 || (Decoder_Version == 4 && Decoder_Subversion < 229)))
    return;  // older TR decoders do not know the closing code 2
  Tx_Frame = susi_end_frame(code, C().CRC_Mode);
  send(Tx_Frame);
  Wait_For_Answer();
}

std::string FlashLoader::Speed_Text(Long n) {
  if (n >= 40) return loader_num(static_cast<long long>(n) * 256 / 1024) + " kB/s";
  // n / 4 kB to one place, a half going to the even digit (n x 2.5 is exact).
  double tenths = std::nearbyint(n * 2.5);
  return numfmt::local_decimal(tenths / 10.0) + " kB/s";
}

std::string FlashLoader::Rest_Text(Long n, Long pages_left) {
  if (n == 0) return "---";
  long long secs = static_cast<long long>(std::floor(static_cast<double>(pages_left) / n));
  if (secs >= 60) return loader_num(static_cast<long long>(std::floor(secs / 60.0))) + " min";
  return loader_num(secs) + " s";
}

void FlashLoader::Tim_Speed_Timer() {
  Display.set_lab_speed(Speed_Text(Pages_Per_Second));
  Display.set_lab_restzeit(Rest_Text(Pages_Per_Second, Flash_Pages - Akt_Page));
  Pages_Per_Second = 0;
}

void FlashLoader::Tim_Clr_Status_Timer() {
  ++Erase_Counter;
  long max = Display.Progress_Max;
  Display.set_progress(max > 0 ? Erase_Counter % max : 0);
}

}  // namespace devlink
