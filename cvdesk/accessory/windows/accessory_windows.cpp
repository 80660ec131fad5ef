/*
 * Gives each of the three accessory windows one access point, taking it from its slot in the
 * context for the current station. The Show functions show, raise and activate their window.
 * Attach_Accessory fills the station window's hooks and routes RailCom CV answer slot 0 to the
 * turnout window and slot 1 to the configurator.
 */
#include "cvdesk/accessory/windows/accessory_windows.h"

#include "common/dcc/dcc_station.h"
#include "cvdesk/accessory/windows/frm_Weichen.h"
#include "cvdesk/accessory/windows/frm_Weichen_ext.h"
#include "cvdesk/accessory/windows/frm_Weva_Konfig.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace cvdesk {

namespace {
void bring_forward(QWidget& w) {
  w.show();
  w.raise();
  w.activateWindow();
}
}  // namespace

frm_Weichen& Weichen() { return ctx().Frm_Weichen.instance(Station()); }
frm_Weichen_ext& Weichen_ext() { return ctx().Frm_Weichen_ext.instance(Station()); }
frm_Weva_Konfig& Weva_Konfig() { return ctx().Frm_Weva_Konfig.instance(Station()); }
void Show_Weichen() { bring_forward(Weichen()); }
void Show_Weichen_ext() { bring_forward(Weichen_ext()); }
void Show_Weva_Konfig() { bring_forward(Weva_Konfig()); }

void Attach_Accessory(dcc::Command_Station& station) {
  Zentrale_Hooks& h = ctx().DCC_Hooks;
  h.Show_Weichen = Show_Weichen;
  h.Show_Weichen_ext = Show_Weichen_ext;
  h.Show_Weva_Konfig = Show_Weva_Konfig;
  station.Railcom.Weichen_CV_Read_Antwort[0] = [](Integer wert) { Weichen().Weichen_CV_Read_Antwort(wert); };
  station.Railcom.Weichen_CV_Read_Antwort[1] = [](Integer wert) { Weva_Konfig().Weichen_CV_Read_Antwort(wert); };
}

}  // namespace cvdesk
