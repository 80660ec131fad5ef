/*
 * Second wizard page: lists the entries of a software file's header, one row each with type,
 * version and ID, and passes the IDs of the selected rows to the update page. The file comes from
 * one of three places: the newest software file of Last_Folder at activation, the file dialog, or
 * the online update dialog followed by the newest file of DECSOFT_Path. List_Software_File keeps
 * Software_File and the Next button in step with what could be listed. Back returns to the start
 * page and restarts its scan; closing this page ends the program through the start page.
 */
#include "flashdesk/windows/frm_du_file.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/ui/mod_functions.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/module_du.h"
#include "common/ui/handler_guard.h"
#include "flashdesk/windows/fd_windows.h"
#include "flashdesk/windows/frm_down_du.h"
#include "flashdesk/windows/frm_du_com.h"
#include "flashdesk/windows/frm_update.h"
#include "common/ui/windows/qt_text.h"

using flashdesk::ctx;
using flashdesk::Texts;

namespace {
using ui::q;
}  // namespace

frm_Du_File::frm_Du_File(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frm_Du_File");
  setWindowTitle("Software");
  auto* file_menu = menuBar()->addMenu("File");
  mnu_beenden = file_menu->addAction("Exit");
  mnu_beenden->setObjectName("mnu_beenden");
  auto* upd_menu = menuBar()->addMenu("Update");
  mnu_upd_decsw = upd_menu->addAction("Decodersoftware");
  mnu_upd_decsw->setObjectName("mnu_upd_decsw");
  auto* help_menu = menuBar()->addMenu("?");
  mnu_hilfe = help_menu->addAction("Help");
  mnu_hilfe->setObjectName("mnu_hilfe");
  men_log = help_menu->addAction("Log");
  men_log->setObjectName("men_log");
  mnu_info = help_menu->addAction("Info");
  mnu_info->setObjectName("mnu_info");

  auto* central = new QWidget(this);
  auto* grid = new QGridLayout(central);
  ListView1 = new QTreeWidget(central);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  // Several rows can be selected; listing a file selects them all, and the user can deselect
  // entries.
  ListView1->setSelectionMode(QAbstractItemView::MultiSelection);
  auto make_button = [&](QPushButton*& b, const char* name, const char* text) {
    b = new QPushButton(QString::fromUtf8(text), central);
    b->setObjectName(name);
  };
  make_button(Command1, "Command1", "<-- Zurück");
  make_button(Command2, "Command2", "Beenden");
  make_button(Command3, "Command3", "Weiter -->");
  make_button(Command4, "Command4", "Datei öffnen");
  make_button(Command5, "Command5", "Online-Update");
  auto make_label = [&](QLabel*& l, const char* name, const char* text) {
    l = new QLabel(QString::fromUtf8(text), central);
    l->setObjectName(name);
    l->setWordWrap(true);
  };
  make_label(Label1, "Label1", "Drücken Sie 'Datei öffnen' und wählen Sie die Software-Datei.");
  make_label(Label2, "Label2", "Links werden die Decoder und Softwareversionen angezeigt.");
  make_label(Label3, "Label3", "Wählen Sie den Decoder aus der Liste.");
  make_label(Lab_Online, "Lab_Online", "Drücken Sie 'Online-Update' um nach Software zu suchen.");
  grid->addWidget(ListView1, 0, 0, 5, 1);
  grid->addWidget(Label1, 0, 1);
  grid->addWidget(Command4, 1, 1);
  grid->addWidget(Lab_Online, 2, 1);
  grid->addWidget(Command5, 3, 1);
  grid->addWidget(Label2, 4, 1);
  grid->addWidget(Label3, 5, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addStretch();
  buttons->addWidget(Command3);
  grid->addLayout(buttons, 6, 0, 1, 2);
  setCentralWidget(central);
  resize(640, 400);

  connect(Command1, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command1_Click(); }); });
  connect(Command2, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command2_Click(); }); });
  connect(Command3, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command3_Click(); }); });
  connect(Command4, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command4_Click(); }); });
  connect(Command5, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command5_Click(); }); });
  connect(mnu_upd_decsw, &QAction::triggered, this, [this] { ui::run_guarded([this] { Command5_Click(); }); });
  connect(mnu_beenden, &QAction::triggered, this, [this] { ui::run_guarded([this] { mnu_beenden_Click(); }); });
  connect(men_log, &QAction::triggered, this, [] { ui::run_guarded([] { flashdesk::Show_Log_Window(); }); });
  connect(mnu_hilfe, &QAction::triggered, this, [] { ui::run_guarded([] { flashdesk::Show_Help_Box(); }); });
  connect(mnu_info, &QAction::triggered, this, [this] { ui::run_guarded([this] { flashdesk::Show_Info_Box(this); }); });

  // Command5_Click runs the modal update dialog through this function, and only when it is set.
  Show_Download_Window = [this] {
    frm_down_DU w(this);
    w.exec();
  };

  // Form_Load: the three columns; "Next" waits for a listed file.
  ListView1->setHeaderLabels({"Typ", "Ver.", "ID"});
  // The column widths are given in twips and turned into pixels.
  ListView1->setColumnWidth(0, twips::to_px(1300));
  ListView1->setColumnWidth(1, twips::to_px(600));
  ListView1->setColumnWidth(2, twips::to_px(500));
  Command3->setEnabled(false);
}

void frm_Du_File::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Captions_Set is false on the first showing and after Back, so only then is the activation
  // queued, to run after the show has finished.
  if (!Captions_Set) QTimer::singleShot(0, this, [this] { ui::run_guarded([this] { Form_Activate(); }); });
}

void frm_Du_File::Form_Activate() {
  auto& c = ctx();
  if (c.Program_Ending) {
    // A program that is already ending closes this page instead of setting it up.
    close();
    return;
  }
  if (Captions_Set) return;
  setWindowTitle(q(Texts(13)));
  Lab_Online->setText(q(Texts(40)));
  Label1->setText(q(Texts(8)));
  Label2->setText(q(Texts(9)));
  Label3->setText(q(Texts(10)));
  Command1->setText(q("<-- " + Texts(7)));
  Command2->setText(q(Texts(2)));
  Command3->setText(q(Texts(3) + " -->"));
  Command4->setText(q(Texts(11)));
  // Set before the lookup, so the setup is done once per showing even though the online update
  // below runs a modal dialog.
  Captions_Set = true;
  // Software_File may still hold a file from an earlier showing; only when it is empty does the
  // online update start.
  const std::string path = flashdesk::Find_Newest_Software(c.Last_Folder);
  if (!path.empty()) List_Software_File(path);
  if (c.Software_File.empty()) Command5_Click();
  // Focus goes to Next only when a file without a TR entry is listed.
  if (Command3->isEnabled()) Command3->setFocus();
}

void frm_Du_File::Clear_List() { ListView1->clear(); }

void frm_Du_File::Add_Entry_Row(const std::string& name, const std::string& version, const std::string& id) {
  auto* item = new QTreeWidgetItem(ListView1, {q(name), q(version), q(id)});
  // The ID is also stored in the item's data, which Command3_Click reads for each selected row.
  item->setData(0, Qt::UserRole, q(id));
}

void frm_Du_File::Select_All_Rows() {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) ListView1->topLevelItem(i)->setSelected(true);
}

void frm_Du_File::List_Software_File(const std::string& path) {
  auto& c = ctx();
  // Software_File is set first and cleared when the file cannot be opened; the old rows are
  // cleared in either case.
  c.Software_File = path;
  Clear_List();
  auto reader = flashdesk::Software_Reader::open(path);
  if (!reader) {
    c.Software_File.clear();
    return;
  }
  const auto listing = flashdesk::List_Header(*reader);
  for (const auto& row : listing.rows) Add_Entry_Row(row.name, row.version, row.id);
  // A file with a TR entry still shows its rows, but after the warning Next is disabled; any other
  // file enables Next with every row selected.
  if (!listing.tr_entry) {
    Command3->setEnabled(true);
    Select_All_Rows();
  } else {
    common_ctx().dialogs().message(
        "TR-Decoder werden derzeit nicht unterstützt. \r\nUpdate nur über USB-Stick möglich!", "Warnung",
        ui::MsgIcon::Exclamation, ui::MsgButtons::OK);
    Command3->setEnabled(false);
  }
  // The caption ends in the path shortened by Caption_Path: a 40-character path shows as "..." and
  // its last 30 characters.
  setWindowTitle(q(Texts(13) + " " + flashdesk::Caption_Path(path)));
}

void frm_Du_File::Command1_Click() {
  // Clearing Captions_Set makes the next showing run Form_Activate again, which looks up the
  // newest file again.
  Captions_Set = false;
  hide();
  if (auto* start = ctx().start_page) {
    start->show();
    // The start page's scan, stopped by its Next button, resumes.
    start->Timer2_Enable(true);
  }
}

// Closing ends the program through closeEvent.
void frm_Du_File::Command2_Click() { close(); }

void frm_Du_File::Command3_Click() {
  auto& c = ctx();
  // Decoder_IDs are rebuilt from the selected rows in list order; with none selected it stays
  // empty.
  c.Decoder_IDs.clear();
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    auto* item = ListView1->topLevelItem(i);
    if (item->isSelected()) c.Decoder_IDs.push_back(item->data(0, Qt::UserRole).toString().toStdString());
  }
  if (!c.update_page) {
    // The update page is made once and deleted on close; its destroyed handler clears update_page,
    // as for the file page.
    c.update_page = new frm_update;
    c.update_page->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(c.update_page, &QObject::destroyed, [] {
      if (auto* fc = dynamic_cast<FlashdeskContext*>(&common_ctx())) fc->update_page = nullptr;
    });
  }
  c.update_page->show();
  hide();
}

void frm_Du_File::Command4_Click() {
  auto& c = ctx();
  ui::FileRequest req;
  req.title = Texts(12);
  req.filter = "Software(*.dat;*.kfw)|*.dat;*.kfw";
  req.initial_folder = c.Last_Folder;
  const auto path = common_ctx().dialogs().open_file(req);
  // A cancelled dialog or an empty path leaves the list and the folders unchanged.
  if (!path || path->empty()) return;
  // The chosen file's folder becomes Last_Folder, used by the next dialog and the next activation.
  c.Last_Folder = Get_Path(*path);
  c.Last_File = *path;
  List_Software_File(*path);
}

void frm_Du_File::Command5_Click() {
  auto& c = ctx();
  if (Show_Download_Window) Show_Download_Window();
  // After the dialog the software folder is listed whether or not a file was downloaded. Its
  // newest file is shown, and when Software_File ends up empty the file dialog opens.
  c.Last_Folder = c.DECSOFT_Path;
  const std::string path = flashdesk::Find_Newest_Software(c.Last_Folder);
  c.Last_File = path;
  List_Software_File(path);
  if (c.Software_File.empty()) Command4_Click();
}

void frm_Du_File::mnu_beenden_Click() {
  auto& c = ctx();
  // Closing the start page first runs its Form_Unload, which writes the settings, before
  // Quit_Program is called.
  if (c.start_page) c.start_page->close();
  close();
  if (c.Quit_Program) c.Quit_Program();
}

void frm_Du_File::closeEvent(QCloseEvent* e) {
  // Form_Unload: the start page, shown again, ends the program.
  QMainWindow::closeEvent(e);
  auto& c = ctx();
  // Program_Ending makes the start page close itself once shown. It is shown only when hidden and
  // not already unloading, so an unload that began on the start page does not loop back here.
  c.Program_Ending = true;
  if (c.start_page && !c.start_page->isVisible() && !c.start_page->unloading()) c.start_page->show();
}
