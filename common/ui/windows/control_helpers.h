#pragma once
// Helpers over controls that many windows share: captions as the user reads them, the Tag text
// of a control, range checks of number boxes, the chosen option of an option group and the
// effect list.

#include <QPalette>
#include <span>
#include <string>

#include "common/platform/vb.h"

class QColor;
class QObject;
class QWidget;
class QLineEdit;
class QComboBox;
class QAbstractItemView;
class QListWidget;
class QRadioButton;
class QString;

namespace ui {

// Sets the caption of a menu (its title), menu entry, button, check box, option button, frame,
// label or text box to exactly this text: an "&" shows as "&", never as a key mnemonic; labels
// show plain text. An owner-drawn button takes the text as its Caption, with that button's own
// access-key rule. Other objects are left alone.
void set_caption(QObject* control, const std::string& text);
// The caption as set_caption took it ("" for other objects).
std::string caption(const QObject* control);

// The control's Tag text ("" until one is set).
std::string Tag(const QObject* control);
void set_Tag(QObject* control, const std::string& tag);

// Paints the control's background (the colour of the role) in this colour and lets the control fill
// its background. A control that already shows the colour is left alone, so a redraw of many rows
// touches only the rows whose colour changes.
void set_back(QWidget* control, const QColor& colour, QPalette::ColorRole role = QPalette::Window);
// The desktop's button face colour.
QColor button_face();

// A list of status lines whose long lines (a message naming a port) wrap instead of hiding behind
// a horizontal scroll bar.
void Wrap_List_Lines(QListWidget& list);
// Widens such a list to the widest word of line: a port's path, which no wrap breaks, reads whole.
void Fit_List_Width(QListWidget& list, const QString& line);
// Adds line at the end of such a list, widened for it.
void Add_List_Line(QListWidget& list, const QString& line);
// Makes a list that is a log follow its end: while the view shows the end, each new line (and each
// change of the view's size) keeps the last line in view; a user who scrolled up is left there
// until scrolled back down.
void Follow_List_End(QAbstractItemView& list);

}  // namespace ui

// Checks the number at the start of the box's text against min and max: above max the text
// becomes max, below min it becomes min, and then all of it is selected. Returns the number,
// rounded to a whole 16-bit number (halves to even). A text within the range stays as typed.
Integer Check_Text_Range(QLineEdit& box, Integer min, Integer max);
// The same; while it rewrites the text the box's Tag reads "Edit" (its change handler then ignores
// the change), and it is emptied again after the selection.
Integer Check_Text_Range_Tag(QLineEdit& box, Integer min, Integer max);

// Index of the first option button of the group (in the group's order) that is checked; -1 when
// none is.
Integer Get_Option_Index(std::span<QRadioButton* const> options);

// Adds the 29 effect lines (the line index is the effect code) in the current language; the list
// is not emptied first.
void Fill_Effect_List(QComboBox& list);
