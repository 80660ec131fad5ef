#pragma once
// sounddesk's main window. So far it holds the loco-set menu mnu_Loks (under the menu mnu_Lok) and
// the loco-set list combo_Loks, which both switch the current loco set; its load runs the model's
// start-up and the first Clear_Project.

#include <QMainWindow>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;

namespace sounddesk {

class Frm_Main : public QMainWindow {
  Q_OBJECT
 public:
  explicit Frm_Main(QWidget* parent = nullptr);
  ~Frm_Main() override;

  // Start-up: folders and shipped data, the model's globals, the system sounds, Clear_Project.
  void Form_Load(const std::vector<std::string>& args);

  QMenu* mnu_Lok = nullptr;
  QComboBox* combo_Loks = nullptr;
  const std::vector<QAction*>& mnu_Loks() const { return mnu_Loks_; }

  // Makes the loco set at menu position index current and refreshes what shows it.
  void mnu_Loks_Click(Integer index);
  void combo_Loks_Click();
  // Shows the model of the loco-set menu in mnu_Loks and combo_Loks.
  void Show_Lokset_Menu();

  // ---- project files (frm_main_files.cpp) ----
  QMenu* mnu_datei = nullptr;
  QAction* mnu_prj_neu = nullptr;
  QAction* mnu_prj_laden = nullptr;
  QMenu* mnu_open_last = nullptr;
  QAction* mnu_prj_speichern = nullptr;
  QAction* mnu_prj_speichern_unter = nullptr;
  QAction* mnu_prj_speichern_zip = nullptr;
  QPushButton* cmd_Reload_Project = nullptr;
  const std::vector<QAction*>& mnu_last_files() const { return mnu_last_files_; }
  // The recent files as entries of mnu_open_last: newest first, "---" while there is none.
  void RebuildRecentMenu();
  void Update_Caption();

 private:
  void Create_File_Menu(QWidget* central);
  void Forget_File_Menu();
  std::vector<QAction*> mnu_Loks_;
  std::vector<QAction*> mnu_last_files_;
};

}  // namespace sounddesk
