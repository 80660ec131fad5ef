/*
 * Two radio buttons form the switch. set_Value marks its own change with busy_, so the toggled
 * handler reports only the user's choice through Changed.
 */
#include "cvdesk/accessory/windows/UC_ToggleSW.h"

#include <QLabel>
#include <QRadioButton>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"

UC_ToggleSW::UC_ToggleSW(QWidget* parent) : QWidget(parent) {
  setObjectName("UC_ToggleSW");
  lab_output = ui::make_twips<QLabel>(this, "lab_output", 0, 0, 450, 240);
  for (int i = 0; i < 2; ++i) {
    opt_pos[i] = ui::make_twips<QRadioButton>(this, QString("opt_pos(%1)").arg(i), 600 + 600 * i, 0, 300, 240);
    connect(opt_pos[i], &QRadioButton::toggled, this, ui::guarded([this, i](bool on) {
              // toggled also fires for the button turned off; only the one turned on reports, with
              // its index.
              if (on && !busy_ && Changed) Changed(static_cast<Integer>(i));
            }));
  }
  ui::place_twips(this, 0, 0, 1500, 240);
}

QString UC_ToggleSW::Text() const { return lab_output->text(); }
void UC_ToggleSW::set_Text(const QString& text) { lab_output->setText(text); }
Integer UC_ToggleSW::Value() const { return opt_pos[1]->isChecked() ? 1 : 0; }

void UC_ToggleSW::set_Value(Integer v) {
  busy_ = true;
  // Any value other than 1 selects position 0.
  opt_pos[v == 1 ? 1 : 0]->setChecked(true);
  busy_ = false;
}
