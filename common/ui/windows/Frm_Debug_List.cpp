/*
 * Implements the log and its window. Debug_List keeps the logging flag and the lines in Lines,
 * loads the window on demand through form_, and remembers each window it made so its destructor
 * can delete those still alive. The window copies Lines into List1 through the Lines.on_change
 * hook and runs the Start/Stop and Clear buttons and a one-second timer. It clears Lines both when
 * made and when destroyed, so the lines live as long as one window. Sizes here are twips, turned
 * into pixels by twips::to_px.
 */
#include "common/ui/windows/Frm_Debug_List.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

#include "common/platform/context.h"
#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/window_placement.h"

namespace {
constexpr int kWidth = 5000;  // twips
constexpr int kButtonW = 1215;
constexpr int kButtonH = 375;
constexpr int kDesignH = 6000;

// The button colour is set through a Qt style sheet, together with the caption.
void set_face(QPushButton* b, const char* caption, int r, int g, int bl) {
  b->setText(caption);
  b->setStyleSheet(QString("background-color: rgb(%1, %2, %3)").arg(r).arg(g).arg(bl));
}
}  // namespace

// ---- the log ----

Debug_List::Debug_List() { Lines.set_Logging(false); }

// form_ is released first; then each remembered window still alive (its QPointer not null) is
// deleted, and the change hook is dropped last.
Debug_List::~Debug_List() {
  form_.reset();
  for (const QPointer<Frm_Debug_List>& w : made_) delete w.data();
  Lines.on_change = nullptr;
}

// Neue_Zeilen tells the next timer tick that the list needs scrolling.
void Debug_List::Print_List(const std::string& line) {
  if (!Lines.Logging()) return;
  // Once the program's end has begun the line goes with the closed window: a window loaded now
  // would be made after the shutdown closed the windows.
  if (!form_ && common_ctx().Prg_Closing) return;
  Load();
  Lines.add(line);
  Neue_Zeilen = true;
}

Frm_Debug_List& Debug_List::Load() {
  if (Frm_Debug_List* w = form_.get()) return *w;
  Frm_Debug_List& w = form_.instance(*this);
  // Pointers to windows already destroyed are dropped, so made_ does not grow with each reload.
  std::erase_if(made_, [](const QPointer<Frm_Debug_List>& m) { return m.isNull(); });
  made_.emplace_back(&w);
  // Form_Load runs after the window is registered, so the log already reports this window when
  // logging is switched on.
  w.Form_Load();
  return w;
}

void Debug_List::Show() {
  Frm_Debug_List& w = Load();
  w.show();
  w.raise();
}

void Debug_List::Close() {
  // close() deletes the window because of WA_DeleteOnClose, and its destructor empties the lines.
  if (Frm_Debug_List* w = form_.get()) w->close();
}

// ---- the window ----

Frm_Debug_List::Frm_Debug_List(Debug_List& log) : log_(log) {
  setObjectName("Frm_Debug_List");
  setWindowTitle("Fahrpult Debug");
  // A closed window is destroyed rather than hidden, which is what discards its lines.
  setAttribute(Qt::WA_DeleteOnClose);
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->move(twips::to_px(120), twips::to_px(120));
  cmd_start = new QPushButton(this);
  cmd_start->setObjectName("cmd_start");
  cmd_start->resize(twips::to_px(kButtonW), twips::to_px(kButtonH));
  cmd_clr = new QPushButton("Clear", this);
  cmd_clr->setObjectName("cmd_clr");
  cmd_clr->resize(twips::to_px(kButtonW), twips::to_px(kButtonH));
  // Both button handlers run through ui::run_guarded.
  connect(cmd_start, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_start_Click(); }); });
  connect(cmd_clr, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_clr_Click(); }); });
  // The button face follows the current flag until Form_Load switches logging on.
  Set_Logging(log_.Logging());
  // The lines of a window discarded earlier went with it.
  log_.Lines.clear();
  // Each change to Lines is mirrored into List1 at once.
  log_.Lines.on_change = [this] { follow_lines(); };
  Timer1.on_timeout = [this] { ui::run_guarded([this] { Timer1_Timer(); }); };
  Timer1.start(1000);
  resize(twips::to_px(kWidth), twips::to_px(kDesignH));
}

Frm_Debug_List::~Frm_Debug_List() {
  Timer1.stop();
  log_.Lines.on_change = nullptr;
  log_.Lines.clear();
}

void Frm_Debug_List::Form_Load() {
  mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(this);
  g.Width = kWidth;
  QWidget* main = log_.Main_Window ? log_.Main_Window() : nullptr;
  if (main) {
    const mod_monitor::Form_Geometry m = mod_monitor::Form_Geometry_Of(main);
    if (m.WindowState == mod_monitor::vbNormal) {
      g.Height = m.Height;
      // The window's right edge meets the main window's left edge, at the same top and height; a
      // minimised or maximised main window leaves the window where it is.
      g.Left = m.Left - g.Width;
      g.Top = m.Top;
    }
  }
  mod_monitor::Apply_Form_Geometry(this, g);
  // A hidden window gets its resize event only when shown.
  layout_controls();
  Set_Logging(true);
}

void Frm_Debug_List::Set_Logging(bool on) {
  log_.Lines.set_Logging(on);
  if (on) set_face(cmd_start, "Stop", 100, 255, 100);
  else set_face(cmd_start, "Start", 255, 100, 100);
}

void Frm_Debug_List::cmd_start_Click() { Set_Logging(!log_.Logging()); }

void Frm_Debug_List::cmd_clr_Click() { log_.Lines.clear(); }

void Frm_Debug_List::Timer1_Timer() {
  if (!log_.Neue_Zeilen) return;
  // Past kMaxLines the whole log is emptied, and List1 follows through on_change.
  if (List1->count() > static_cast<int>(Debug_List::kMaxLines)) log_.Lines.clear();
  if (List1->count() > 0) List1->setCurrentRow(List1->count() - 1);
  log_.Neue_Zeilen = false;
}

void Frm_Debug_List::follow_lines() {
  const auto& lines = log_.Lines.lines();
  if (lines.empty()) {
    List1->clear();
    return;
  }
  for (std::size_t i = static_cast<std::size_t>(List1->count()); i < lines.size(); ++i)
    List1->addItem(QString::fromStdString(lines[i]));
}

void Frm_Debug_List::layout_controls() {
  if (windowState() & Qt::WindowMinimized) return;
  const mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(this);
  const int w = static_cast<int>(g.Width), h = static_cast<int>(g.Height);
  // A window smaller than the margins keeps the last layout.
  if (w < 420 || h < 1365) return;
  // The list keeps margins of 420 twips in width and 1365 in height.
  List1->resize(twips::to_px(w - 420), twips::to_px(h - 1365));
  const int top = h - 1095;
  // Start is centred; Clear sits 240 twips to its left but never closer than 120 to the window's
  // left edge.
  const int start_left = w / 2 - kButtonW / 2;
  cmd_start->move(twips::to_px(start_left), twips::to_px(top));
  cmd_clr->move(twips::to_px(std::max(120, start_left - kButtonW - 240)), twips::to_px(top));
}

void Frm_Debug_List::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layout_controls();
}

void Frm_Debug_List::closeEvent(QCloseEvent* e) {
  // Accepting lets the close go ahead, and WA_DeleteOnClose then destroys the window.
  Timer1.stop();
  e->accept();
}
