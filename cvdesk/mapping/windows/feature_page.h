#pragma once
// Page 2 of cvdesk's main window: the features of the project as coloured buttons in the rows of
// F0 to F28 and MAN, the unused features in their frame, the input-mapping column and the colour
// legend. A press on a feature button starts a drag of it; dropped on a row or on another feature
// it moves the feature there (rewriting CVs), dropped on the unused frame, an unused feature or the
// tab strip it clears it, dropped on itself it is a click (an info text is renamed in place, other
// features open their editor). The window reaches the page through the hooks that
// Attach_Feature_Page sets.
//
// Control arrays follow the window's naming: element i of cmd_feature is "cmd_feature(i)";
// element 0 of cmd_feature, cmd_unused and cmd_legende is the designed one, never a feature.
// Feature buttons are kept and used again by the next drawing (Feature_Button_Pool).

#include <QObject>
#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "cvdesk/mapping/feature_drawing.h"
#include "cvdesk/mapping/windows/feature_button_pool.h"

class CrystalButton;
class Frm_Main;
class LabelEditCB;
class QGroupBox;
class QLabel;
class QMimeData;
class QPushButton;
class QScrollBar;
class QWidget;
class cls_Feature;

class Feature_Page : public QObject, public Feature_Button_Sink {
  Q_OBJECT
 public:
  // The MIME type of a dragged feature button; its data is the button's object name.
  static constexpr const char* Mime_Type = "application/x-cvdesk-feature-button";

  explicit Feature_Page(Frm_Main& window);
  ~Feature_Page() override;

  // ---- set-up and the window's hooks ----
  // Row captions, row lines, input-mapping buttons, the MAN-key button and (once) the legend.
  void Init_Mapping_Controls();
  void Add_Legende(const std::string& text, Integer klasse);
  void Set_Legende_Text(Integer i, const std::string& text);
  void Arrange_Legende();
  // Binds the in-place caption editor to cmd_feature(0) and its container.
  void Init_Label_Edit_CB();
  void Analyse_Features();
  bool Feature_Dragging() const { return feature_dragging_; }

  // ---- events ----
  void cmd_feature_MouseDown(CrystalButton* button);
  void cmd_unused_MouseDown(CrystalButton* button);
  // Over a feature button or a grid point (y in twips): Pic_Ok when the dragged feature may go
  // to that key, else Pic_Stop; true for Pic_Ok.
  bool cmd_feature_DragOver(CrystalButton* target, const QMimeData* data);
  bool pic_func_innen_DragOver(Long y, const QMimeData* data);
  void cmd_feature_DragDrop(CrystalButton* target, const QMimeData* data);
  void pic_func_innen_DragDrop(Long y, const QMimeData* data);
  // A drop on Frame_Unused, a cmd_unused button or the tab strip (which leaves the dragged
  // button's look alone).
  void Clear_DragDrop(const QMimeData* data, bool reset_dragged);
  void VScroll2_Change();
  // Captions and colours of the input buttons (CVs 400..428) and of the MAN button (CV 157).
  void Update_Inmapp_Buttons();
  void Update_MAN_Button();
  QPushButton* cmd_inmapptast(int k) const { return cmd_inmapptast_.at(static_cast<std::size_t>(k)); }
  QPushButton* cmd_MAN_tast() const { return cmd_MAN_tast_; }
  void objLabelEditCB_TextChanged(Integer key, const std::string& old_text, const std::string& new_text);

  // ---- what the page shows ----
  // The drag data of a feature button (what a press hands to its drag).
  static QMimeData* Drag_Data(const QWidget* button);
  // The drag icon last chosen (Pic_Ok or Pic_Stop; null before any drag passed over a target).
  QLabel* DragIcon() const { return drag_icon_; }
  QLabel* Pic_Ok() const { return pic_ok_; }
  QLabel* Pic_Stop() const { return pic_stop_; }
  // The buttons of the last drawing, in drawing order 1..count (0: the designed element).
  int Feature_Button_Count() const { return features_.Count(); }
  int Unused_Button_Count() const { return unused_.Count(); }
  CrystalButton* cmd_feature(int i) const { return features_.At(i); }
  CrystalButton* cmd_unused(int i) const { return unused_.At(i); }
  CrystalButton* cmd_legende(int i) const;
  int Legend_Count() const { return static_cast<int>(legend_.size()); }
  LabelEditCB* objLabelEditCB() const { return label_edit_.get(); }
  // The place, caption and colour of button i in drawing order, twips in its container.
  Feature_Button Placed(bool unused, int i) const { return unused ? unused_.Placed(i) : features_.Placed(i); }

  // ---- Feature_Button_Sink ----
  void Remove_Feature_Buttons() override;
  void Add_Feature_Button(const Feature_Button& button) override;
  void Feature_Buttons_Drawn() override;
  Long Unused_Frame_Width() const override;
  Long Unused_Left_Base() const override;
  Long Unused_Top_Base() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Legend_Entry {
    CrystalButton* button = nullptr;
    Long Left = 0;
    Long Top = 0;
    Long Width = 0;
  };

  void create_designed_controls();
  CrystalButton* new_feature_button(bool unused, int n);
  Feature_Container container_of(const Feature_Button& b) const;
  void start_drag(CrystalButton* button);
  // The dragged button and its feature, from the drag data; null when it names none in use.
  CrystalButton* dragged_button(const QMimeData* data) const;
  cls_Feature* feature_of(const QWidget* button) const;
  Long legend_width(const std::string& text) const;
  void place_legend(const Legend_Entry& e) const;
  void show_editor(CrystalButton* button, cls_Feature& f);
  void set_icon(bool ok);

  Frm_Main& w_;
  QWidget* pic_func_aussen_;
  QWidget* pic_func_innen_;
  QScrollBar* VScroll2_;
  QGroupBox* Frame_Unused_;
  QLabel* lab_legende_;
  QLabel* lab_test_;
  QLabel* pic_ok_ = nullptr;
  QLabel* pic_stop_ = nullptr;
  QLabel* drag_icon_ = nullptr;
  // The strips that hold the feature buttons of rows 0..29.
  std::array<QWidget*, 30> row_strips_{};
  Feature_Button_Pool features_;
  Feature_Button_Pool unused_;
  std::vector<Legend_Entry> legend_;
  std::vector<QPushButton*> cmd_inmapptast_;
  QPushButton* cmd_MAN_tast_ = nullptr;
  std::vector<QLabel*> lab_ftast_;
  std::vector<QWidget*> row_lines_;
  std::unique_ptr<LabelEditCB> label_edit_;
  bool feature_dragging_ = false;
  bool own_measure_ = false;
};
