#pragma once
// frm_TR_Filter_hilfe: what the audio-filter editor does, which decoder CVs hold the stages and
// how their values are encoded. German and English texts; French readers get the English one.

#include <QDialog>
#include <array>

class QLabel;

class frm_TR_Filter_hilfe : public QDialog {
  Q_OBJECT
 public:
  explicit frm_TR_Filter_hilfe(QWidget* parent = nullptr);
  std::array<QLabel*, 5> Label{};  // Label1 .. Label5
  // Caption and texts in the current language.
  void Fill_Texts();

 protected:
  void showEvent(QShowEvent* e) override;
};

// Shows the program's one help window modally (created on first use).
void Show_TR_Filter_Help(QWidget* owner);
