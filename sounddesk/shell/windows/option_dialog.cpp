/*
 * Builds a modal frame of radio buttons with an OK button. The choice reaches the subclass exactly
 * once, through Form_Unload, which is called from done, where every way of closing ends.
 */
#include "sounddesk/shell/windows/option_dialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"

namespace sounddesk {

Option_Dialog::Option_Dialog(const char* name, const std::string& caption, const std::string& frame,
                             const std::vector<std::string>& options, QWidget* parent)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(QString::fromStdString(caption));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName("Frame1");
  ui::set_caption(Frame1, frame);
  auto* inner = new QVBoxLayout(Frame1);
  for (std::size_t i = 0; i < options.size(); ++i) {
    auto* b = new QRadioButton(Frame1);
    // Names run opt_typ(0), opt_typ(1) and so on, in the order of options, which matches the order
    // of the opt_typ vector.
    b->setObjectName(QStringLiteral("opt_typ(%1)").arg(i));
    ui::set_caption(b, options[i]);
    inner->addWidget(b);
    opt_typ.push_back(b);
  }
  layout->addWidget(Frame1);
  com_ok = new QPushButton(this);
  com_ok->setObjectName("com_ok");
  ui::set_caption(com_ok, "OK");
  // Made the default button, so Enter accepts.
  com_ok->setDefault(true);
  layout->addWidget(com_ok, 0, Qt::AlignRight);
  connect(com_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { com_ok_Click(); }));
  // At least 280 px wide, otherwise as large as the content needs, and fixed so it cannot be
  // resized.
  setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

void Option_Dialog::com_ok_Click() { accept(); }

void Option_Dialog::done(int r) {
  // unloaded_ limits Form_Unload to one call even if done is reached again.
  if (!unloaded_) {
    unloaded_ = true;
    ui::run_guarded([&] { Form_Unload(Get_Option_Index(opt_typ)); });
  }
  QDialog::done(r);
}

}  // namespace sounddesk
