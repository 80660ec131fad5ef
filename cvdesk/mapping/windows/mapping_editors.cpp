/*
 * Opens cvdesk's mapping editor, a feature's three option editors and the input-mapping window,
 * and puts the option editors on the main window's hooks. The option editors and the input window
 * go through fresh, which unloads a loaded instance by its registered name before the holder
 * builds a new one. show_at then places the new window at a given left and top in twips. The
 * mapping editor is reused while it is visible, and otherwise gets a new host whose callback calls
 * the main window's SSTab1_Click(0).
 */
#include "cvdesk/mapping/windows/mapping_editors.h"

#include <cmath>

#include "common/mapping/smapp_image.h"
#include "common/mapping/windows/frm_SMapp.h"
#include "common/platform/twips.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/mapping/windows/frm_Optionen.h"
#include "cvdesk/mapping/windows/frm_SM_Gruppe.h"
#include "cvdesk/mapping/windows/frm_SOptionen.h"
#include "cvdesk/mapping/windows/frm_inmapp.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

// A fresh window in the holder: one still open is closed first (its closing stores its page).
template <class W, class... A>
W& fresh(ui::FormInstance<W>& holder, const char* name, A&&... args) {
  if (holder) Unload_Form_By_Name(name);
  return holder.instance(std::forward<A>(args)...);
}

void show_at(QWidget& w, Single left, Single top) {
  // The window is shown before its geometry is read; only Left and Top are replaced, so the width
  // and height stay as read from the shown window.
  w.show();
  mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(&w);
  g.Left = left;
  g.Top = top;
  mod_monitor::Apply_Form_Geometry(&w, g);
  w.raise();
  w.activateWindow();
}

}  // namespace

namespace cvdesk {

void Show_SMapp() {
  auto& c = ctx();
  // Returns early only when the editor is loaded and visible; a hidden or unloaded one reaches
  // instance() with a newly made host.
  if (c.Frm_SMapp && c.Frm_SMapp.get()->isVisible()) return;
  Frm_Main* main = c.frm_main;
  auto host = std::make_shared<Project_SMapp_Host>([] {
    if (Frm_Main* m = ctx().frm_main) m->SSTab1_Click(0);
  });
  frm_SMapp& w = c.Frm_SMapp.instance(main, host);
  w.show();
  w.raise();
  w.activateWindow();
}

void Show_Inmapp(Integer k) {
  auto& c = ctx();
  Frm_Main* main = c.frm_main;
  frm_inmapp& w = fresh(c.Frm_inmapp, "frm_inmapp", k);
  // Without a main window there is nothing to place against, so the window keeps its default
  // position.
  if (!main) {
    w.show();
    return;
  }
  const mod_monitor::Form_Geometry m = mod_monitor::Form_Geometry_Of(main);
  mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(&w);
  const double inner_top = twips::from_px(main->pages().pic_func_innen->y());
  // The window lines up with input k's row: 500 twips below the main window's top, 350 twips per
  // row, plus the inner picture's offset. For example, Top 1000, k 2 and inner_top 200 give 1000 +
  // 500 + 700 + 200 = 2400.
  Single top = static_cast<Single>(std::lround(m.Top + 500 + 350.0 * k + inner_top));
  // Keeps the bottom at least 300 twips above the main window's bottom. For example, Top 1000,
  // Height 6000 and a window height of 2000 set the limit to 6700; a top of 5000 would end at
  // 7000, so top becomes 1000 + 6000 - 2000 - 300 = 4700.
  if (top + g.Height > m.Top + m.Height - 300) top = m.Top + m.Height - g.Height - 300;
  show_at(w, m.Left + 1500, top);
}

}  // namespace cvdesk

void Attach_Mapping_Editors(Frm_Main& w) {
  Frm_Main::Hooks& h = w.hooks;
  h.Show_SMapp = [] { cvdesk::Show_SMapp(); };
  h.Show_Optionen = [](Integer pos, Long cv, Single left, Single top) {
    show_at(fresh(cvdesk::ctx().Frm_Optionen, "frm_Optionen", pos, cv), left, top);
  };
  h.Show_SM_Gruppe = [](Integer pos, Single left, Single top) {
    show_at(fresh(cvdesk::ctx().Frm_SM_Gruppe, "frm_SM_Gruppe", pos), left, top);
  };
  h.Show_SOptionen = [](Integer pos, Single left, Single top) {
    show_at(fresh(cvdesk::ctx().Frm_SOptionen, "frm_SOptionen", pos,
                  [](Long cv, Byte v) {
                    // The main window is looked up at each write, so nothing is written once
                    // frm_main is null.
                    if (Frm_Main* m = cvdesk::ctx().frm_main) m->WriteCvFromControl(cv, v);
                  }),
            left, top);
  };
}
