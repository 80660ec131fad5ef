/*
 * The change-log dialog: on construction it reads the section of the context's Changelog_Path for
 * the current language through Changelog_Section and adds each line as one list row. OK closes it.
 */
#include "sounddesk/shell/windows/frm_changes.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "sounddesk/shell/main_rules.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

frm_changes::frm_changes(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_changes");
  setWindowTitle(QStringLiteral("Changelog"));
  // The dialog frees itself when closed, either by OK or by the window's close button.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  lst_changes = new QListWidget(this);
  lst_changes->setObjectName("lst_changes");
  layout->addWidget(lst_changes);
  cmd_Ok = new QPushButton(QStringLiteral("OK"), this);
  cmd_Ok->setObjectName("cmd_Ok");
  layout->addWidget(cmd_Ok, 0, Qt::AlignHCenter);
  connect(cmd_Ok, &QPushButton::clicked, this, &QDialog::close);
  const auto& c = ctx();
  for (const auto& line : Changelog_Section(c.Changelog_Path, c.Sprache)) lst_changes->addItem(QString::fromStdString(line));
  resize(640, 480);
}

}  // namespace sounddesk
