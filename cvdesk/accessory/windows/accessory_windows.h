#pragma once
// cvdesk's accessory windows, one instance each, kept in the context: the turnout window, the
// extended-accessory window and the accessory-decoder configurator. Attach_Accessory puts them
// behind the command-station window's three buttons and makes them the receivers of the RailCom
// accessory CV answers (the window named by WeichenCVDest is made when it is missing).

namespace dcc { class Command_Station; }
class frm_Weichen;
class frm_Weichen_ext;
class frm_Weva_Konfig;

namespace cvdesk {
// The window, made (hidden) when none is loaded.
frm_Weichen& Weichen();
frm_Weichen_ext& Weichen_ext();
frm_Weva_Konfig& Weva_Konfig();
// Shows the window modeless without owner and brings it forward.
void Show_Weichen();
void Show_Weichen_ext();
void Show_Weva_Konfig();
void Attach_Accessory(dcc::Command_Station& station);
}  // namespace cvdesk
