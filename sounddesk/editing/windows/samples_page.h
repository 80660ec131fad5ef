#pragma once
// The samples tab of sounddesk's main window (page 0): a browser of the project folder and its
// sub-folders (lst_dirs, File1, never above the project folder), the project's sample list List3
// that takes WAV files dropped from the browser or the desktop, the sample memory against the
// decoder's capacity, the previews and the sample list's pop-up menu.
//
// A drop carries the file's URL; only its name counts: the sample must lie in the browsed folder.
// The reader's result goes to frm_addwav; a stored sample joins List3, may open the loop editor,
// and the slots and the memory display follow.

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class QGroupBox;
class QWidget;
struct TestSound;

namespace sounddesk {

class Samples_Page : public QObject {
  Q_OBJECT
 public:
  // Puts the tab's controls on page, a child of the main window.
  explicit Samples_Page(QWidget* page);
  ~Samples_Page() override;

  // Refills the folder list, the file list, the folder label and the window title.
  void akt_dirs();
  void lst_dirs_DblClick();
  void File1_DblClick();
  void List3_DblClick();
  // A drop of files on List3 (text/uri-list); false when the data carry no file.
  bool List3_OLEDragDrop(const QMimeData* data);
  // The memory display.
  void cmd_file_Click();
  void HScroll1_Change();
  void lab_user_samples_Click();
  void Label10_Click();
  void Label3_Click(Integer k);
  // Shows List3 as the model holds it.
  void Show_List3();
  void Apply_Captions();

  // Plays a WAV file once at gain_db; any failure stays silent.
  void Play_Wav_File(const std::string& path, double gain_db = 0.0);
  // The last preview (replaced by each one); null before the first.
  const TestSound* Preview_Buffer() const { return preview_.get(); }
  // The last preview is still playing; Preview_Ended is signalled once it stops.
  bool Preview_Playing() const;

  // The diesel step buttons' menu: the caller sets Popup_Choice to 0, shows mnu_pop_dsounds and
  // acts on the choice (1 loop editor, 2 delete, 3 properties; 0 when dismissed).
  Integer Popup_Choice = 0;
  QMenu* mnu_pop_dsounds = nullptr;

  void mnu_pop_fsounds_loop_Click();
  void mnu_pop_fsounds_del_Click();
  void mnu_pop_fsounds_eig_Click();

  QListWidget* lst_dirs = nullptr;
  QListWidget* File1 = nullptr;
  QLabel* Label7_0 = nullptr;
  QLabel* Label7_1 = nullptr;
  QLabel* lab_akt_verz = nullptr;
  QListWidget* List3 = nullptr;
  QLabel* lab_user_samples = nullptr;
  QPushButton* cmd_file = nullptr;
  QLabel* lab_mem_size = nullptr;
  QLabel* Label30 = nullptr;
  QProgressBar* bar_mem = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label8 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel* lab_size = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QMenu* mnu_pop_fsounds = nullptr;

 signals:
  void Preview_Ended();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The sample number of List3's selected entry, -1 without one.
  Integer Selected_Sample() const;

  QPointer<QWidget> page_;
  std::unique_ptr<TestSound> preview_;
  QTimer* preview_watch_ = nullptr;
};

// A list of the browsed folder's WAV files that hands its files on as URLs, as the desktop's file
// managers do.
class Wav_File_List : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  QStringList mimeTypes() const override { return {"text/uri-list"}; }
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// The first file of dropped data (text/uri-list); empty when the data carry none.
std::string First_Dropped_File(const QMimeData* data);
// Fills a folder browser for the browsed folder: dirs with ".." (below the project folder) and the
// sub-folders, files with the WAV files, keeping the file chosen. False when the folder cannot be
// listed; files is left as it was then.
bool Fill_Folder_Lists(QListWidget* dirs, QListWidget* files);

// The browsed folder's sub-folders and WAV files ("*.wav" in any case), each sorted by name;
// symbolic links are left out. False when the folder cannot be listed.
bool List_Sample_Folder(const std::string& folder, std::vector<std::string>& dirs, std::vector<std::string>& files);
// Prj_Subdir one level up: "a/b/" -> "a/", "a/" -> "".
std::string Parent_Subdir(const std::string& subdir);
// A folder list's entry double-clicked: ".." goes up one level, a folder is entered.
void Enter_Sample_Subdir(const std::string& entry);

}  // namespace sounddesk
