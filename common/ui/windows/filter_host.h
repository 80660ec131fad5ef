#pragma once
// The two sides the audio-filter editor talks to. The carrier sends stage CVs to a decoder on the
// main track (a cab of cvdesk, later sounddesk's device console); the project side reads and
// stores the project's filter CVs and keeps the filter folders. Each program answers them with
// its own objects.

#include <functional>
#include <memory>
#include <string>

#include "common/platform/vb.h"

namespace filter_ui {

class Filter_Carrier {
 public:
  virtual ~Filter_Carrier() = default;
  // Queues CV 31 = high, CV 32 = low unless that is the page the carrier sent last.
  virtual void FP_Send_CV_Page(Integer high, Integer low) = 0;
  // Queues the write of decoder CV cv for the carrier's locomotive; false when nothing could be
  // queued (the link is not running), so the caller does not take the value as sent.
  virtual bool FP_Send_CV(Long cv, Integer value) = 0;
  // Forgets the page sent last, so the next page is sent again.
  virtual void FP_Reset_CV_Page() = 0;
  // Queues the standard page CV 31 = 0, CV 32 = 1 (unless it was the last page).
  virtual void FP_Std_CV_Page() = 0;
};

class Filter_Project {
 public:
  virtual ~Filter_Project() = default;
  // Value of project CV n; 0 when the project lacks it or none is open.
  virtual Integer Wert(Long n) const = 0;
  // Sets project CV n with an undo step (nothing when missing or unchanged).
  virtual void SetCVWithUndo(Long n, Integer value) = 0;
  virtual void Redraw_CV_List() = 0;
  virtual void Set_Modified(bool state) = 0;
  // False, after telling the user why, when the project cannot take the filter CVs (its table
  // lacks the filter page); nothing is stored then.
  virtual bool Can_Take_Filter() { return true; }
  // The editor's stages evaluate half the sample rate as it stands (else just below it).
  virtual bool Exact_Half() const { return false; }
  // Folders of the file dialogs: the default filter folder, the folder "Speichern unter" starts
  // in without the two below (the desktop; sounddesk: its projects folder), the standard filter
  // folder chosen in the settings (empty: none) and the folder of the last filter file.
  virtual std::string Filter_Path() const = 0;
  virtual std::string Desktop_Path() const = 0;
  virtual std::string StdFilterdir() const = 0;
  virtual std::string LastFilterdir() const = 0;
  virtual void set_LastFilterdir(const std::string& folder) = 0;
};

// The project side over the current project of the program's context; the program gives its
// filter folders (settings it keeps).
class Current_Project_Filter : public Filter_Project {
 public:
  struct Folders {
    std::function<std::string()> filter_path, desktop_path, std_dir, last_dir;
    std::function<void(const std::string&)> set_last_dir;
  };
  explicit Current_Project_Filter(Folders folders) : folders_(std::move(folders)) {}
  Integer Wert(Long n) const override;
  void SetCVWithUndo(Long n, Integer value) override;
  void Redraw_CV_List() override;
  void Set_Modified(bool state) override;
  std::string Filter_Path() const override { return call(folders_.filter_path); }
  std::string Desktop_Path() const override { return call(folders_.desktop_path); }
  std::string StdFilterdir() const override { return call(folders_.std_dir); }
  std::string LastFilterdir() const override { return call(folders_.last_dir); }
  void set_LastFilterdir(const std::string& folder) override {
    if (folders_.set_last_dir) folders_.set_last_dir(folder);
  }

 private:
  static std::string call(const std::function<std::string()>& f) { return f ? f() : std::string(); }
  Folders folders_;
};

// The folders over the common context's filter folder, the folder "Speichern unter" falls back to
// (save_as_dir; unset: the common context's desktop) and the program's own standard and last
// filter folders (settings it keeps), each reached when it is asked for.
Current_Project_Filter::Folders Current_Project_Folders(std::function<std::string&()> std_dir,
                                                        std::function<std::string&()> last_dir,
                                                        std::function<std::string()> save_as_dir = nullptr);

// The project side over the current project, with the common context's filter and desktop
// folders and the program's own standard and last filter folders.
std::shared_ptr<Filter_Project> Make_Current_Project_Filter(std::string& std_dir, std::string& last_dir);

}  // namespace filter_ui
