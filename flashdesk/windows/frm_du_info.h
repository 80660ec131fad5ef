#pragma once
// Info box: program name, version line with the program file's date, the maker's service
// addresses. Shown modal; "OK" closes it.

#include <QDialog>

#include "flashdesk/flashdesk_context.h"

class QLabel;
class QPushButton;

class frm_Du_Info : public QDialog {
  Q_OBJECT
 public:
  explicit frm_Du_Info(QWidget* parent = nullptr);
  QLabel* Picture1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Command1 = nullptr;

  // The version line: "Version " & Version_String & five blanks & the date in the short date form;
  // without a date only the version.
  static std::string Version_Line(const std::string& version,
                                  const std::optional<flashdesk::Civil_Date>& date);
};
