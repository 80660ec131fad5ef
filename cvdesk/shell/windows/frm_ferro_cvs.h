#pragma once
// frm_ferro_cvs ("Ferro CV Checker"): every CV of the current project that misses a partner
// locomotive's standard value, one line each (cvdesk/shell/ferro_checks.h). Activation checks
// again; a double-click applies the line's fix to the project's CV (a hint line is dismissed for
// as long as the window stays loaded), redraws the main window's CV list and checks again. "CK"
// asks for the value with frm_Eingabe below the window and writes only after OK.

#include <QWidget>
#include <functional>
#include <set>
#include <string>

class QListWidget;

class frm_ferro_cvs : public QWidget {
  Q_OBJECT
 public:
  explicit frm_ferro_cvs(QWidget* owner = nullptr);

  QListWidget* List1 = nullptr;

  // The main window's CV list redraw (redraw_cvs).
  std::function<void()> Redraw_CVs;

  void Check_CVs();
  void Clear_Hints() { dismissed_.clear(); }
  void List1_DblClick(int row);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  std::set<std::string> dismissed_;
};
