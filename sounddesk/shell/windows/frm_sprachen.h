#pragma once
// frm_sprachen ("Sprachen"): sounddesk's language window (common/ui/windows/language_window.h),
// from the help menu's language-editor entry. Its list shows the German text alone; every change
// of the language or of a text applies the main window's texts again (Apply_Language) and redraws
// the CV list; it exports and imports the text table as comma-separated records in "Export.txt"
// of the shared data folder.

#include "common/ui/windows/language_window.h"

namespace sounddesk {

class Frm_Main;

class frm_sprachen : public Language_Window {
  Q_OBJECT
 public:
  explicit frm_sprachen(Frm_Main* main);
  ~frm_sprachen() override;

 protected:
  void Apply_Language() override;
  void Apply_Changed_Text() override;
  std::string Export_Path() const override;
  std::string Export_Bytes() const override;
  text_table_file::Import_Result Import_Bytes(std::string_view bytes) const override;
  std::string Import_Error_Title() const override { return "Export"; }

 private:
  Frm_Main* main_ = nullptr;
};

// Puts the window behind the help menu's entry mnu_hilfe_Sprachen (one instance, modeless).
void Attach_Sprachen(Frm_Main& w);
// The window while it is loaded, else null.
frm_sprachen* Sprachen_Window();

}  // namespace sounddesk
