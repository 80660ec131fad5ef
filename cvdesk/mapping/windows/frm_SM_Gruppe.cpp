/*
 * Edits one mapping group (chosen by the feature at FTypIndex) together with the five PWM groups,
 * working on copies read from the CVs in the constructor. A row control and a PWM frame are bound
 * to those copies, and their on_change callbacks mark the dialog as changed. On the first close, a
 * changed dialog writes the group bytes and the PWM bytes back to the project and flags the main
 * window for a feature redraw. The SMOptionsOpen flag tracks the dialog from activation until
 * close.
 */
#include "cvdesk/mapping/windows/frm_SM_Gruppe.h"

#include <QCloseEvent>
#include <QGroupBox>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/mapping/windows/sm_group_controls.h"
#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"
#include "cvdesk/mapping/cls_FTypen.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

frm_SM_Gruppe::frm_SM_Gruppe(Integer ftyp_index, QWidget* parent) : QWidget(parent, Qt::Window), FTypIndex(ftyp_index) {
  setObjectName("frm_SM_Gruppe");
  setWindowTitle(QStringLiteral("Korva Mapping Gruppe"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(twips::to_px(12975), twips::to_px(3105));

  // The group number and the records are read once, so CV changes made elsewhere while the dialog
  // is open are not seen.
  gruppe_ = FTypen().Item(FTypIndex).SMGruppe;
  rec_ = Read_SM_Gruppe(gruppe_);
  for (Integer j = 0; j <= 4; ++j) pwm_[static_cast<std::size_t>(j)] = Read_PWM_Gruppe(j);

  auto* frame = new QGroupBox(this);
  frame->setObjectName("Frame_SM(0)");
  ui::place_twips(frame, 240, 240, 9615, 2655);
  Row = new SM_Group_Row(frame, 0, SM_Dialog_Row);
  Row->Set_Caption(gruppe_ + 1);
  std::array<std::string, 15> outputs;
  // The row's output lists get the designations of outputs 0 to 14.
  for (Integer o = 0; o <= 14; ++o) outputs[static_cast<std::size_t>(o)] = SM_Output_Designation(o);
  Row->Fill_Lists(outputs);
  Row->Bind(&rec_);
  Row->Show();
  Row->on_change = [this] { geaendert_ = true; };

  auto* pwm = new QGroupBox(this);
  pwm->setObjectName("frame_PWM");
  ui::place_twips(pwm, 10080, 240, 2655, 2655);
  PWM = new SM_PWM_Frame(pwm, false);
  PWM->Bind(&pwm_);
  PWM->Show();
  PWM->on_change = [this] { geaendert_ = true; };
  // Cleared after the whole setup so the dialog starts out unchanged.
  geaendert_ = false;
}

void frm_SM_Gruppe::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    if (Frm_Main* main = cvdesk::ctx().frm_main) main->SMOptionsOpen = true;
}

void frm_SM_Gruppe::Export_SM_Gruppe() {
  cls_project& p = Akt_Project();
  const auto bytes = SM_Gruppe_Bytes(rec_);
  const Long c = Get_SM_CV(gruppe_);
  // The group's bytes go to consecutive CVs starting at the group's first CV from Get_SM_CV.
  for (std::size_t i = 0; i < bytes.size(); ++i) p.set_CV(c + static_cast<Long>(i), bytes[i]);
  // The five PWM groups occupy CVs 508 to 512 and are all written, whichever ones were edited.
  for (std::size_t j = 0; j < 5; ++j) p.set_CV(508 + static_cast<Long>(j), PWM_Gruppe_Byte(pwm_[j]));
}

void frm_SM_Gruppe::closeEvent(QCloseEvent* e) {
  e->accept();
  // Only the first close writes back and clears SMOptionsOpen.
  if (std::exchange(closed_, true)) return;
  ui::run_guarded([this] {
    Frm_Main* main = cvdesk::ctx().frm_main;
    if (geaendert_) {
      Export_SM_Gruppe();
      if (main) main->Update_Features = true;
    }
    if (main) main->SMOptionsOpen = false;
  });
}
