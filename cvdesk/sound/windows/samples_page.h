#pragma once
// The samples page of the main window (page 3): the samples grid with its pop-up, the import of a
// WAV file as a new sample, the two sound events, the two loop points and the six output entries
// of the sample chosen in the grid, and the memory and compatibility labels. Every control writes
// the current project at once; filling the page writes nothing (Event_Lock is raised meanwhile).

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "common/platform/vb.h"
#include "cvdesk/shell/windows/frm_main_pages.h"

class Frm_Main;
class cls_sample_grid;
class cls_sevent;
class QComboBox;

class Samples_Page : public QObject {
  Q_OBJECT
 public:
  // Takes the page's controls of the window and makes the grid's presenter.
  explicit Samples_Page(Frm_Main& w);
  ~Samples_Page() override;

  // The button: asks for a WAV file and imports it.
  void cmd_add_sample_Click();
  // Reads the file, may convert it for a TQ decoder, and makes it a new sample through the
  // add-sample dialog; then the loop editor opens for it.
  void Import_Sample_File(const std::string& path);
  // The pop-up's entries: delete the chosen sample when nothing uses it; its properties.
  void mnu_pop_fsounds_del_Click();
  void mnu_pop_fsounds_eig_Click();
  // Shows the events, loop points and output entries of the grid's current row.
  void Update_Samples_Tab();
  // Refills the grid, the memory labels and the window's sample list.
  void RefreshSamplesPage();
  void ShowMemoryUse();
  // Refills the event and output lists (keeping what they show) and empties the entries' numbers.
  void SetSampleEventCaptions();

  void combo_Event_Typ_Click(int i);
  void combo_Event_Aktion_Click(int i);
  void txt_Event_Pos_Change(int i);
  void txt_Loop_Pos_Change(int i);
  void combo_FA_ein_Click(int k);

  cls_sample_grid& SampleGrid() { return *grid_; }

 private:
  void connect_controls();
  // Event i of the chosen sample and the entry its list shows; null while the page is filled, no
  // sample is chosen or the list shows no entry.
  cls_sevent* chosen_event(QComboBox* list, int i, int& choice);
  // Stores a changed function or action code; the grid shows it at once.
  void store_event_code(Byte& code, int choice);
  // An event position box or a loop point box: kept inside the sample, stored, its time shown.
  void Position_Change(bool loop, int i);

  QPointer<Frm_Main> w_;
  Other_Page_Controls c_;
  std::unique_ptr<cls_sample_grid> grid_;
};

// Sets the window's hooks of page 3 (the presenter, the refreshes, the pop-up entries); the page
// itself is made when the window's load makes its presenters.
void Attach_Samples_Page(Frm_Main& w);
