#include "common/link/windows/frm_download.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/platform/context.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/window_placement.h"
#include "common/ui/windows/qt_text.h"

namespace {
using ui::q;
}  // namespace

Frm_Download::Frm_Download(QWidget* owner) : QWidget(nullptr, Qt::Window), owner_(owner) {
  setObjectName("Frm_Download");
  setWindowTitle(q(Caption));

  auto make_label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  Label1 = make_label("Label1");
  lab_decoder = make_label("lab_decoder");
  lab_sn = make_label("lab_sn");
  lab_warnung = make_label("lab_warnung");
  // A message naming a port wraps; only a path no wrap can break widens the window.
  lab_warnung->setWordWrap(true);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  Command1 = new QPushButton("Abbruch", this);
  Command1->setObjectName("Command1");
  Command2 = new QPushButton("OK", this);
  Command2->setObjectName("Command2");
  cmd_log = new QPushButton("Log", this);
  cmd_log->setObjectName("cmd_log");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmd_log);
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* layout = new QVBoxLayout(this);
  // At least 360 pixels wide; a longer text widens the window.
  layout->addStrut(360);
  layout->addWidget(Label1);
  layout->addWidget(lab_decoder);
  layout->addWidget(lab_sn);
  layout->addWidget(ProgressBar1);
  layout->addWidget(lab_warnung);
  layout->addLayout(buttons);

  connect(Command1, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command1_Click(); }); });
  connect(Command2, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command2_Click(); }); });
  connect(cmd_log, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_log_Click(); }); });

  // Form_Load: the main window's icon, centred over it.
  if (owner_) setWindowIcon(owner_->windowIcon());
  adjustSize();
  if (owner_) mod_monitor::Center_Form(owner_, this);
}

Frm_Download::~Frm_Download() = default;

void Frm_Download::view_changed() {
  setWindowTitle(q(Caption));
  Label1->setText(q(CvDownload::Label1));
  lab_decoder->setText(q(CvDownload::lab_decoder));
  lab_sn->setText(q(CvDownload::lab_sn));
  lab_warnung->setText(q(CvDownload::lab_warnung));
  ProgressBar1->setValue(CvDownload::ProgressBar1);
  Command1->setEnabled(Command1_Enabled);
  Command2->setEnabled(Command2_Enabled);
  // The job's last texts are shown whole as it ends, not after the next layout pass.
  Fit_Texts();
}

void Frm_Download::Fit_Texts() {
  QLayout* l = layout();
  if (!l) return;
  l->activate();
  // It grows to show every text whole (a wrapped warning needs height), never shrinks under the user.
  const int w = std::max(width(), minimumSizeHint().width());
  const int h = std::max(height(), l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalMinimumSize().height());
  if (w != width() || h != height()) resize(w, h);
}

bool Frm_Download::event(QEvent* e) {
  const bool done = QWidget::event(e);
  // Texts set while no job runs are fitted when the layout follows them.
  if (e->type() == QEvent::LayoutRequest) Fit_Texts();
  return done;
}

void Frm_Download::queue_activation() {
  if (activation_queued_) return;
  activation_queued_ = true;
  QTimer::singleShot(0, this, [this] {
    activation_queued_ = false;
    ui::run_guarded([this] { Form_Activate(); });
  });
}

void Frm_Download::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  queue_activation();
}

void Frm_Download::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) queue_activation();
}

void Frm_Download::Form_Activate() {
  if (Download_Gestartet || !isVisible()) return;
  Run_Job();
}

void Frm_Download::closeEvent(QCloseEvent* e) {
  // While a job runs the close only asks it to stop; the job closes the window when it ends.
  Abbruch_Anf = true;
  if (Job_Aktiv) {
    e->ignore();
    return;
  }
  Download_Gestartet = false;
  Fertig = true;
  e->accept();
}

void Frm_Download::unload() { close(); }

void Frm_Download::cmd_log_Click() {
  if (auto& show = common_ctx().Show_Log_Window) show();
}
