/*
 * Shows the project's GUI collection in three linked lists: selecting a type fills the chunk list,
 * and selecting a chunk fills the data list and the CRC label. List items carry 1-based collection
 * positions in Qt::UserRole, which ShowChunks and lst_chunk_Click check against the collection
 * before use. RefreshTypes rebuilds the type list with its signals blocked, so callers pick a row
 * through select_row to make the chunks appear. The Delete key reaches lst_gui_KeyDown through
 * eventFilter, and importing a file rebuilds the type list and selects its last row.
 */
#include "common/project/windows/frm_show_gui.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/project/mod_gui.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"

namespace {

std::string gui_hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

QListWidget* make_list(QWidget* parent, const char* name, const char* caption, int left) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString(name) + "_label");
  label->setGeometry(twips::to_px(left), twips::to_px(120), twips::to_px(1815), twips::to_px(255));
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setGeometry(twips::to_px(left), twips::to_px(400), twips::to_px(1815), twips::to_px(3840));
  return list;
}

}  // namespace

frm_show_gui::frm_show_gui(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frm_show_gui");
  setWindowTitle("GUI Import");
  // The three lists stand side by side at 120, 2055 and 3990 twips from the left, each 1815 twips
  // wide, with a caption label above each.
  lst_gui = make_list(this, "lst_gui", "GUIs", 120);
  lst_chunk = make_list(this, "lst_chunk", "Chunks", 2055);
  lst_data = make_list(this, "lst_data", "Data", 3990);
  lst_data->setMinimumWidth(twips::to_px(1815));
  lab_crc = new QLabel("CRC", this);
  lab_crc->setObjectName("lab_crc");
  lab_crc->setGeometry(twips::to_px(3990), twips::to_px(4320), twips::to_px(1815), twips::to_px(255));
  cmd_add_gui = new QPushButton("Add GUI", this);
  cmd_add_gui->setObjectName("cmd_add_gui");
  cmd_add_gui->setGeometry(twips::to_px(120), twips::to_px(4320), twips::to_px(1815), twips::to_px(375));
  resize(twips::to_px(5925), twips::to_px(4815));

  connect(lst_gui, &QListWidget::currentRowChanged, this, ui::guarded([this](int row) {
            // Row -1 comes when the selection is cleared and is ignored.
            if (row >= 0) ShowChunks(lst_gui->item(row)->data(Qt::UserRole).toInt());
          }));
  connect(lst_chunk, &QListWidget::currentRowChanged, this, ui::guarded([this](int row) {
            if (row >= 0) lst_chunk_Click();
          }));
  connect(cmd_add_gui, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_add_gui_Click(); }));
  lst_gui->installEventFilter(this);

  // window load
  RefreshTypes();
  // The first type is selected on opening, so its chunks and first chunk's data show at once.
  if (GUI_Coll().Count() > 0) select_row(0);
}

std::string frm_show_gui::Data_Line(Byte b0, Byte b1, Byte b2, Byte b3) {
  // Only the low nibble of b0 is kept: bytes 0x3A, 0x05, 0xFF, 0x10 give "A 5 FF 10".
  return gui_hex(b0 & 15u) + " " + gui_hex(b1) + " " + gui_hex(b2) + " " + gui_hex(b3);
}

void frm_show_gui::select_row(int row) {
  // A programmatic selection shows the chunks as a click does, also when the row stays the same.
  if (lst_gui->currentRow() == row) lst_gui->setCurrentRow(-1);
  lst_gui->setCurrentRow(row);
}

void frm_show_gui::RefreshTypes() {
  // Without the blocker, clearing and refilling would fire ShowChunks for passing rows; lst_chunk
  // and lst_data keep their old content until a row is selected.
  const QSignalBlocker block(lst_gui);
  lst_gui->clear();
  for (const auto& type : GUI_Coll()) {
    auto* item = new QListWidgetItem(QString::number(type->GUI_Typ), lst_gui);
    // The item shows GUI_Typ but stores GUI_Index, which ShowChunks and lst_chunk_Click treat as
    // the 1-based position in GUI_Coll.
    item->setData(Qt::UserRole, static_cast<int>(type->GUI_Index));
  }
}

void frm_show_gui::ShowChunks(Long t) {
  // A position outside the collection changes nothing, leaving the chunk list as it was.
  if (t < 1 || t > GUI_Coll().Count()) return;
  {
    const QSignalBlocker block(lst_chunk);
    lst_chunk->clear();
    for (const auto& chunk : GUI_Coll().Item(t)) {
      auto* item = new QListWidgetItem(QString::number(chunk->ChunkID), lst_chunk);
      item->setData(Qt::UserRole, static_cast<int>(chunk->Chunk_Index));
    }
  }
  // A type without chunks leaves lst_data and lab_crc showing what they showed before.
  if (lst_chunk->count() > 0) {
    lst_chunk->setCurrentRow(0);
    lst_chunk_Click();
  }
}

void frm_show_gui::lst_chunk_Click() {
  // Cleared first, so any failed check below leaves the data list empty while lab_crc keeps its
  // previous text.
  lst_data->clear();
  auto* type_item = lst_gui->currentItem();
  auto* chunk_item = lst_chunk->currentItem();
  if (!type_item || !chunk_item) return;
  const Long t = type_item->data(Qt::UserRole).toInt();
  if (t < 1 || t > GUI_Coll().Count()) return;
  const cls_GUI_Typ& type = GUI_Coll().Item(t);
  const Long k = chunk_item->data(Qt::UserRole).toInt();
  if (k < 1 || k > type.Count()) return;
  const cls_GUI_chunk& chunk = type.Item(k);
  const auto data = chunk.ChunkDataArr();
  // Each line takes four bytes; trailing bytes short of a full line are not shown: 10 bytes give
  // lines at 0 and 4, and bytes 8 and 9 are left out.
  for (std::size_t i = 0; i + 3 < data.size(); i += 4)
    lst_data->addItem(QString::fromStdString(Data_Line(data[i], data[i + 1], data[i + 2], data[i + 3])));
  lab_crc->setText(QString::fromStdString("CRC = " + gui_hex(chunk.CRC)));
}

void frm_show_gui::cmd_add_gui_Click() {
  ui::FileRequest req;
  req.default_ext = "Kgf";
  req.filter = "Korva GUI (*.Kgf)|*.Kgf";
  const auto path = common_ctx().dialogs().open_file(req);
  // No path or an empty one means the dialog was cancelled.
  if (!path || path->empty()) return;
  try {
    Import_GUI_File(*path);
  } catch (const gui_error&) {
    // On gui_error the lists stay as they were and the message shows text 383 with the path.
    common_ctx().dialogs().message(Txt(383) + "\n" + *path, OwnText("title_error"), ui::MsgIcon::Critical);
    return;
  }
  RefreshTypes();
  if (lst_gui->count() > 0) select_row(lst_gui->count() - 1);
}

void frm_show_gui::lst_gui_KeyDown(int key) {
  if (key != Qt::Key_Delete || lst_gui->count() == 0 || !lst_gui->currentItem()) return;
  // The type is removed by the position stored in the item, then the rebuilt list selects its
  // first row.
  Remove_GUI_Typ(static_cast<Integer>(lst_gui->currentItem()->data(Qt::UserRole).toInt()));
  RefreshTypes();
  if (lst_gui->count() > 0) select_row(0);
}

bool frm_show_gui::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lst_gui && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Delete) {
      ui::run_guarded([&] { lst_gui_KeyDown(key); });
      // Returning true consumes Delete so the list widget does not handle it too; other events go
      // on to the base class.
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}
