#pragma once
// Help box: a fixed German step-by-step help text. Not modal; "OK" closes it.

#include <QWidget>

class QLabel;
class QPushButton;

class frm_Du_Hilfe : public QWidget {
  Q_OBJECT
 public:
  explicit frm_Du_Hilfe(QWidget* parent = nullptr);
  QPushButton* Command1 = nullptr;
};
