/*
 * Keeps the loco-set menu entries and the loco-specific controls' visibility, all held in the
 * program context, in step with the current project's loco sets. Update_Lokset_Menu rebuilds
 * captions and check marks, Select_Lokset_Menu changes AktLokset and the controls for its set
 * type, and opt_alle_cvs_Click sets CVListMode and calls the redraw listeners.
 */
#include "common/cv/Lokset_Menu.h"

#include "common/platform/context.h"
#include "common/project/cls_project.h"

void Update_Lokset_Menu() {
  auto& c = common_ctx();
  auto& menu = c.mnu_Loks;
  const cls_Loksets& sets = Akt_Project().Loksets;  // no project: fails before the lock is raised
  Event_Lock_Raised lock;
  if (sets.Count() == 0) {
    menu.resize(1);
    menu[0].Caption = "---";
    return;
  }
  // Existing entries are reused and only missing ones are appended; the resize afterwards drops
  // entries left over from a longer list.
  std::size_t p = 0;
  for (auto& set : sets) {
    if (p >= menu.size()) menu.emplace_back();
    menu[p].Caption = set->Name();
    menu[p].Checked = false;
    ++p;
  }
  menu.resize(p);
  // Check the current set's entry, and none when the current set is not one of them.
  for (std::size_t i = 0; i < p; ++i)
    if (sets.Item(static_cast<Long>(i + 1)) == c.AktLokset) menu[i].Checked = true;
}

void Select_Lokset_Menu(Integer p) {
  auto& c = common_ctx();
  cls_Loksets& sets = Akt_Project().Loksets;
  if (sets.Count() == 0) return;
  // Menu positions are 0-based and set items 1-based, so position 0 is Item(1).
  c.AktLokset = sets.Item(static_cast<Long>(p) + 1);
  switch (c.AktLokset->Settyp) {
    case 0:
    case 1:
      c.chk_Lokspez_Visible = true;
      c.opt_alle_cvs_2_Visible = true;
      break;
    case 2:
      c.chk_Lokspez_Visible = false;
      // Set type 2 offers no option 2, so a view still on it is switched to option 0 before that
      // control is hidden.
      if (c.opt_alle_cvs_Value == 2) opt_alle_cvs_Click(0);
      c.opt_alle_cvs_2_Visible = false;
      break;
    default:
      break;
  }
  for (auto& e : c.mnu_Loks) e.Checked = false;
}

void opt_alle_cvs_Click(Long i) {
  auto& c = common_ctx();
  c.opt_alle_cvs_Value = i;
  // The option value is stored even while Event_Lock is raised; only CVListMode and the redraw are
  // skipped.
  if (c.Event_Lock > 0) return;
  c.CVListMode = i;
  for (auto& redraw : c.CV_List_Redraw_Listeners)
    if (redraw) redraw();
}
