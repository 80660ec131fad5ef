#include "common/ui/windows/frm_TR_Filter_hilfe.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common/platform/context.h"
#include "common/ui/text_table.h"

frm_TR_Filter_hilfe::frm_TR_Filter_hilfe(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_TR_Filter_hilfe");
  auto* lay = new QVBoxLayout(this);
  for (int i = 0; i < 5; ++i) {
    Label[i] = new QLabel(this);
    Label[i]->setObjectName(QString("Label%1").arg(i + 1));
    Label[i]->setWordWrap(i != 3);
    lay->addWidget(Label[i]);
  }
  // The CV table lines up in columns.
  Label[3]->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Fill_Texts();
}

void frm_TR_Filter_hilfe::Fill_Texts() {
  setWindowTitle(QString::fromStdString(OwnText("filter_help_caption")));
  for (int i = 0; i < 5; ++i)
    Label[i]->setText(QString::fromStdString(OwnText("filter_help_" + std::to_string(i + 1))).replace("\r\n", "\n"));
  adjustSize();
}

void frm_TR_Filter_hilfe::showEvent(QShowEvent* e) {
  Fill_Texts();
  QDialog::showEvent(e);
}

void Show_TR_Filter_Help(QWidget* owner) {
  // Owned by the first owner's window; a later owner gets a new one when that one is gone.
  static QPointer<frm_TR_Filter_hilfe> instance;
  if (!instance) instance = new frm_TR_Filter_hilfe(owner);
  instance->exec();
}
