#pragma once
// A horizontal slider that also shows a selection band (start and length in slider units), as the
// speed-threshold rows use it to show the range a threshold covers.

#include <QSlider>

class Band_Slider : public QSlider {
  Q_OBJECT
 public:
  explicit Band_Slider(QWidget* parent = nullptr);

  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void set_SelStart(int v);
  void set_SelLength(int v);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int sel_start_ = 0;
  int sel_length_ = 0;
};
