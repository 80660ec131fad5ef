#pragma once
// What the CV window showed while its job waited on a silent decoder: every change of the status
// line, the progress line and the warning at its virtual time, the moment the decoder fell silent,
// and what was on screen when the page put-back's first frame went out.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/link/cv_download.h"
#include "common/link/flash_frames.h"
#include "common/link/port_messages.h"
#include "common/platform/context.h"
#include "common/platform/ticks.h"
#include "tools/devsim/cv_device.h"

class CvScreenJob : public devlink::CvDownload {
 public:
  struct Screen {
    std::int64_t at;
    std::string status, sn, warning;
  };
  std::vector<Screen> screens;
  std::int64_t started = -1, ended = -1;
  // The first frame the device did not take after its cut; the job's start for a device without a
  // cut (its decoder is silent from the start).
  std::int64_t fault_at = -1;
  // How many screens had been shown when the page put-back's first frame after the failure went out
  // (-1: none went out).
  long screens_at_put_back = -1;

  // Runs the job on dev, watching its line.
  void run_on(devsim::CvDevice& dev) {
    dev.on_receive = [this, &dev](const devsim::Bytes& bytes) {
      if (fault_at < 0 && dev.cut_taken()) fault_at = ticks::now_ms();
      if (screens_at_put_back < 0 && Fehler && puts_page_back(bytes)) screens_at_put_back = static_cast<long>(screens.size());
    };
    started = ticks::now_ms();
    Run_Job();
    ended = ticks::now_ms();
    dev.on_receive = nullptr;
    if (dev.cut.after < 0) fault_at = started;
  }

  // The longest stretch from the start to the end in which the screen did not change.
  std::int64_t longest_still() const {
    std::int64_t last = started, longest = 0;
    for (const Screen& s : screens) {
      longest = std::max(longest, s.at - last);
      last = s.at;
    }
    return std::max(longest, ended - last);
  }
  bool showed_warning(const std::string& w) const {
    return std::any_of(screens.begin(), screens.end(), [&](const Screen& s) { return s.warning == w; });
  }
  // The screen shown when the put-back's first frame went out.
  const Screen& at_put_back() const { return screens.at(static_cast<std::size_t>(screens_at_put_back) - 1); }

  // What the window says of a try that got no answer, and the line under the end message while the
  // page goes back.
  static std::string try_line(const std::string& subject, int k, int of) {
    return subject + ": " + devlink::link_message("link_no_answer_try", {std::to_string(k), std::to_string(of)});
  }
  static std::string put_back_line() { return devlink::link_message("cv_page_put_back"); }
  static std::string put_back_try(const std::string& cv, int k, int of) {
    return put_back_line() + " – " + try_line("CV " + cv, k, of);
  }

 protected:
  void view_changed() override {
    if (!screens.empty() && screens.back().status == Label1 && screens.back().sn == lab_sn &&
        screens.back().warning == lab_warnung)
      return;
    screens.push_back({ticks::now_ms(), Label1, lab_sn, lab_warnung});
  }

 private:
  // CV 31 := 0, the put-back's first write, on either transport.
  static bool puts_page_back(const devsim::Bytes& bytes) {
    const Byte mode = common_ctx().CRC_Mode;
    return bytes == devlink::susi_write_frame(30, 0, mode) || bytes == rail_write_frame(30, 0, mode);
  }
};
