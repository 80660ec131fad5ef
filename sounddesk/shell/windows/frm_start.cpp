/*
 * Shows the start menu as a modal dialog whose five buttons, Command1..Command5, set the context's
 * StartMode to 1..5 and accept. Escape and the close box both mean quit (mode 3, the same as the
 * "Programm beenden" button), unless a choice was already made.
 */
#include "sounddesk/shell/windows/frm_start.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

frm_start::frm_start(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_start");
  setWindowTitle(QStringLiteral("Startmenue"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* label1 = new QLabel(QStringLiteral("Korva Decoder Software-Update und Sound-Lade Programm"), this);
  label1->setObjectName("Label1");
  auto* label2 = new QLabel(QStringLiteral("KLV "), this);
  label2->setObjectName("Label2");
  layout->addWidget(label1);
  layout->addWidget(label2);
  const char* const captions[] = {"Sound-Projekt (.ksj) zur Bearbeitung öffnen", "Neues Sound-Projekt erstellen",
                                  "Programm beenden", "Decoder Software-Update",
                                  "Sound-Projekt (.ksq) in den Decoder laden"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    // Not auto-default, so no button becomes the dialog's default just by having focus.
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
    layout->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, i] { choose(static_cast<Integer>(i + 1)); });
  }
}

void frm_start::choose(Integer mode) {
  ctx().StartMode = mode;
  accept();
}

void frm_start::reject() {
  // Only an unset StartMode (0) is replaced, so a choice already made by choose is never
  // overwritten.
  if (ctx().StartMode == 0) ctx().StartMode = 3;
  QDialog::reject();
}

void frm_start::closeEvent(QCloseEvent* e) {
  // The close box applies the same rule: quit only when nothing was chosen.
  if (ctx().StartMode == 0) ctx().StartMode = 3;
  QDialog::closeEvent(e);
}

}  // namespace sounddesk
