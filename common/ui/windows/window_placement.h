#pragma once
// Window placement applied to widgets: reads a window's outer geometry (frame included) in twips,
// runs the placement rules of mod_monitor on it and moves or resizes the widget accordingly.

#include "common/platform/mod_monitor.h"

class QWidget;

namespace mod_monitor {

// Outer geometry of a widget in twips, with its window state.
Form_Geometry Form_Geometry_Of(const QWidget* w);
// Gives the widget this outer geometry (position of the frame, size of frame and contents).
void Apply_Form_Geometry(QWidget* w, const Form_Geometry& g);

Long Monitor_Of_Form(const QWidget* window);
void Center_Form(const QWidget* owner, QWidget* window);
void Center_On_Owner(QWidget* owner, QWidget* window);
void Center_On_Owner_Side(QWidget* owner, QWidget* window);
void Fit_To_Screen(QWidget* window);
// For a shown window, whose frame is known only now: moves it onto the virtual screen, frame
// included, keeping its size (a window larger than the screen is fitted to it).
void Keep_On_Screen(QWidget* window);

}  // namespace mod_monitor
