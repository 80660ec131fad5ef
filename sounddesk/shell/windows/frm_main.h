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

 private:
  std::vector<QAction*> mnu_Loks_;
};

}  // namespace sounddesk
