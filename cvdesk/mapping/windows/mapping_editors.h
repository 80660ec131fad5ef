#pragma once
// cvdesk's editors behind the feature page and the mapping editor: frm_SMapp bound to the current
// project, the option editors of a feature (frm_Optionen, frm_SM_Gruppe, frm_SOptionen) and the
// input-mapping window frm_inmapp. One instance of each in the context; an option editor opens
// fresh for every click.

#include "common/platform/vb.h"

class Frm_Main;

namespace cvdesk {
// Shows the mapping editor when it is not visible (loading it on first use); nothing otherwise.
void Show_SMapp();
// Opens frm_inmapp for input k (0..28) beside its row of the feature page.
void Show_Inmapp(Integer k);
}  // namespace cvdesk

// Sets the main window's hooks Show_SMapp, Show_Optionen, Show_SM_Gruppe and Show_SOptionen.
void Attach_Mapping_Editors(Frm_Main& w);
