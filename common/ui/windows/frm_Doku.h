#pragma once
// frm_Doku: the window of the connection documentation, hosting one UC_Info_FA (UC_Doku1) 120
// twips inside its edges. Its height always follows the table's rows; its width follows the
// columns until the user resizes the window, and the user from then on. Placed left of the main
// window with the same top edge, it stays docked to the main window's left edge while it widens.
// Closing it ends the control, which saves the table into the project.

#include <QWidget>
#include <memory>

#include "common/platform/vb.h"

class UC_Info_FA;
namespace doku { class Doku_Host; }

class frm_Doku : public QWidget {
  Q_OBJECT
 public:
  explicit frm_Doku(std::shared_ptr<doku::Doku_Host> host, QWidget* parent = nullptr);
  ~frm_Doku() override;

  UC_Info_FA* UC_Doku1 = nullptr;

  // The user has resized the window (its width no longer follows the columns).
  bool User_Resized() const { return user_resized_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Form_Resize();
  void ResizeForm(Long w, Long h);

  std::shared_ptr<doku::Doku_Host> host_;
  bool first_activation_ = true;
  bool user_resized_ = false;
  bool in_resize_ = false;
};
