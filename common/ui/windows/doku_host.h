#pragma once
// What the documentation windows (frm_Doku with UC_Info_FA, frm_fixed_cols, frm_Doku_FT) need of
// the program that shows them: the current project's documentation table and key-info texts, the
// modified mark, and the main window whose icon and position they take. Each program answers it
// from its own project object.

#include <functional>
#include <string>

class QWidget;
class cls_doku_coll;

namespace doku {

class Doku_Host {
 public:
  virtual ~Doku_Host() = default;
  // Whether a project is open; without one the windows show their empty table and store nothing.
  virtual bool Project_Open() const = 0;
  // The current project's documentation table (only while a project is open).
  virtual cls_doku_coll& FA_Doku() = 0;
  // Key-info text of function key i (0 to 29) of the current project.
  virtual std::string TastenInfo(int i) const = 0;
  virtual void set_TastenInfo(int i, const std::string& text) = 0;
  virtual void Set_Modified(bool state) = 0;
  // The main window (icon and geometry); null when there is none.
  virtual QWidget* Main_Window() const = 0;
  // The documentation table starts: windows that are never open together with it close here.
  virtual void Table_Starting() {}
};

// The host over the current project of the program's context (Akt_Project). The program gives
// its main window and what starting the table closes.
class Project_Doku_Host : public Doku_Host {
 public:
  explicit Project_Doku_Host(std::function<QWidget*()> main_window, std::function<void()> table_starting = {});
  bool Project_Open() const override;
  cls_doku_coll& FA_Doku() override;
  std::string TastenInfo(int i) const override;
  void set_TastenInfo(int i, const std::string& text) override;
  void Set_Modified(bool state) override;
  QWidget* Main_Window() const override;
  void Table_Starting() override;

 private:
  std::function<QWidget*()> main_window_;
  std::function<void()> table_starting_;
};

}  // namespace doku
