#pragma once
// Single CV transfers of the CV read and write window and its connection to the update device:
// reads over the rails (bit by bit, confirmed by a second reading) and over SUSI, writes on both,
// the SUSI mode or the rail handshake with calibration, preamble and identification, and the end
// of a session. Addresses are CV numbers minus 1; a failed read returns 256. The program-wide
// values (Comport, SUSI_Aktiv, CRC_Mode, Startbyte, the decoder type values) are the context's.

#include <cstdint>
#include <string>
#include <vector>

#include "common/link/update_transport.h"

namespace devlink {

class ByteSpacing;

inline constexpr Integer kReadFailed = 256;

class CvTransfer : public UpdateTransport {
 public:
  CvTransfer() = default;

  Integer Decoder_Subversion = 0;  // CV 65

  // ---- reads ----
  // Rail or SUSI read after SUSI_Aktiv; repeats_ended() follows it.
  Integer Read_EE(Long address);
  Integer Read_EE_Schiene(Long address);
  Integer Read_EE_SUSI(Long address);
  // Reads CV cv (its number) at most twice (the second try is skipped after an abort request);
  // value is left unchanged on failure.
  void Read_CV_Twice(Integer cv, Integer& value, bool& ok);

  // ---- writes ----
  // Addresses 6 and 7 (CV 7 and CV 8) are never written and report success. A write is sent
  // until it is acknowledged, at most kWriteTries times on both transports; a lost port ends it.
  // repeats_ended() follows it.
  static constexpr int kWriteTries = 11;
  bool Write_CV(Long address, Integer value);
  Long Write_CV_Failed_At = -1;  // address of the last write that failed
  bool Write_CV_Schiene(Long address, Integer value);
  bool Write_CV_SUSI(Long address, Integer value);

  // ---- connection ----
  void Connect_Decoder();
  // Why the last connection failed, in the user's language, naming the port ("" = it did not).
  std::string Connect_Failure;
  void Connect_SUSI();
  void Connect_Rail();

  // ---- end of a session ----
  // RTS off, "RESET", a short wait, the input dropped, the port closed.
  void Send_Reset();
  void End_SUSI_Session(Integer mode);
  void Send_SUSI_End(Integer mode);

  // Frames as they are sent (for the tests and the benchmark's minimal client); the SUSI frames
  // come from flash_frames.h.
  static std::vector<std::uint8_t> rail_write_frame(Long address, Integer value, Byte mode);

  // The byte spacing of the calibration and the preamble (the program's unless a test sets one).
  ByteSpacing* spacing = nullptr;

 protected:
  // A write was not acknowledged and goes out again as try `attempt` of `of` (from 2).
  virtual void write_repeated(Long address, int attempt, int of) {
    (void)address, (void)attempt, (void)of;
  }
  // A reading got no answer and is made again as try `attempt` of `of` (from 2): of is the number
  // of readings of the first pass or of a confirming pass on the rails, of attempts over SUSI.
  virtual void read_repeated(Long address, int attempt, int of) {
    (void)address, (void)attempt, (void)of;
  }
  // A read or write has ended, whether it went through or not.
  virtual void repeats_ended() {}

 private:
  // One reading into value; false when it timed out (eight 00 and one tick follow then).
  bool rail_reading(Long address, int& value);
  // The lines of a port that did not open, as one text.
  std::string open_failure();
  ByteSpacing& byte_spacing();
};

}  // namespace devlink
