#pragma once
// What the feature page decides without its widgets: the row under a drop point, whether a drop
// on the grid sets a feature there, the editor a click on a feature opens, and storing a renamed
// key-info text. Measures are twips in the grid's coordinates.

#include <string>

#include "common/platform/vb.h"

class cls_Feature;

// Row r spans y = 500 + 350 r .. 850 + 350 r; rows 0..28 are F0..F28, 29 MAN (others: no row).
Integer Drop_Row(Long y);
// A drop of f on its own row sets it again only for info texts (kinds 14, 15) and for a feature
// whose CV is 0; a script is set on any other row only.
bool Grid_Drop_Sets(const cls_Feature& f, Integer row);

enum class Feature_Editor { None, Optionen, SM_Gruppe, SOptionen };
// The option editor for a feature's CV: the fixed key options and the NMRA rows, the mapping
// groups, the key sounds.
Feature_Editor Editor_For_CV(Long cv);

// Stores the key-info text of key k (0..29) in the current project; a real change marks the
// project modified (the package holds the texts).
void Set_Tasten_Info(Integer k, const std::string& text);
