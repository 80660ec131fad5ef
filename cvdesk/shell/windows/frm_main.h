#pragma once
#include <QMainWindow>

#include "cvdesk/shell/main_window_geometry.h"

// cvdesk's main window. Creating it resolves the folders and reads the language; the first show
// loads it (monitor layout, settings, filter folder); closing it writes the settings.
class Frm_Main : public QMainWindow, public Main_Window_Geometry {
  Q_OBJECT
 public:
  explicit Frm_Main(QWidget* parent = nullptr);
  ~Frm_Main() override;

  // The load of the window; runs once, at the latest when the window is first shown.
  void Form_Load();
  // True lets the program end; runs the end of the program (the settings are written).
  bool ConfirmShutdown();

  mod_monitor::Form_Geometry Geometry() const override;
  void set_Geometry(const mod_monitor::Form_Geometry& g) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Form_Initialize();
  bool loaded_ = false;
};
