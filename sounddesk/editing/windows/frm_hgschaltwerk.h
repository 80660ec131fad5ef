#pragma once
// frm_hgschaltwerk: the tap-changer sets of the project. combo_hg_set chooses the set the current
// loco set plays ("none" or set 1..32); the 33 fields txt_samples show its positions 1..32 and the
// end sound. WAV files dropped on a field from the sample folder (lst_dirs / File1 browse it, the
// same folder as the samples tab) become project samples of the tap-changer type; a file whose
// name ends in 1 dropped on the first field brings its numbered series along, up to the end
// sound. A field's menu clears it or opens the loop editor for its sample. Closing rebuilds the
// main window's function-key information. One window for the program.

#include <QDialog>
#include <array>
#include <string>

#include "common/platform/vb.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMimeData;

namespace sounddesk {

// The positions of a set: 0..31 and the end sound 32.
inline constexpr Integer kLastHGPosition = 32;

// The file a numbered series goes on with: the path without its extension and the digits before
// it, then the number and ".wav" ("a/HG1.wav", 2 -> "a/HG2.wav").
std::string HG_Series_File(const std::string& path, Integer number);

class frm_hgschaltwerk : public QDialog {
  Q_OBJECT
 public:
  explicit frm_hgschaltwerk(QWidget* parent = nullptr);
  ~frm_hgschaltwerk() override;

  // Shows the one window beside owner without waiting.
  static frm_hgschaltwerk* Show_Window(QWidget* owner);
  static frm_hgschaltwerk* Instance();

  void Apply_Schaltwerk_Texts();
  void Form_Load();
  void Form_Activate();
  void combo_hg_set_Click();
  void txt_samples_Click(int index);
  void mnu_HG_del_Click();
  void mnu_HG_loop_Click();
  // True when the data held files (the first was imported at position index).
  bool txt_samples_OLEDragDrop(int index, const QMimeData* data);
  void lst_dirs_DblClick();
  void Fill_Folders();
  void Show_HG_Set();
  void Import_HG_Sample(const std::string& file, Integer r);

  Integer HG_Row = 0;

  QLabel* Label2 = nullptr;
  QComboBox* combo_hg_set = nullptr;
  std::array<QLineEdit*, 33> txt_samples{};
  QListWidget* lst_dirs = nullptr;
  QListWidget* File1 = nullptr;
  QMenu* mnu_HG = nullptr;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The set the current loco set uses (0 none), and its entry of HGSets.
  Integer Set_Nr() const;
};

}  // namespace sounddesk
