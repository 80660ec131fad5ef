#pragma once
// A script editor and a sound mixer for the simulation tests: the editor keeps its rows' colours,
// its row-area top and the end requests it heard; the mixer records what the simulation asked.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/script/cls_script.h"
#include "common/script/sim_editor.h"
#include "common/script/sim_mixer.h"

namespace simtest {

class TestSimEditor : public Sim_Editor {
 public:
  std::unique_ptr<cls_script> script;  // nullptr: no script open
  std::map<Long, bool> red;            // row -> red (false = button face), as last set
  std::vector<Long> marks;             // rows set red, in order
  Long top = -120;
  Integer rows = 10;
  Long pitch = 600;
  int unload_requests = 0;
  QWidget* owner = nullptr;
  std::function<void()> on_unload_request;

  cls_script* Edit_Script() override { return script.get(); }
  QWidget* Sim_Owner() override { return owner; }
  void Mark_Row(Long i, bool r) override {
    red[i] = r;
    if (r) marks.push_back(i);
  }
  Long Rows_Top() override { return top; }
  void set_Rows_Top(Long t) override { top = t; }
  Integer Zeilen_sichtbar() override { return rows; }
  Long Row_Pitch() override { return pitch; }
  void ScriptSim_UnloadRequest() override {
    ++unload_requests;
    if (on_unload_request) on_unload_request();
  }
};

class TestSimMixer : public Sim_Mixer {
 public:
  std::function<void(Long)> notify;
  std::vector<Sim_Stream_Setup> started;
  std::vector<Long> callbacks;
  Long streams = 0;
  bool play_ok = true;
  bool ok = true;
  bool failed = false;
  bool throw_in_callback = false;
  int plays = 0, stops = 0, clears = 0, end_loops = 0, inits = 0;

  void Init(std::function<void(Long)> n) override {
    ++inits;
    notify = std::move(n);
  }
  void WPCallback(Long event) override {
    callbacks.push_back(event);
    if (throw_in_callback) throw std::runtime_error("refill failed");
  }
  void set_WP_Failed(bool f) override { failed = f; }
  bool WP_Ok() override { return ok && !failed; }
  bool WPPlay() override {
    ++plays;
    return play_ok;
  }
  void StopPlaying() override { ++stops; }
  void Start_Stream(const Sim_Stream_Setup& s) override {
    started.push_back(s);
    ++streams;
  }
  void End_Loops() override { ++end_loops; }
  void Clear_All_Streams() override {
    ++clears;
    streams = 0;
  }
  Long StreamCount() override { return streams; }
  // The last stream ends: the mixer's end-of-sounds event.
  void end_all() {
    streams = 0;
    if (StreamEnded) StreamEnded();
  }
};

}  // namespace simtest
