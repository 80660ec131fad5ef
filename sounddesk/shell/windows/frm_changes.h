#pragma once
// The change log: the section of the shared "changelog.txt" for the current language.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace sounddesk {

class frm_changes : public QDialog {
  Q_OBJECT
 public:
  explicit frm_changes(QWidget* parent = nullptr);
  QListWidget* lst_changes = nullptr;
  QPushButton* cmd_Ok = nullptr;
};

}  // namespace sounddesk
