#pragma once
// frm_SOptionen ("Sample Info"): the sample that a function key's sound feature plays (format,
// length, name) and the key sound's volume. The volume is written while the slider moves; a
// changed name is stored when the window closes.

#include <QWidget>
#include <functional>

#include "common/platform/vb.h"

class QLabel;
class QLineEdit;
class QSlider;

class frm_SOptionen : public QWidget {
  Q_OBJECT
 public:
  // write_cv: how the volume CV is written (the main window's WriteCvFromControl).
  frm_SOptionen(Integer ftyp_index, std::function<void(Long, Byte)> write_cv, QWidget* parent = nullptr);

  const Integer FTypIndex;
  void Init_SOptionen();
  void Set_Volume(int position);

  QLabel *lab_Samplerate, *lab_Length, *lab_volume;
  QLineEdit *txt_samplename, *txt_vol;
  QSlider* Sli_Vol;

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  std::function<void(Long, Byte)> write_cv_;
  Long init_zaehler_ = 0;
  bool closed_ = false;
};
