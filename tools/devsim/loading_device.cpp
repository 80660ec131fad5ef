/*
 * Adds the decoder's loading frames to the update device. A byte arriving while no frame is open
 * goes to the base device, where the rail_byte and susi_byte overrides open a frame on a known
 * command or a zero header. Later bytes gather in frame_ through frame_byte until need_ bytes are
 * there; then the rail, CV-set or SUSI handler decodes the frame, stores pages or CVs and answers.
 * Each frame first passes frame_alive, which counts frames of the cut's kind and stops or vanishes
 * the device once the count is reached.
 */
#include "tools/devsim/loading_device.h"

#include <mutex>

#include "tools/devsim/decoder_facts.h"
#include "tools/devsim/device_check.h"

namespace devsim {

namespace {

// Check byte from seed over f[from..to] (inclusive) in a mode (1 CRC-8, else XOR).
std::uint8_t check(const Bytes& f, std::size_t from, std::size_t to, std::uint8_t seed, std::uint8_t mode) {
  return device_check(f, from, to, seed, mode == 1 ? CheckKind::Crc8 : CheckKind::Xor);
}

using Names = std::vector<std::string>;

// Length of a SUSI frame by its command byte; 0 for a command the device does not know.
std::size_t susi_length(std::uint8_t cmd) {
  // Lengths cover the whole frame up to its check; frame_byte looks one up at the sixth byte, e.g.
  // a page is 11 leading bytes, 256 data and the check: 268.
  switch (cmd) {
    case 1: return 12;   // read
    case 2: return 13;   // write
    case 4: return 9;    // erase
    case 5: return 268;  // page
    case 6: return 7;    // ping
    case 7: return 10;   // close
    default: return 0;
  }
}

}  // namespace

void LoadingDevice::receive(const Bytes& bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  for (std::uint8_t b : bytes) {
    // While a frame is open every byte belongs to it, so the base device sees none until the frame
    // is finished or dropped.
    if (!frame_.empty()) {
      note_received({b});
      frame_byte(b);
    } else {
      UpdateDevice::receive({b});
    }
  }
  if (on_receive) on_receive(bytes);
}

int LoadingDevice::highest_cv() const {
  if (max_cv > 0) return max_cv;
  return highest_cv_of_type(decoder.type_id);
}

std::uint8_t LoadingDevice::susi_check(const Bytes& f, std::size_t from, std::size_t to) const {
  return check(f, from, to, 0, static_cast<std::uint8_t>(susi_check_mode));
}

std::optional<LoadingDevice::CutFrame> LoadingDevice::cut_option(const std::string& option, bool* vanish) {
  std::string rest;
  // 13 and 15 are the prefix lengths, so --vanish-after-cv-write leaves cv-write with vanish true;
  // any other option leaves rest empty and *vanish untouched.
  if (option.rfind("--stop-after-", 0) == 0) rest = option.substr(13), *vanish = false;
  else if (option.rfind("--vanish-after-", 0) == 0) rest = option.substr(15), *vanish = true;
  if (rest == "page") return CutFrame::Page;
  if (rest == "cv-read") return CutFrame::CvRead;
  if (rest == "cv-write") return CutFrame::CvWrite;
  if (rest == "set-frame") return CutFrame::SetFrame;
  return std::nullopt;
}

bool LoadingDevice::frame_alive(std::optional<CutFrame> kind) {
  // After none: the first frame of the kind already finds the device dead.
  if (kind && *kind == cut.frame && cut.after == 0) cut_due_ = true;
  if (cut_due_ && !cut_dead_) {
    cut_dead_ = true;
    if (cut.vanish) disappear();
    else stop_after = answers();
  }
  if (cut_dead_) return false;
  // Example with after 2 and Page: the second page frame sets cut_due_, and the next frame of any
  // kind then kills the device above and is refused. A count of -1 never counts.
  if (kind && *kind == cut.frame && cut.after >= 0 && ++cut_count_ >= cut.after) cut_due_ = true;
  return true;
}

std::optional<int> LoadingDevice::reading(long address) {
  // Addresses from 30000 on count towards no cut but are still refused by a dead device.
  if (!frame_alive(address < 30000 ? std::optional<CutFrame>(CutFrame::CvRead) : std::nullopt)) return std::nullopt;
  ++reads[address];
  // The address is CV number - 1, so with highest_cv 256 the address 256 (CV 257) goes unanswered.
  if (silent_reads.count(address) || (address < 30000 && address + 1 > static_cast<long>(highest_cv())))
    return std::nullopt;
  // The indexed CV the window CV 257 to 512 stands for under the page CV 31 and CV 32 select.
  if (address >= 256 && address < 512 &&
      silent_indexed.count(decoder.cv[30] * 65536L + decoder.cv[31] * 256L + (address - 256) + 1))
    return std::nullopt;
  // Each queued value is used once, misread's before reading_values'; an emptied queue falls
  // through to the decoder's own value.
  for (auto* values : {&misread, &reading_values}) {
    auto it = values->find(address);
    if (it != values->end() && !it->second.empty()) {
      int v = it->second.front();
      it->second.pop_front();
      return v;
    }
  }
  return UpdateDevice::reading(address);
}

bool LoadingDevice::store_write(long address, std::uint8_t value) {
  // An address outside the CV window or above highest_cv is refused like an unacknowledged write:
  // not stored, not answered.
  if (address >= 1024 || address + 1 > static_cast<long>(highest_cv())) return false;
  if (nack_write.count(address) || unacked_write_values.count({address, value})) return false;
  auto it = unacked_writes.find(address);
  // -1 never changes and refuses always; a positive count refuses that many writes (2 drops two,
  // stores the third); 0 lets writes through.
  if (it != unacked_writes.end() && it->second != 0) {
    if (it->second > 0) --it->second;
    return false;
  }
  decoder.write_cv(static_cast<int>(address) + 1, value);
  cv_writes.emplace_back(address, value);
  writes.emplace_back(address, value);
  return true;
}

void LoadingDevice::rail_byte(std::uint8_t b) {
  if (!in_rail_frame()) {
    switch (b) {
      case 0x02:
      case 0x03:
      case 0x05:
      case 0x06:
      case 0x08:
      case 0x09:
        frame_ = {b};
        susi_ = false;
        // 02 and 09 are five bytes, 06 six, and 05 and 08 are 261; 03 stays 0 until its fourth
        // byte tells an erase from a page.
        need_ = b == 0x02 || b == 0x09 ? 5 : b == 0x06 ? 6 : b == 0x03 ? 0 : 261;
        return;
      default:
        break;
    }
  }
  UpdateDevice::rail_byte(b);
}

void LoadingDevice::susi_byte(std::uint8_t b) {
  if (!susi_port) return;
  if (b != 0x00) return;  // a frame starts with its zero header
  frame_ = {b};
  susi_ = true;
  need_ = 0;
}

void LoadingDevice::frame_byte(std::uint8_t b) {
  frame_.push_back(b);
  if (!susi_) {
    if (frame_[0] == 0x03 && frame_.size() == 4) {
      if (frame_[1] == 0x55 && frame_[2] == 0xFF && frame_[3] == 0xFF) {
        frame_.clear();
        if (!frame_alive(std::nullopt)) return;
        ++erases;
        decoder.erase_flash();
        answer("erase", {0x08}, answer_delay_ms + erase_delay_ms);
        return;
      }
      need_ = 261;
    }
    if (need_ != 0 && frame_.size() >= need_) rail_frame_done();
    return;
  }
  if (frame_.size() == 6) {
    need_ = susi_length(frame_[5]);
    if (need_ == 0) {
      frame_.clear();
      answer(Names{"susi", "susi_nak"}, {0x15}, answer_delay_ms);
      return;
    }
  }
  if (need_ != 0 && frame_.size() >= need_) susi_frame_done();
}

bool LoadingDevice::page_fault(long page) {
  auto it = reject_page.find(page);
  if (it == reject_page.end()) return false;
  if (it->second == 0) return true;  // always
  // A count k rejects the next k good pages, then the entry goes; 0 never counts down.
  if (--it->second == 0) reject_page.erase(it);
  return true;
}

void LoadingDevice::rail_frame_done() {
  Bytes f;
  f.swap(frame_);
  need_ = 0;
  const std::uint8_t kind = f[0];
  const bool page_frame = kind == 0x03 || kind == 0x05;
  const bool write_frame = kind == 0x02 || kind == 0x06;
  // The cut is checked before any decoding, so frames with a wrong check count too.
  if (!frame_alive(page_frame     ? std::optional<CutFrame>(CutFrame::Page)
                   : write_frame  ? std::optional<CutFrame>(CutFrame::CvWrite)
                   : kind == 0x09 ? std::optional<CutFrame>(CutFrame::SetFrame)
                                  : std::nullopt))
    return;
  if (kind == 0x09) {
    cvset_frame_done(f);
    return;
  }
  if (kind == 0x02 || kind == 0x06) {
    if (f[1] != 0xAA) return;
    bool crc_form = kind == 0x06;
    if (crc_form != (device_mode() == 1)) return;  // the other version's form
    long address = f[2] * 256L + f[3];
    std::uint8_t value = crc_form ? f[5] : f[4];
    if (crc_form) {
      Bytes covered{f[2], f[3], f[5]};
      // The CRC covers hi, lo and the value, skipping the check byte at f[4].
      if (check(covered, 0, 2, 0, 1) != f[4]) return;
    }
    if (store_write(address, value)) answer(Names{"cvwrite", "write"}, {0x1C}, answer_delay_ms);
    return;
  }
  if (f[1] != 0x55) return;
  const long page = f[2] * 256L + f[3];
  const std::size_t base = static_cast<std::size_t>(page) * 256;
  if (kind == 0x08) {
    ++verify_frames;
    // The read-back check is seeded 0x55 over hi, lo and data in the decoder's check mode, then
    // each byte is compared with the flash.
    bool ok = check(f, 2, 259, 0x55, device_mode()) == f[260];
    for (std::size_t i = 0; ok && i < 256; ++i) ok = decoder.read_flash(base + i) == f[4 + i];
    answer("verify", {static_cast<std::uint8_t>(ok ? 0x08 : 0x09)}, answer_delay_ms);
    return;
  }
  ++page_frames[page];
  // pages_dead_ stays set, so after a page at or above the limit even lower pages go unanswered;
  // page_frames still counts them.
  if (no_answer_from_page >= 0 && page >= no_answer_from_page) pages_dead_ = true;
  if (pages_dead_) return;
  bool crc_form = kind == 0x05;
  bool ok = crc_form == (device_mode() == 1);
  // Version 0 XORs the data alone from seed 0; above 0 the CRC-8 seeded 0x55 covers hi, lo and
  // data.
  if (ok) ok = crc_form ? check(f, 2, 259, 0x55, 1) == f[260] : check(f, 4, 259, 0, 0) == f[260];
  if (ok) ok = base + 256 <= decoder.flash_size();
  // page_fault runs last, so a reject count is spent only on pages that would otherwise be stored.
  if (ok && page_fault(page)) ok = false;
  if (ok)
    for (std::size_t i = 0; i < 256; ++i) decoder.write_flash(base + i, f[4 + i]);
  answer("page", {static_cast<std::uint8_t>(ok ? 0x08 : 0x09)}, answer_delay_ms);
}

void LoadingDevice::cvset_frame_done(const Bytes& f) {
  const std::uint8_t cmd = f[1];
  // Commands 04 to 07 are all single-CV frames; their offset from 04 is the CV's high part.
  const std::uint8_t group = cmd >= 0x04 && cmd <= 0x07 ? 0x04 : cmd;
  if (device_check(f, 0, 3, 0xAA, CheckKind::Crc8) != f[4]) {
    ++cvset_bad_checks;
    answer("cvset", {0x00}, answer_delay_ms);
    return;
  }
  if (group == 0x10) {
    if (refuse_cvset_command.count(0x10)) return;
    start_bit_answer(cvset_feature);
    return;
  }
  // Example: cmd 05 and d1 0x10 give 1 * 256 + 16 + 1 = CV 273.
  const int cv = (cmd - 0x04) * 256 + f[2] + 1;
  bool ok = !refuse_cvset_command.count(group) && (group == 0x08 || group == 0x0C || group == 0x04);
  if (ok && group == 0x04 && refuse_cvset_cv.count(cv)) ok = false;
  if (ok) {
    if (group == 0x08) {
      ++cvset_starts;
      // Only a start clears the list; the end leaves it, so CV frames sent without a new start add
      // to the old set.
      cvset.clear();
    } else if (group == 0x0C) {
      ++cvset_ends;
      // A complete set becomes the decoder's CVs.
      for (const auto& [n, v] : cvset) decoder.write_cv(n, static_cast<std::uint8_t>(v));
    } else {
      cvset.emplace_back(cv, f[3]);
    }
  }
  answer("cvset", {static_cast<std::uint8_t>(ok ? 0x1C : 0x00)}, answer_delay_ms);
}

void LoadingDevice::susi_frame_done() {
  Bytes f;
  f.swap(frame_);
  need_ = 0;
  const std::uint8_t cmd = f[5];
  const char* kind = cmd == 5 ? "page" : cmd == 4 ? "erase" : cmd == 2 ? "cvwrite" : "susi";
  // A read is counted where it is taken (reading()).
  if (cmd != 1 && !frame_alive(cmd == 5   ? std::optional<CutFrame>(CutFrame::Page)
                               : cmd == 2 ? std::optional<CutFrame>(CutFrame::CvWrite)
                                          : std::nullopt))
    return;
  if (susi_check(f, 5, f.size() - 2) != f.back()) {
    answer(Names{kind, "susi_nak"}, {0x15}, answer_delay_ms);
    return;
  }
  switch (cmd) {
    case 1: {  // read
      ++susi_reads;
      std::optional<int> v = reading(f[9] * 256L + f[10]);
      if (!v) return;
      Bytes value{static_cast<std::uint8_t>(*v)};
      answer(Names{kind, "susi_read"}, {0x06, value[0], susi_check(value, 0, 0)}, answer_delay_ms);
      return;
    }
    case 2:  // write
      if (store_write(f[9] * 256L + f[10], f[11])) answer(Names{kind, "susi_write"}, {0x06}, answer_delay_ms);
      return;
    case 4:  // erase
      ++erases;
      decoder.erase_flash();
      answer(kind, {0x06}, answer_delay_ms + erase_delay_ms);
      return;
    case 5: {  // page, 24-bit byte address in bytes 7 to 10
      // Bytes 7 to 10 give the byte address and the data follows at 11 to 266; address 0x1200 is
      // page 18, and the data is stored at that byte address itself.
      long address = (static_cast<long>(f[7]) << 24) | (f[8] << 16) | (f[9] << 8) | f[10];
      long page = address / 256;
      ++page_frames[page];
      if (no_answer_from_page >= 0 && page >= no_answer_from_page) pages_dead_ = true;
      if (pages_dead_) return;
      std::size_t base = static_cast<std::size_t>(address);
      bool ok = base + 256 <= decoder.flash_size() && !page_fault(page);
      if (ok)
        for (std::size_t i = 0; i < 256; ++i) decoder.write_flash(base + i, f[11 + i]);
      answer(kind, {static_cast<std::uint8_t>(ok ? 0x06 : 0x15)}, answer_delay_ms);
      return;
    }
    case 6:  // wake-up ping: acknowledge and four bytes
      answer(kind,
             {0x06, static_cast<std::uint8_t>(decoder.type_id), decoder.read_cv(7), decoder.read_cv(65),
              decoder.read_cv(8)},
             answer_delay_ms);
      return;
    case 7:  // close
      close_codes.push_back(f[8]);
      closes.push_back(f[8]);
      answer(Names{kind, "susi_close"}, {0x06}, answer_delay_ms);
      return;
    default:
      return;
  }
}

}  // namespace devsim
