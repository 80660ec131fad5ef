/*
 * Decisions of the feature page that need no widgets: the drop row from a y, whether a grid drop
 * sets a feature, which editor a CV opens, and storing key-info texts.
 */
#include "cvdesk/mapping/feature_page_rules.h"

#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "cvdesk/mapping/cls_Feature.h"

// Floor division keeps a y above the grid out of row 0. For example, y=499 gives -1 and y=900
// gives 1.
Integer Drop_Row(Long y) { return vb::ToInteger(vb::FloorDiv(static_cast<long long>(y) - 500, 350)); }

bool Grid_Drop_Sets(const cls_Feature& f, Integer row) {
  // A script decides by row alone, whatever its CV value.
  if (f.Klasse == 11) return f.FTastIndex != row;
  const bool info = f.Klasse == 14 || f.Klasse == 15;
  return info || f.CV_Wert() <= 0 || f.FTastIndex != row;
}

Feature_Editor Editor_For_CV(Long cv) {
  switch (cv) {
    case 155: case 156: case 309: case 347: case 397: case 107: case 108: case 119: case 120:
      return Feature_Editor::Optionen;
    default: break;
  }
  if (cv >= 33 && cv <= 46) return Feature_Editor::Optionen;
  if ((cv >= 430 && cv <= 507) || (cv >= 800 && cv <= 823)) return Feature_Editor::SM_Gruppe;
  if ((cv >= 513 && cv <= 570) || (cv >= 673 && cv <= 697)) return Feature_Editor::SOptionen;
  return Feature_Editor::None;
}

void Set_Tasten_Info(Integer k, const std::string& text) {
  // A key outside 0..29 is ignored. An unchanged text leaves the modified flag alone.
  if (k < 0 || k > 29) return;
  cls_project& p = Akt_Project();
  if (p.TastenInfo(k) == text) return;
  p.set_TastenInfo(k, text);
  Set_Modified(true);
}
