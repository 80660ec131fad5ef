#pragma once
// The wizard's second page: chooses the decoder-software file, lists its firmware entries and
// hands the selected decoder IDs to the update page. At its first activation it lists the newest
// software file of the last folder, or opens the online update when there is none.

#include <QMainWindow>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

class frm_Du_File : public QMainWindow {
  Q_OBJECT
 public:
  explicit frm_Du_File(QWidget* parent = nullptr);

  QTreeWidget* ListView1 = nullptr;
  QPushButton* Command1 = nullptr;  // back
  QPushButton* Command2 = nullptr;  // exit
  QPushButton* Command3 = nullptr;  // next
  QPushButton* Command4 = nullptr;  // file open
  QPushButton* Command5 = nullptr;  // online update
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Lab_Online = nullptr;
  QAction* mnu_beenden = nullptr;
  QAction* mnu_upd_decsw = nullptr;
  QAction* mnu_hilfe = nullptr;
  QAction* men_log = nullptr;
  QAction* mnu_info = nullptr;

  bool Captions_Set = false;

  // Shows the online-update window modally (tests replace it).
  std::function<void()> Show_Download_Window;

  void Form_Activate();
  void List_Software_File(const std::string& path);
  void Clear_List();
  void Add_Entry_Row(const std::string& name, const std::string& version, const std::string& id);
  void Select_All_Rows();

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void mnu_beenden_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};
