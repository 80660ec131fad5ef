#pragma once
// The control mechanics the sound-parameter pages share: quiet refills of sample choice lists, the
// volume sliders, the whole-number time boxes, the flag boxes, the guards of a page load and the
// making of a further element of a designed control array.

#include <QComboBox>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/vb.h"
#include "common/project/cls_project.h"
#include "common/ui/windows/control_helpers.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/sound/sound_params.h"

class QCheckBox;
class QLineEdit;
class QSlider;
class QWidget;

namespace sound_controls {

// One CV of the open project.
inline Byte Project_CV(Long n) { return Akt_Project().CV(n); }

// The page handlers do nothing while this is true.
inline bool Locked() { return common_ctx().Event_Lock > 0; }

// Sets the loading flag for its lifetime (the CV page's address box and the threshold rows keep
// quiet meanwhile) and puts back what it held.
class Loading_Raised {
 public:
  Loading_Raised() : before_(cvdesk::ctx().Page_Update_Busy) { cvdesk::ctx().Page_Update_Busy = true; }
  ~Loading_Raised() { cvdesk::ctx().Page_Update_Busy = before_; }
  Loading_Raised(const Loading_Raised&) = delete;
  Loading_Raised& operator=(const Loading_Raised&) = delete;

 private:
  bool before_;
};

// Refills a sample list with its drawing off: "-" then the lines, one add for all, the line to
// select chosen. The list's handler does not run.
void Fill_Sample_List(QComboBox* list, const sound_params::Sample_Lines& lines);
// Refills a fixed list and selects again the line it showed (line 0 when none); quiet.
void Refill_Keeping_Selection(QComboBox* list, const std::vector<std::string>& lines);
// Selects a line without running the list's handler.
void Select_Quietly(QComboBox* list, int line);

// A volume slider shows CV value v.
void Show_Volume(QSlider* slider, Byte v);
// What a volume slider at its position writes.
Integer Volume_Of(const QSlider* slider);

// Connects a time box: every change of its text follows the number-box rule and writes into the
// CV that cv() names (nothing while the pages are locked).
void Connect_Time_Box(QLineEdit* box, QObject* context, std::function<Long()> cv);
// The box shows a CV value as decimal text.
void Show_Number(QLineEdit* box, Integer v);

// A flag box: ticked when bit n of the CV is set; a click writes the CV with the bit changed.
void Show_Flag(QCheckBox* box, Long cv, Integer bit);
void Write_Flag(const QCheckBox* box, Long cv, Integer bit);

// A further element i of a control array whose element 0 is `first`: same kind, parent, size,
// font, tooltip and settings, `pitch` twips lower for each step of i, named "name(i)", shown.
QWidget* Make_Element(QWidget* first, int i, Single pitch);
template <class W>
W* Make_Element_As(W* first, int i, Single pitch) {
  return static_cast<W*>(Make_Element(first, i, pitch));
}

// A page's design-time control by its name; a missing one is a design fault.
template <class W>
W* Need(QWidget* root, const QString& name) {
  auto* w = root->findChild<W*>(name);
  if (!w) throw std::logic_error("sound page: no control " + name.toStdString());
  return w;
}
inline QString Element(const char* name, int i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

}  // namespace sound_controls
