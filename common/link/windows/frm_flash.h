#pragma once
// The loading window: writes a KSQ package into a decoder through the update device, on the rails
// or over SUSI, and shows the run in its log list List1, its labels, its progress bar and its
// caption. The run itself is FlashLoader's (common/link/flash_loader.h); this window forwards its
// events to it and mirrors its display.
//
// Starting a load (the main window's Start_Sound_Load(susi, path)):
//
//   frm_flash& f = ctx.frm_flash_form.instance(main_window);  // centred over main_window
//   if (f.Flash_Gestartet) return;           // a load runs: the request is dropped
//   f.Prepare_Sound_Load(path, susi);        // RTU_File ... Start_Anforderung, in their order
//   f.Show_Modeless();                       // the activation starts the run (queued)
//
// While the run lasts (Flash_Gestartet) the close box is refused and cmd_ende only requests the
// abort; the window then unloads itself at the end of the run. Between runs the key R runs the
// load again with the members as they stand, and cmd_ende closes the window.

#include <QWidget>

#include "common/link/flash_loader.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class frm_flash : public QWidget, public devlink::FlashLoader {
  Q_OBJECT

 public:
  // owner: the window it is centred over when it loads (the main window); project: where a load
  // without a ready-made package takes its CVs (null = the current project).
  explicit frm_flash(QWidget* owner = nullptr, std::shared_ptr<devlink::LoadProject> project = nullptr);
  ~frm_flash() override;

  // Shows the window without making it modal, brings it to the front and runs the activation.
  void Show_Modeless();

  // Window events.
  void cmd_ende_Click();
  void Form_KeyDown(int key_code);

  // Controls.
  QListWidget* List1 = nullptr;
  QPushButton* cmd_ende = nullptr;
  QLabel* Lab_FS = nullptr;
  QLabel* lab_3 = nullptr;
  QLabel* lab_speed = nullptr;
  QLabel* lab_restzeit = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void Unload_Self() override;

 private:
  void Form_Load();
  void Queue_Activate();
  void Refresh();

  QWidget* owner_;
  bool loaded_ = false;
  bool activate_queued_ = false;
};
