#pragma once
#include <QMainWindow>

// cvdesk's main window.
class Frm_Main : public QMainWindow {
  Q_OBJECT
 public:
  explicit Frm_Main(QWidget* parent = nullptr);
  ~Frm_Main() override;
};
