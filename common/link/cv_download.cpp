#include "common/link/cv_download.h"

#include <exception>
#include <utility>
#include <vector>

#include "common/cv/mod_decodertypen.h"
#include "common/link/port_messages.h"
#include "common/link/transfer_bar.h"
#include "common/platform/context.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"

namespace devlink {

namespace {

constexpr int kTextConnectionOk = 167;
constexpr int kTextReady = 372;
constexpr int kConnectAttempts = 2;

// CVs that identify the decoder (version, manufacturer, subversion, type and serial number):
// a read never stores them into the project.
bool identity_cv(Long n) { return n == 7 || n == 8 || n == 65 || (n >= 250 && n <= 253); }

std::string num(long long v) { return std::to_string(v); }

bool line_tr() { return common_ctx().Decoderfamilie == 3; }

}  // namespace

Long Read_Map_256(Long d) {
  if (d < 1 || d > 256 || identity_cv(d)) return 0;
  if (d >= 97 && d <= 99) return d + 254;  // 351 to 353
  switch (d) {
    case 101: return 349;
    case 102: return 309;
    case 103: return 394;
    case 104: return 97;
    case 249: return 508;
  }
  if (d >= 201 && d <= 248) return d + 229;  // 430 to 477
  return d;
}

Long Write_Map_256(Long p) {
  switch (p) {
    case 97: return 104;
    case 309: return 102;
    case 349: return 101;
    case 394: return 103;
    case 355: return 100;
    case 31:
    case 32: return p;
  }
  if (p >= 351 && p <= 353) return p - 254;
  if (p >= 430 && p <= 477) return p - 229;
  if (p >= 508 && p <= 512) return p - 259;
  if (p < 1 || p > 256) return 0;
  if (p == 7 || p == 8 || p == 26 || p == 65 || (p >= 98 && p <= 104) || (p >= 201 && p <= 253)) return 0;
  return p;
}

CvProject& CvDownload::project() {
  if (Project) return *Project;
  if (!current_) current_ = Current_Project_CVs();
  return *current_;
}

void CvDownload::Command1_Click() {
  User_Abbruch = true;
  Abbruch_Anf = true;
  unload();
}

void CvDownload::Command2_Click() {
  if (Fehler) User_Abbruch = true;
  Abbruch_Anf = true;
  unload();
}

void CvDownload::Run_Job() {
  // Never a job inside a running one on the same port, even when a caller cleared the flag.
  if (Download_Gestartet || Job_Aktiv) return;
  CommonContext& c = common_ctx();
  current_.reset();
  CVs_Taken = 0;
  Read_Stopped = false;
  log_list().clear();
  Caption = Nur_Typ_Fragen ? "Decoder-Typ abfragen"
            : Upload       ? "Daten werden in Decoder übertragen"
                           : "Daten werden aus Decoder geladen";

  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    lab_warnung.clear();
    // Nothing of the last run stays: a failed run would show its decoder under the failure.
    lab_decoder.clear();
    lab_sn.clear();
    c.CRC_Mode = c.SUSI_Aktiv ? 1 : 0;
    Label1 = c.SUSI_Aktiv ? "Verbindung wird hergestellt (SUSI)" : "Verbindung wird hergestellt (Schiene)";
    Download_Gestartet = true;
    Job_Aktiv = true;
    User_Abbruch = true;
    Abbruch_Anf = false;
    ProgressBar1 = 0;
    Command1_Enabled = true;
    Command2_Enabled = false;
    Verbunden = false;
    Fehler = false;
    view_changed();
    Connect_Decoder();
    if (Verbunden || Abbruch_Anf) break;
  }

  Connection_Failed = !Verbunden && !Abbruch_Anf;
  if (!Verbunden) {
    Label1 = "Verbindung fehlgeschlagen";
    // On screen, not only in the log: the port tried and what failed there, before the session ends.
    if (!Abbruch_Anf) lab_warnung = Connect_Failure;
    c.Decoder_Variante = 0;
    User_Abbruch = true;
    view_changed();
  } else {
    Label1 = Txt(kTextConnectionOk);
    view_changed();
    try {
      identify_and_run();
    } catch (const std::exception& e) {
      // The session still ends properly below; the error is reported as a failed transfer.
      log(e.what());
      Fehler = true;
      User_Abbruch = true;
      Label1 = "Übertragung fehlgeschlagen";
    }
  }

  // End of the session.
  if (MSComm1.PortOpen()) End_SUSI_Session(2);
  Send_Reset();
  Command1_Enabled = false;
  Command2_Enabled = true;
  Job_Aktiv = false;
  view_changed();
  if (Abbruch_Anf) unload();
}

void CvDownload::identify_and_run() {
  CommonContext& c = common_ctx();
  const bool susi = c.SUSI_Aktiv;

  // Only what the decoder gave is shown or taken over. A type that does not come ends the job
  // there and names its CV: without it nothing of the decoder is known.
  Integer type = kReadFailed;
  if (susi) {
    bool ok = false;
    Read_CV_Twice(static_cast<Integer>(kDecoderTypeCv), type, ok);
    if (!ok) type = kReadFailed;
  } else {
    type = Read_EE(30000);
  }
  if (Abbruch_Anf) return;
  if (type == kReadFailed) {
    identification_failed(kDecoderTypeCv);
    return;
  }
  c.Startbyte = type;
  c.Decoder_Variante = 0;
  const std::string model = DecoderTypeInfo(c.Startbyte);

  // Version, subversion and the serial number (whose first part over SUSI is the type). A part
  // that does not come is left out of the labels and the job goes on; a lost port ends it.
  if (susi) Seriennummer[0] = c.Startbyte;
  const std::pair<Long, Integer*> parts[] = {{7, &Decoder_Version},  {65, &Decoder_Subversion},
                                             {250, &Seriennummer[0]}, {251, &Seriennummer[1]},
                                             {252, &Seriennummer[2]}, {253, &Seriennummer[3]}};
  bool version_came = true, serial_came = true;
  for (const auto& [cv, into] : parts) {
    if (susi && cv == kDecoderTypeCv) continue;
    *into = Read_EE(cv - 1);
    if (Abbruch_Anf) return;
    if (*into != kReadFailed) continue;
    if (port_gone()) {
      identification_failed(cv);
      return;
    }
    (cv < 250 ? version_came : serial_came) = false;
  }
  if (susi && Seriennummer[1] == 255 && Seriennummer[2] == 255 && Seriennummer[3] == 255) Seriennummer[0] = 255;

  lab_decoder = model + (version_came ? " Version " + num(Decoder_Version) + "." + num(Decoder_Subversion) : "") +
                " gefunden";
  if (!serial_came)
    lab_sn.clear();
  else if (c.Startbyte == Seriennummer[0])
    lab_sn = "Seriennummer = " + num(Seriennummer[0]) + ":" + num(Seriennummer[1]) + ":" + num(Seriennummer[2]) +
             ":" + num(Seriennummer[3]);
  else
    lab_sn = "keine Seriennummer";
  view_changed();

  if (Test_CV_Read) {
    Test_Read_Loop();
    return;
  }
  if (Nur_Typ_Fragen) {
    if (!Abbruch_Anf) User_Abbruch = false;
    return;
  }
  if (Upload) {
    Label1 = "Daten werden in Decoder übertragen";
    view_changed();
    Write_All_CVs();
  } else {
    Label1 = "Daten werden aus Decoder geladen";
    view_changed();
    Read_All_CVs();
  }
  if (!Abbruch_Anf) {
    if (Fehler) {
      Label1 = "Übertragung fehlgeschlagen";
    } else {
      Label1 = "Übertragung erfolgreich";
      User_Abbruch = false;
    }
  }
  view_changed();
}

void CvDownload::Test_Read_Loop() {
  User_Abbruch = false;
  lab_warnung = "Error-Cnt = 0";
  view_changed();
  Long reads = 0, errors = 0;
  // The cancel button ends the loop; so does a close request, which sets only the abort flag.
  while (!User_Abbruch && !Abbruch_Anf) {
    Integer v = Read_EE(7);
    ++reads;
    if (v != NMRA_Manufacturer_ID) ++errors;
    lab_warnung = "Read/Error = " + num(reads) + "/" + num(errors);
    view_changed();
  }
  User_Abbruch = true;
}

bool CvDownload::port_gone() const { return !Abbruch_Anf && !MSComm1.PortOpen(); }

std::string CvDownload::port_lost_text() const { return port_lost_line(MSComm1); }

std::string CvDownload::no_answer_text(Long cv) const {
  if (port_gone()) return port_lost_text();
  return join_lines(cv_no_answer_lines(answer_cv_name(cv), common_ctx().Comport));
}

void CvDownload::identification_failed(Long cv) {
  Fehler = true;
  User_Abbruch = true;
  show_failure(no_answer_text(cv));
}

void CvDownload::show_failure(const std::string& warning) {
  Label1 = "Übertragung fehlgeschlagen";
  lab_warnung = warning;
  view_changed();
}

void CvDownload::show_progress(Long n, Long of) {
  lab_sn = "CV " + num(n) + "/" + num(of);
  Integer p = vb::CInt(static_cast<double>(n) / common_ctx().Max_CV * 100.0);
  if (p <= 100) set_bar(p);
  view_changed();
}

void CvDownload::set_bar(Integer p) {
  bar_reached_ = p;
  ProgressBar1 = static_cast<Integer>(bar_while_running(p));
}

void CvDownload::finish_bar() {
  if (!Fehler && !Abbruch_Anf) ProgressBar1 = bar_reached_;
}

void CvDownload::write_repeated(Long address, int attempt, int of) {
  show_try("CV " + num(address + 1), attempt, of);
}

void CvDownload::read_repeated(Long address, int attempt, int of) {
  show_try(read_try_subject(address), attempt, of);
}

void CvDownload::show_try(const std::string& subject, int attempt, int of) {
  if (!try_shown_) {
    try_shown_ = true;
    before_try_ = lab_warnung;
  }
  const std::string line = no_answer_try_line(subject, attempt, of);
  lab_warnung = putting_back_ ? before_try_ + " – " + line : line;
  view_changed();
}

void CvDownload::repeats_ended() {
  if (!try_shown_) return;
  try_shown_ = false;
  lab_warnung = before_try_;
  view_changed();
}

void CvDownload::write_failed(Long cv, long written) {
  if (Abbruch_Anf) return;  // the user stopped the job
  show_failure(join_lines(port_gone() ? with_cvs_written({port_lost_text()}, written)
                                      : cv_write_no_answer_lines(answer_cv_name(cv), common_ctx().Comport, written)));
}

bool CvDownload::select_page(Integer page_hi, Integer page_lo, Integer& cv31, Integer& cv32) {
  const std::string bank = "Bank " + num(page_hi) + ":" + num(page_lo);
  if (page_hi != cv31) {
    if (!Write_CV(30, page_hi)) return false;
    cv31 = page_hi;
    lab_sn = bank;
    view_changed();
  }
  if (page_lo != cv32) {
    if (!Write_CV(31, page_lo)) return false;
    cv32 = page_lo;
    lab_sn = bank;
    view_changed();
  }
  return true;
}

void CvDownload::restore_pages() {
  const std::string end = lab_warnung;
  putting_back_ = Fehler && !Abbruch_Anf && MSComm1.PortOpen();
  if (putting_back_) {
    lab_warnung = join_lines({end, link_message("cv_page_put_back")});
    view_changed();
  }
  // The results are only logged by the writes themselves.
  Write_CV(30, 0);
  Write_CV(31, 1);
  if (putting_back_) {
    putting_back_ = false;
    lab_warnung = end;
    view_changed();
  }
}

void CvDownload::show_read_stop(Long silent, long taken) {
  // A read that stopped early leaves a project of two origins: say which, and first why it stopped
  // when the user did not stop it: the port went away, or the CV that got no answer.
  std::vector<std::string> lines;
  if (!Abbruch_Anf && silent) lines.push_back(no_answer_text(silent));
  else if (port_gone()) lines.push_back(port_lost_text());
  lines.push_back(link_message("link_read_partial", {num(taken)}));
  if (common_ctx().Max_CV == 256) lines.push_back(kWarning256);
  if (!Abbruch_Anf) {
    show_failure(join_lines(lines));
    return;
  }
  lab_warnung = join_lines(lines);
  view_changed();
}

void CvDownload::Read_All_CVs() {
  CommonContext& c = common_ctx();
  Timeout = false;
  clear_input();
  CvProject& p = project();

  Integer cv31 = 0, cv32 = 1;
  long taken = 0;  // CVs the project took over from the decoder
  Long silent = 0;  // the CV that got no answer, a page CV 31 or 32 included
  CVs_Taken = 0;
  Read_Stopped = false;
  bar_reached_ = ProgressBar1;
  bool pages_ok = true;
  if (line_tr()) pages_ok = Write_CV(30, 0) && Write_CV(31, 1);
  if (!pages_ok) {
    Fehler = true;
    silent = Write_CV_Failed_At + 1;
  }

  if (pages_ok && c.Max_CV == 256) {
    for (Long i = 1; i <= 256; ++i) {
      Integer v = Read_EE(i - 1);
      if (v == kReadFailed) {
        Fehler = true;
        silent = i;
      } else {
        Long target = Read_Map_256(i);
        try {
          if (target) {
            p.set_CV(target, static_cast<Byte>(v));
            ++taken;
          }
        } catch (const std::exception&) {
        }
        lab_sn = "CV " + num(i) + "/256";
        set_bar(vb::CInt(static_cast<double>(i) / c.Max_CV * 100.0));
        view_changed();
        ticks::do_events();
      }
      if (Abbruch_Anf || Fehler) break;
    }
  } else if (pages_ok) {
    p.Walk([&](CvProject::Entry& e) {
      Long n = e.Num();
      Integer v = kReadFailed;
      if (n <= 1024) {
        show_progress(n, 1024);
        v = Read_EE(n - 1);
      } else {
        if (!select_page(e.PageHi(), e.PageLo(), cv31, cv32)) {
          Fehler = true;
          silent = Write_CV_Failed_At + 1;
          return false;
        }
        v = Read_EE(256 + ((n - 1) & 255));
      }
      if (v != kReadFailed) {
        try {
          if (!identity_cv(n)) {
            p.set_CV(n, static_cast<Byte>(v));
            ++taken;
          }
        } catch (const std::exception&) {
        }
      } else {
        Fehler = true;
        silent = n;
      }
      return !(Abbruch_Anf || Fehler);
    });
  }

  // A read that stopped early says so before the page goes back.
  const bool stopped = Fehler || Abbruch_Anf;
  if (stopped) show_read_stop(silent, taken);
  if (line_tr()) restore_pages();
  CVs_Taken = taken;
  Read_Stopped = Abbruch_Anf;
  // A read that did not come to its end keeps the line it stopped at, and the bar stays short of
  // full: nothing beside the failure says it is done.
  if (!stopped && Abbruch_Anf) {
    show_read_stop(0, taken);  // stopped while the page went back
  } else if (!stopped) {
    lab_sn = Txt(kTextReady);
    lab_warnung = c.Max_CV == 256 ? kWarning256 : "";
  }
  finish_bar();
  view_changed();
}

void CvDownload::Write_All_CVs() {
  CommonContext& c = common_ctx();
  Timeout = false;
  Fehler = false;
  CvProject& p = project();

  if (!p.Definitions_Complete()) {
    // Missing CVs would reach the decoder as 0.
    Fehler = true;
    lab_warnung = OwnText("cv_write_definitions_incomplete");
    view_changed();
    return;
  }

  long written = 0;
  bar_reached_ = ProgressBar1;
  if (c.Max_CV == 256) {
    for (Long i = 1; i <= 1024; ++i) {
      set_bar(vb::CInt(static_cast<double>(i) / 1024 * 100.0));
      lab_sn = "CV " + num(i) + "/256";
      view_changed();
      Long d = Write_Map_256(i);
      if (!d) continue;
      Integer value = 0;
      try {
        if (i != 31 && i != 32) value = p.CV(i);
      } catch (const std::exception&) {
        continue;
      }
      if (!Write_CV(d - 1, value)) {
        Fehler = true;
        write_failed(i, written);
        return;
      }
      ++written;
      if (d == i || i == 97) ticks::do_events();
    }
    finish_bar();
    return;
  }
  if (c.Max_CV != 1024) return;

  const bool tr = line_tr();
  Integer cv31 = 0, cv32 = 1;
  if (tr && !(Write_CV(30, 0) && Write_CV(31, 1))) {
    Fehler = true;
    write_failed(Write_CV_Failed_At + 1, written);
  }
  if (!Fehler) {
    p.Walk([&](CvProject::Entry& e) {
      Long n = e.Num();
      if (n <= 1024) {
        show_progress(n, 1024);
        if (identity_cv(n) || n == 31 || n == 32 || n == 241) return true;
        Integer value = 0;
        try {
          value = e.Wert();
        } catch (const std::exception&) {
          return true;
        }
        if (!Write_CV(n - 1, value)) {
          Fehler = true;
          write_failed(n, written);
          return false;
        }
        ++written;
        ticks::do_events();
        return true;
      }
      if (!tr) return true;
      if (!select_page(e.PageHi(), e.PageLo(), cv31, cv32)) {
        Fehler = true;
        write_failed(Write_CV_Failed_At + 1, written);
        return false;
      }
      if (!Write_CV(256 + ((n - 1) & 255), e.Wert())) {
        Fehler = true;
        write_failed(n, written);
        return false;
      }
      ++written;
      return true;
    });
  }
  // The decoder goes back to the plain page even after a failure.
  if (tr) restore_pages();
  finish_bar();
}

}  // namespace devlink
