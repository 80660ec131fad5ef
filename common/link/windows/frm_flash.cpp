/*
 * Shows a FlashLoader run in its own top-level window and forwards the window's events to it. The
 * loader fills Display and calls Display.on_change, and Refresh copies that record into the list,
 * labels, progress bar, caption and button. Showing or activating the window queues Form_Activate,
 * and the key R queues Run_Sound_Load. cmd_ende closes the window, but while Flash_Gestartet holds
 * it only sets Abbruch_Anforderung. Deferred work runs from zero-time timers through a QPointer,
 * because WA_DeleteOnClose can delete the window before a timer fires.
 */
#include "common/link/windows/frm_flash.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/window_placement.h"
#include "common/ui/windows/qt_text.h"

namespace {

using ui::q;

}  // namespace

frm_flash::frm_flash(QWidget* owner, std::shared_ptr<devlink::LoadProject> project)
    : QWidget(nullptr, Qt::Window), devlink::FlashLoader(std::move(project)), owner_(owner) {
  setObjectName("frm_flash");
  setAttribute(Qt::WA_DeleteOnClose);

  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  ui::Wrap_List_Lines(*List1);
  Lab_FS = new QLabel(this);
  Lab_FS->setObjectName("Lab_FS");
  lab_3 = new QLabel(this);
  lab_3->setObjectName("lab_3");
  lab_speed = new QLabel(this);
  lab_speed->setObjectName("lab_speed");
  lab_restzeit = new QLabel(this);
  lab_restzeit->setObjectName("lab_restzeit");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(false);
  cmd_ende = new QPushButton(this);
  cmd_ende->setObjectName("cmd_ende");
  cmd_ende->setAutoFillBackground(true);

  auto* figures = new QHBoxLayout;
  figures->addWidget(Lab_FS);
  figures->addWidget(lab_3);
  figures->addStretch(1);
  figures->addWidget(lab_speed);
  figures->addSpacing(12);
  figures->addWidget(lab_restzeit);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ProgressBar1, 1);
  bottom->addWidget(cmd_ende);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List1, 1);
  layout->addLayout(figures);
  layout->addLayout(bottom);
  resize(420, 320);

  // R is taken from the list, whose keyboard search would otherwise use it, and from the button,
  // and is sent to Form_KeyDown instead.
  List1->installEventFilter(this);
  cmd_ende->installEventFilter(this);
  connect(cmd_ende, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ende_Click(); }));

  Display.cmd_ende_Caption = Txt(94);
  Display.on_change = [this] { Refresh(); };
  Refresh();
}

// Detaches the callback so the loader cannot call Refresh on a window that is being destroyed.
frm_flash::~frm_flash() { Display.on_change = nullptr; }

void frm_flash::Show_Modeless() {
  show();
  raise();
  activateWindow();
  Queue_Activate();
}

void frm_flash::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  if (owner_) mod_monitor::Center_Form(owner_, this);
}

void frm_flash::Queue_Activate() {
  // Show and WindowActivate often arrive together, and this flag turns them into a single
  // Form_Activate per event-loop turn. The flag is cleared before the call, so Form_Activate may
  // queue again.
  if (activate_queued_) return;
  activate_queued_ = true;
  QPointer<frm_flash> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->activate_queued_ = false;
    ui::run_guarded([&] { self->Form_Activate(); });
  });
}

bool frm_flash::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
      Form_Load();
      Queue_Activate();
      break;
    case QEvent::WindowActivate:
      Queue_Activate();
      break;
    case QEvent::KeyPress:
      Form_KeyDown(static_cast<QKeyEvent*>(e)->key());
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

bool frm_flash::eventFilter(QObject* watched, QEvent* e) {
  // The window sees its keys before its controls (the list would take R for its search).
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_R) {
    Form_KeyDown(Qt::Key_R);
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void frm_flash::Form_KeyDown(int key_code) {
  // The key is ignored during a run. The check is repeated inside the timer, because a run may
  // start before the timer fires.
  if (key_code != Qt::Key_R || Flash_Gestartet) return;
  QPointer<frm_flash> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || self->Flash_Gestartet) return;
    self->Reload = true;
    ui::run_guarded([&] { self->Run_Sound_Load(); });
  });
}

void frm_flash::closeEvent(QCloseEvent* e) {
  // During a run the close box is refused, and cmd_ende can only request the abort.
  if (Flash_Gestartet) {
    e->ignore();
    return;
  }
  e->accept();
}

void frm_flash::cmd_ende_Click() {
  if (Flash_Gestartet) {
    Abbruch_Anforderung = true;
    return;
  }
  Unload_Self();
}

void frm_flash::Unload_Self() {
  // With WA_DeleteOnClose, an accepted close also deletes the window.
  Unloaded = true;
  close();
}

void frm_flash::Refresh() {
  const devlink::LogList& lines = Display.List1;
  if (static_cast<std::size_t>(List1->count()) > lines.size()) List1->clear();
  for (std::size_t i = static_cast<std::size_t>(List1->count()); i < lines.size(); ++i)
    ui::Add_List_Line(*List1, q(lines.lines()[i]));
  if (Display.List1_Index >= 0 && Display.List1_Index < List1->count()) {
    // The row is only reselected and scrolled to when the index changes. An index outside the rows
    // leaves the selection alone.
    if (List1->currentRow() != Display.List1_Index) {
      List1->setCurrentRow(static_cast<int>(Display.List1_Index));
      List1->scrollToItem(List1->currentItem());
    }
  }
  setWindowTitle(q(Display.Caption));
  Lab_FS->setText(q(Display.Lab_FS));
  lab_3->setText(q(Display.lab_3));
  lab_speed->setText(q(Display.lab_speed));
  lab_restzeit->setText(q(Display.lab_restzeit));
  if (ProgressBar1->minimum() != Display.Progress_Min || ProgressBar1->maximum() != Display.Progress_Max)
    ProgressBar1->setRange(static_cast<int>(Display.Progress_Min), static_cast<int>(Display.Progress_Max));
  ProgressBar1->setValue(static_cast<int>(Display.Progress_Value));
  cmd_ende->setText(q(Display.cmd_ende_Caption));
  QPalette pal = cmd_ende->palette();
  // 0xFFFFFFFF keeps the current palette; any other value is read as 0xRRGGBB. For example,
  // 0x102030 gives red 0x10, green 0x20 and blue 0x30, and the colour is applied only when it
  // differs from the current one.
  if (Display.cmd_ende_Color != 0xFFFFFFFF) {
    QColor c((Display.cmd_ende_Color >> 16) & 0xFF, (Display.cmd_ende_Color >> 8) & 0xFF, Display.cmd_ende_Color & 0xFF);
    if (pal.color(QPalette::Button) != c) {
      pal.setColor(QPalette::Button, c);
      cmd_ende->setPalette(pal);
    }
  }
}
