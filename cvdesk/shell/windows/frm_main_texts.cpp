// The main window's captions in the current language.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/ui/windows/app_look.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/main_texts.h"
#include "cvdesk/shell/windows/frm_main.h"

void Frm_Main::Apply_Main_Texts() {
  ui::Follow_Language();  // Qt's own texts (dialog buttons, edit menus) in the same language
  auto& c = common_ctx();
  const auto set = [this](const main_texts::Caption& caption) {
    const QString name = QString::fromStdString(main_texts::Object_Name(caption.control, caption.index));
    // A menu is found as its QMenu, an entry as its QAction, a control as its widget.
    QObject* control = findChild<QMenu*>(name);
    if (!control) control = findChild<QAction*>(name);
    if (!control) control = findChild<QWidget*>(name);
    if (!control) throw std::logic_error("no control " + name.toStdString());
    ui::set_caption(control, main_texts::Text(caption));
  };
  for (const auto& caption : main_texts::Menu_Captions()) set(caption);
  for (const auto& tab : main_texts::Tab_Captions())
    sstab_->setTabText(tab.index, QString::fromStdString(main_texts::Text(tab)));
  for (const auto& caption : main_texts::Control_Captions()) set(caption);

  // The legend of the features page, then its buttons side by side.
  const auto& legend = main_texts::Legend_Captions();
  for (int i = 0; i < static_cast<int>(legend.size()); ++i)
    if (hooks.Set_Legende_Text) hooks.Set_Legende_Text(i, main_texts::Text({"cmd_legende", i, {legend[static_cast<std::size_t>(i)]}}));
  if (hooks.Arrange_Legende) hooks.Arrange_Legende();
  pg_.UC_Scripte1->Redraw_Strings();

  c.Output_Names = main_texts::Output_Names();
  c.Key_Names = main_texts::Key_Names();
  Apply_Volume_Lists();
}

void Frm_Main::Apply_Volume_Lists() {
  // Refilled quietly: each list keeps the step it showed (a list without one shows step 0), and
  // no volume CV is written.
  const auto entries = main_texts::Volume_Entries();
  Event_Lock_Raised lock;
  for (std::size_t n = 0; n < pg_.Combo_L.size(); ++n) {
    QComboBox* list = pg_.Combo_L[n];
    const QSignalBlocker quiet(list);
    const int step = list->currentIndex();
    list->clear();
    for (const auto& e : entries) list->addItem(QString::fromStdString(e));
    list->setCurrentIndex(step >= 0 && step < list->count() ? step : 0);
    if (list->lineEdit()) list->lineEdit()->deselect();
    pg_.txt_Tast_Info[n]->resize(twips::to_px(5535), pg_.txt_Tast_Info[n]->height());
  }
}
