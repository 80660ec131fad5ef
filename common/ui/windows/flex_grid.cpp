/*
 * Flex_Grid is a grid widget over a QTableView. It keeps every cell in cells_, with row 0 as the
 * header row and column 0 as the label column, plus per-column pixel widths, hidden flags and keys
 * and per-row pixel heights; its public sizes are in twips. Model shows grid rows from 1 as table
 * rows and row 0 as the header, and Delegate's line editor commits through editor_committed.
 * Sideways scrolling belongs to the grid: left_ counts scrolled-out columns, and apply_layout
 * hides their sections and drives its own bar. Edits, cut, paste and delete go through
 * write_cells, which records undo steps.
 */
#include "common/ui/windows/flex_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "common/platform/mod_zwischenablage.h"
#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"

namespace ui {

namespace {

// The fill of the editable cells; kFixedColour fills the label column, and the header's style
// sheet uses the same colour values.
const QColor kCellColour(232, 232, 232);
const QColor kFixedColour(224, 224, 224);
// Room beside a cell's text: the text margins on both sides and the grid line.
constexpr int kCellPadPx = 8;
// Distance from a divider within which the pointer is on it.
constexpr int kDividerPx = 3;
// push_undo keeps at most this many steps and drops the oldest beyond it.
constexpr int kUndoLimit = 10;
// Height of the grid's own horizontal scroll bar (bar_px).
constexpr Long kScrollBarTwips = 280;
// Width of the first column and of each column set_Cols adds.
constexpr Long kDefaultColTwips = 975;

// Raises a flag for the life of a scope and restores its earlier value on exit, so nested raisings
// of programmatic_ keep it raised until the outermost one ends.
struct Raised {
  explicit Raised(bool& f) : flag(f), old(f) { flag = true; }
  ~Raised() { flag = old; }
  bool& flag;
  bool old;
};

// Splits at CRLF, CR or LF; an empty text still gives one empty line, so every cell counts as at
// least one line.
QStringList lines_of(const std::string& text) {
  return QString::fromStdString(text).split(QRegularExpression("\r\n|\r|\n"));
}

// Keeps empty fields: "a\t\tb" gives three fields, "" one empty field, and a trailing sep one
// empty last field.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return out;
    start = p + 1;
  }
}

}  // namespace

// ---- the model: grid rows from 1 are its rows, row 0 is its horizontal header ----

class Flex_Grid::Model : public QAbstractTableModel {
 public:
  explicit Model(Flex_Grid* g) : QAbstractTableModel(g), g_(g) {}

  // Grid row r is model row r - 1; with only the header row (Rows() == 1) the model has no rows.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : g_->Rows() - 1; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : g_->Cols(); }

  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        // row() + 1 skips cells_ row 0, which headerData shows instead.
        return QString::fromStdString(g_->cells_[i.row() + 1][i.column()]);
      case Qt::BackgroundRole:
        return i.column() == 0 ? QBrush(kFixedColour) : QBrush(kCellColour);
      case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || section < 0 || section >= g_->Cols()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(g_->cells_[0][section]);
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& i) const override {
    if (!i.isValid()) return Qt::NoItemFlags;
    // The label column is shown but can be neither selected nor edited.
    if (i.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  }

  // The editor's text does not go into cells_ here; editor_committed decides whether it is a
  // change and records it for undo.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (!i.isValid() || role != Qt::EditRole) return false;
    g_->editor_committed(i.row() + 1, i.column(), v.toString().toStdString());
    return true;
  }

  // Reports one changed cell: row 0 as a header change, other rows as data at model row row - 1.
  void cell_changed(int row, int col) {
    if (row == 0) {
      emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
      const QModelIndex i = index(row - 1, col);
      emit dataChanged(i, i);
    }
  }
  // The protected begin/end pair of QAbstractTableModel, opened for reset_model.
  void reset_begin() { beginResetModel(); }
  void reset_end() { endResetModel(); }

 private:
  Flex_Grid* g_;
};

// ---- the cell editor ----

class Flex_Grid::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(QObject* parent) : QStyledItemDelegate(parent) {}
  // Each new editor is remembered in editor, so Commit_Edit and Editor can reach the one that is
  // open.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* e = new QLineEdit(parent);
    e->setObjectName("grid_editor");
    e->setFrame(false);
    editor = e;
    return e;
  }
  // Only the remembered editor clears the pointer; QPointer also becomes null if the widget is
  // deleted elsewhere.
  void destroyEditor(QWidget* e, const QModelIndex& index) const override {
    if (e == editor) editor = nullptr;
    QStyledItemDelegate::destroyEditor(e, index);
  }
  // mutable because createEditor and destroyEditor are const overrides.
  mutable QPointer<QLineEdit> editor;
};

// ---- the view ----

class Flex_Grid::View : public QTableView {
 public:
  explicit View(Flex_Grid* g) : QTableView(g), g_(g) {}

 protected:
  // The grid's own keys (the Key_Down hook and the clipboard and undo shortcuts) come first; only
  // keys it does not take reach the view's navigation and editing.
  void keyPressEvent(QKeyEvent* e) override {
    bool taken = false;
    run_guarded([&] { taken = g_->key_pressed(e->key(), e->modifiers()); });
    if (taken) {
      e->accept();
      return;
    }
    QTableView::keyPressEvent(e);
  }

  // Sideways moves reach the columns scrolled out of view too (they come into view) and never
  // land on the label column.
  QModelIndex moveCursor(CursorAction a, Qt::KeyboardModifiers m) override {
    const QModelIndex cur = currentIndex();
    // Ctrl+Home and Ctrl+End keep the view's own meaning; Home and End alone, Left and Right are
    // handled here.
    const bool sideways =
        a == MoveLeft || a == MoveRight || ((a == MoveHome || a == MoveEnd) && !(m & Qt::ControlModifier));
    if (!cur.isValid() || !sideways) return QTableView::moveCursor(a, m);
    const int n = g_->Cols();
    int target = -1;
    // Scrolled-out columns still count as shown; only the label column and hidden columns are
    // passed over.
    auto shown = [&](int c) { return c >= 1 && c < n && !g_->hidden_[c]; };
    if (a == MoveLeft) {
      for (int c = cur.column() - 1; c >= 1 && target < 0; --c)
        if (shown(c)) target = c;
    } else if (a == MoveRight) {
      for (int c = cur.column() + 1; c < n && target < 0; ++c)
        if (shown(c)) target = c;
    } else if (a == MoveHome) {
      for (int c = 1; c < n && target < 0; ++c)
        if (shown(c)) target = c;
    } else {
      for (int c = n - 1; c >= 1 && target < 0; --c)
        if (shown(c)) target = c;
    }
    // With no shown column in that direction the cursor stays, for example Left from column 1.
    if (target < 0) return cur;
    g_->ensure_visible(target);
    return model()->index(cur.row(), target);
  }

  // The grid scrolls sideways by whole columns itself; the view never does.
  void updateGeometries() override {
    QTableView::updateGeometries();
    // A zero range keeps the view from scrolling sideways by pixels, which would work against
    // left_.
    horizontalScrollBar()->setRange(0, 0);
  }

  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    // row_ and col_ stay in grid numbering: model row 0 is grid row 1.
    g_->row_ = current.row() + 1;
    g_->col_ = current.column();
    g_->ensure_visible(current.column());
  }

 private:
  Flex_Grid* g_;
};

// ---- the grid ----

Flex_Grid::Flex_Grid(QWidget* parent) : QWidget(parent) {
  setObjectName("VBFlexGrid1");
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kCellColour);
  pal.setColor(QPalette::Base, kCellColour);
  pal.setColor(QPalette::AlternateBase, kCellColour);
  setPalette(pal);
  setAutoFillBackground(true);

  model_ = new Model(this);
  delegate_ = new Delegate(this);
  view_ = new View(this);
  view_->setObjectName("grid_view");
  view_->setModel(model_);
  view_->setItemDelegate(delegate_);
  view_->setPalette(pal);
  view_->setFrameShape(QFrame::Panel);
  view_->setFrameShadow(QFrame::Sunken);
  view_->setLineWidth(2);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Typing any key on a cell also starts editing, besides a double click and the platform's edit
  // key.
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  view_->setWordWrap(false);
  view_->setCornerButtonEnabled(false);
  view_->verticalHeader()->hide();
  // A minimum of 1 px lets height_px_ values below the style's minimum take effect.
  view_->verticalHeader()->setMinimumSectionSize(1);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView* h = view_->horizontalHeader();
  h->setObjectName("grid_header");
  h->setMinimumSectionSize(1);
  h->setSectionResizeMode(QHeaderView::Interactive);
  h->setStretchLastSection(false);
  h->setHighlightSections(false);
  // A click on a header cell only makes it current; it never selects the column.
  h->setSectionsClickable(false);
  h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  h->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(224, 224, 224); border: none; "
                                  "border-right: 1px solid rgb(160, 160, 160); border-bottom: 1px solid "
                                  "rgb(160, 160, 160); padding-left: 3px; }"));

  // The grid's own bar; its value is left_, one step per column.
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  hbar_->setObjectName("grid_hscroll");
  hbar_->setPageStep(1);
  hbar_->hide();

  // One font line plus 4 px, the same formula AutoSize_Row uses for a one-line row.
  default_row_px_ = QFontMetrics(view_->font()).height() + 4;
  // The grid starts with one header row and one label column; width_px_, hidden_ and keys_ stay
  // sized to Cols(), height_px_ to Rows().
  cells_.assign(1, std::vector<std::string>(1));
  width_px_.assign(1, twips::to_px(kDefaultColTwips));
  hidden_.assign(1, false);
  keys_.assign(1, std::string());
  height_px_.assign(1, default_row_px_);

  // Only user drags update width_px_; the column is remembered so the mouse release in eventFilter
  // relayouts once and reports After_User_Resize.
  connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (programmatic_ || size <= 0 || logical < 0 || logical >= Cols()) return;
    width_px_[logical] = size;
    user_resized_col_ = logical;
  });
  // A user's header drag ends in section_moved, which undoes the header's move and moves the data
  // instead.
  connect(h, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    if (!programmatic_) run_guarded([&] { section_moved(from, to); });
  });
  // A user scroll: left_ follows the bar, the sections are laid out again, then Scrolled runs.
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (programmatic_) return;
    left_ = v;
    apply_layout();
    run_guarded([this] {
      if (Scrolled) Scrolled();
    });
  });

  // Mouse events on both viewports pass through eventFilter for hit testing and the click hooks.
  view_->viewport()->installEventFilter(this);
  h->viewport()->installEventFilter(this);
  reset_model();
}

Flex_Grid::~Flex_Grid() {
  // The view asks the model for cells while it goes; both go before the cells do, and the
  // view's parts stop reporting to the grid first.
  view_->viewport()->removeEventFilter(this);
  header()->viewport()->removeEventFilter(this);
  // view_ is null before the view goes, so eventFilter, which checks view_, does nothing during
  // the teardown.
  delete std::exchange(view_, nullptr);
  delete model_;
}

QTableView* Flex_Grid::view() const { return view_; }
QHeaderView* Flex_Grid::header() const { return view_->horizontalHeader(); }

int Flex_Grid::frame_px() const { return view_->frameWidth(); }
int Flex_Grid::bar_px() const { return twips::to_px(kScrollBarTwips); }

// ---- shape ----

int Flex_Grid::Rows() const { return static_cast<int>(cells_.size()); }
// The column count comes from width_px_; each cells_ row, hidden_ and keys_ are kept at the same
// size.
int Flex_Grid::Cols() const { return static_cast<int>(width_px_.size()); }

void Flex_Grid::set_Rows(int n) {
  // At least the header row and the label column always remain.
  n = std::max(1, n);
  if (n == Rows()) return;
  // An open editor is committed first, so its text lands in a cell that still exists.
  Commit_Edit();
  // Shrinking drops every undo step, since steps may name cells that no longer exist.
  if (n < Rows()) undo_.clear();
  cells_.resize(static_cast<std::size_t>(n), std::vector<std::string>(static_cast<std::size_t>(Cols())));
  height_px_.resize(static_cast<std::size_t>(n), default_row_px_);
  // Keeps the current row inside the grid: row 7 with n = 5 becomes row 4.
  row_ = std::min(row_, n - 1);
  reset_model();
}

void Flex_Grid::set_Cols(int n) {
  n = std::max(1, n);
  if (n == Cols()) return;
  Commit_Edit();
  if (n < Cols()) undo_.clear();
  const auto un = static_cast<std::size_t>(n);
  for (auto& row : cells_) row.resize(un);
  // New columns get the default width, are shown and have empty keys.
  width_px_.resize(un, twips::to_px(kDefaultColTwips));
  hidden_.resize(un, false);
  keys_.resize(un);
  col_ = std::min(col_, n - 1);
  reset_model();
}

void Flex_Grid::set_FrozenCols(int n) {
  // Columns 1 to n stay in view while the rest scroll; column 0 never scrolls.
  frozen_ = std::max(0, n);
  apply_layout();
}

void Flex_Grid::set_HScrollBar(bool on) {
  hbar_allowed_ = on;
  apply_layout();
}

// ---- cells, columns, rows ----

std::string Flex_Grid::TextMatrix(int row, int col) const {
  // at() throws std::out_of_range for a row or column outside the grid.
  return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
}

void Flex_Grid::set_TextMatrix(int row, int col, const std::string& text) {
  cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)) = text;
  // Only the view is told; unlike write_cells this records no undo step and calls no hook.
  model_->cell_changed(row, col);
}

std::string Flex_Grid::ColKey(int col) const { return keys_.at(static_cast<std::size_t>(col)); }
void Flex_Grid::set_ColKey(int col, const std::string& key) { keys_.at(static_cast<std::size_t>(col)) = key; }

bool Flex_Grid::ColHidden(int col) const { return hidden_.at(static_cast<std::size_t>(col)); }

void Flex_Grid::set_ColHidden(int col, bool hidden) {
  hidden_.at(static_cast<std::size_t>(col)) = hidden;
  apply_layout();
}

Long Flex_Grid::ColWidth(int col) const { return twips::from_px(width_px_.at(static_cast<std::size_t>(col))); }

void Flex_Grid::set_ColWidth(int col, Long twips) {
  // Kept at least 1 px wide, so a width of 0 twips still leaves the column 1 px wide.
  width_px_.at(static_cast<std::size_t>(col)) = std::max(1, twips::to_px(twips));
  apply_layout();
}

// Sum of the shown columns left of col, scrolled-out ones included; hidden columns add nothing.
Long Flex_Grid::ColPos(int col) const {
  int px = 0;
  for (int c = 0; c < col && c < Cols(); ++c)
    if (!hidden_[c]) px += width_px_[c];
  return twips::from_px(px);
}

Long Flex_Grid::RowHeight(int row) const { return twips::from_px(height_px_.at(static_cast<std::size_t>(row))); }

Long Flex_Grid::RowPos(int row) const {
  int px = 0;
  for (int r = 0; r < row && r < Rows(); ++r) px += height_px_[r];
  return twips::from_px(px);
}

// Every shown column counts, including those scrolled out; Is_HScroll_Visible compares this with
// the inner width.
Long Flex_Grid::Cols_Width() const { return ColPos(Cols()); }
Long Flex_Grid::Rows_Height() const { return RowPos(Rows()); }

// The widest line counts, so a multi-line text is as wide as its longest line.
int Flex_Grid::text_px(const QString& s) const {
  const QFontMetrics fm(view_->font());
  int w = 0;
  for (const QString& line : s.split(QRegularExpression("\r\n|\r|\n"))) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

Long Flex_Grid::Text_Width(const std::string& text) const {
  return twips::from_px(text_px(QString::fromStdString(text)));
}

// Each column in the clamped range gets its widest text, header row included, plus kCellPadPx and
// the margin; hidden columns are sized too.
void Flex_Grid::AutoSize(int col1, int col2, Long margin) {
  col1 = std::max(0, col1);
  col2 = std::min(Cols() - 1, col2);
  for (int c = col1; c <= col2; ++c) {
    int w = 0;
    for (const auto& row : cells_) w = std::max(w, text_px(QString::fromStdString(row[c])));
    width_px_[c] = w + kCellPadPx + twips::to_px(margin);
  }
  apply_layout();
}

void Flex_Grid::AutoSize_Row(int row) {
  if (row < 0 || row >= Rows()) return;
  qsizetype lines = 1;
  for (const std::string& cell : cells_[row]) lines = std::max(lines, lines_of(cell).size());
  // A row whose tallest cell has 3 lines gets three font heights plus 4 px.
  height_px_[row] = static_cast<int>(lines) * QFontMetrics(view_->font()).height() + 4;
  apply_layout();
}

void Flex_Grid::Move_Col(int from, int to) {
  const int n = Cols();
  // Only data columns move; moves from or to column 0, out of range or to the same place do
  // nothing.
  if (from < 1 || to < 1 || from >= n || to >= n || from == to) return;
  Commit_Edit();
  // Erase then insert at to: moving 2 to 4 in the order 1 2 3 4 5 gives 1 3 4 2 5.
  const auto rotate = [&](auto& v) {
    auto item = std::move(v[from]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, std::move(item));
  };
  for (auto& row : cells_) rotate(row);
  rotate(width_px_);
  {
    // The hidden flag moves with its column the same way, through a copied bool vector.
    std::vector<bool> h(hidden_.begin(), hidden_.end());
    const bool moved = h[from];
    h.erase(h.begin() + from);
    h.insert(h.begin() + to, moved);
    hidden_ = h;
  }
  rotate(keys_);
  // Where each old column ends up: with from 2 and to 4, column 2 becomes 4, columns 3 and 4
  // become 2 and 3, the others stay.
  const auto map = [&](int c) {
    if (c == from) return to;
    if (from < to && c > from && c <= to) return c - 1;
    if (to < from && c >= to && c < from) return c + 1;
    return c;
  };
  // Undo steps are renumbered so a later Undo restores the cells where their columns now are.
  for (Step& step : undo_)
    for (Change& ch : step) ch.col = map(ch.col);
  col_ = map(col_);
  reset_model();
}

// ---- current cell and selection ----

void Flex_Grid::set_Cell(int row, int col) {
  // Cells outside the grid are ignored; row 0 sets only row_ and col_, since the header is no
  // model row the view could make current.
  if (row < 0 || col < 0 || row >= Rows() || col >= Cols()) return;
  row_ = row;
  col_ = col;
  if (row >= 1) {
    // currentChanged still updates row_ and col_ and scrolls col into view, but ensure_visible
    // sees programmatic_ raised and calls no Scrolled.
    Raised r(programmatic_);
    view_->setCurrentIndex(model_->index(row - 1, col));
  }
}

// Bounding box of all selected ranges in grid numbering, never reaching into the label column;
// with no selection the current data cell, and with neither an empty Range.
Flex_Grid::Range Flex_Grid::Selection() const {
  const QItemSelection sel = view_->selectionModel() ? view_->selectionModel()->selection() : QItemSelection();
  Range r;
  if (!sel.isEmpty()) {
    r = {Rows(), Cols(), -1, -1};
    for (const QItemSelectionRange& s : sel) {
      r.row1 = std::min(r.row1, s.top() + 1);
      r.row2 = std::max(r.row2, s.bottom() + 1);
      r.col1 = std::min(r.col1, s.left());
      r.col2 = std::max(r.col2, s.right());
    }
    r.col1 = std::max(r.col1, 1);
    return r;
  }
  if (row_ >= 1 && col_ >= 1) return {row_, col_, row_, col_};
  return {};
}

void Flex_Grid::Select_All() { view_->selectAll(); }

// In the header, within kDividerPx of a section's right edge is that column's divider, within
// kDividerPx of its left edge the divider of the nearest shown column to the left, elsewhere the
// header cell. Rows come back in grid numbering (model row + 1).
Flex_Grid::Hit_Info Flex_Grid::Hit_Test(const QPoint& p) const {
  QHeaderView* h = header();
  const QPoint hp = h->viewport()->mapFrom(this, p);
  if (h->viewport()->rect().contains(hp)) {
    const int c = h->logicalIndexAt(hp.x());
    if (c < 0) return {};
    const int left = h->sectionViewportPosition(c);
    const int right = left + h->sectionSize(c);
    if (right - hp.x() <= kDividerPx) return {Hit::Col_Divider, -1, c};
    if (hp.x() - left <= kDividerPx) {
      for (int prev = c - 1; prev >= 0; --prev)
        if (!h->isSectionHidden(prev)) return {Hit::Col_Divider, -1, prev};
    }
    return {Hit::Fixed_Cell, 0, c};
  }
  const QPoint vp = view_->viewport()->mapFrom(this, p);
  if (!view_->viewport()->rect().contains(vp)) return {};
  const int r = view_->rowAt(vp.y());
  const int c = view_->columnAt(vp.x());
  if (r < 0 || c < 0) return {};
  if (c == 0) {
    const int top = view_->rowViewportPosition(r);
    const int bottom = top + view_->rowHeight(r);
    if (bottom - vp.y() <= kDividerPx) return {Hit::Row_Divider, r + 1, -1};
    // Near a row's top edge it is the divider of the row above (grid row r); for the first body
    // row that row would be the header, hence r > 0.
    if (vp.y() - top <= kDividerPx && r > 0) return {Hit::Row_Divider, r, -1};
    return {Hit::Fixed_Cell, r + 1, 0};
  }
  return {Hit::Cell, r + 1, c};
}

// Coordinates are the grid's own: row 0 is the header cell, other rows lie below the header, both
// offset by the view's frame.
QRect Flex_Grid::Cell_Rect(int row, int col) const {
  const QHeaderView* h = header();
  const int x = view_->x() + frame_px() + h->sectionViewportPosition(col);
  const int w = h->sectionSize(col);
  if (row == 0) return {x, view_->y() + frame_px(), w, h->height()};
  const int y = view_->y() + frame_px() + h->height() + view_->rowViewportPosition(row - 1);
  return {x, y, w, view_->rowHeight(row - 1)};
}

// ---- clipboard and undo ----

std::string Flex_Grid::Clip_Text(const Range& range) const {
  std::string out;
  if (range.empty()) return out;
  const int r2 = std::min(range.row2, Rows() - 1), c2 = std::min(range.col2, Cols() - 1);
  for (int r = std::max(0, range.row1); r <= r2; ++r) {
    bool first = true;
    for (int c = std::max(0, range.col1); c <= c2; ++c) {
      if (hidden_[c]) continue;
      if (!first) out += '\t';
      out += cells_[r][c];
      first = false;
    }
    out += "\r\n";
  }
  return out;
}

void Flex_Grid::Copy_All() {
  // The whole grid stays selected afterwards.
  Select_All();
  Set_Clipboard_Text(0, Clip_All(), true);
}

void Flex_Grid::Copy() {
  const Range r = Selection();
  if (r.empty()) return;
  Set_Clipboard_Text(0, Clip_Text(r), true);
  // A copy changes no cell, so no undo step; the hook still hears of it.
  if (After_Clipboard_Action) After_Clipboard_Action(Clip_Copy, r);
}

void Flex_Grid::Cut() {
  const Range r = Selection();
  if (r.empty()) return;
  // Clears the shown data cells of the range as one undo step; row 0 and column 0 are copied but
  // never cleared.
  Set_Clipboard_Text(0, Clip_Text(r), true);
  std::vector<Change> changes;
  for (int row = std::max(1, r.row1); row <= r.row2; ++row)
    for (int c = std::max(1, r.col1); c <= r.col2; ++c)
      if (!hidden_[c]) changes.push_back({row, c, {}, {}});
  write_cells(changes);
  if (After_Clipboard_Action) After_Clipboard_Action(Clip_Cut, r);
}

void Flex_Grid::Delete() {
  const Range r = Selection();
  if (r.empty()) return;
  std::vector<Change> changes;
  for (int row = std::max(1, r.row1); row <= r.row2; ++row)
    for (int c = std::max(1, r.col1); c <= r.col2; ++c)
      if (!hidden_[c]) changes.push_back({row, c, {}, {}});
  write_cells(changes);
  if (After_Clipboard_Action) After_Clipboard_Action(Clip_Delete, r);
}

void Flex_Grid::Paste() { Paste_Text(Get_Clipboard_Text(0)); }

void Flex_Grid::Paste_Text(std::string text) {
  // Before_Paste may rewrite the text (Bind_Grid puts Paste_Filter here); it runs before the empty
  // check.
  if (Before_Paste) Before_Paste(text);
  const Range sel = Selection();
  if (text.empty() || sel.empty()) return;
  // The paste starts at the top-left selected data cell and spreads from there; the selection does
  // not limit it.
  const int r1 = std::max(1, sel.row1), c1 = std::max(1, sel.col1);
  std::vector<Change> changes;
  const std::vector<std::string> lines = split(text, '\r');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int r = r1 + static_cast<int>(i);
    // Rows past the grid are dropped; the grid never grows.
    if (r >= Rows()) break;
    int c = c1;
    for (const std::string& field : split(lines[i], '\t')) {
      while (c < Cols() && hidden_[c]) ++c;
      if (c >= Cols()) break;
      changes.push_back({r, c, {}, field});
      ++c;
    }
  }
  const Range changed = write_cells(changes);
  // The hook gets the bounding range of what was written, which can reach past the selection.
  if (!changed.empty() && After_Clipboard_Action) After_Clipboard_Action(Clip_Paste, changed);
}

// Fills each change's before text from the cell, applies it and records all of them as one undo
// step; returns their bounding range, or an empty Range when there are none. It calls no hook.
Flex_Grid::Range Flex_Grid::write_cells(const std::vector<Change>& changes) {
  if (changes.empty()) return {};
  Range r{Rows(), Cols(), -1, -1};
  Step step;
  for (Change ch : changes) {
    ch.before = cells_[ch.row][ch.col];
    cells_[ch.row][ch.col] = ch.after;
    model_->cell_changed(ch.row, ch.col);
    r.row1 = std::min(r.row1, ch.row);
    r.row2 = std::max(r.row2, ch.row);
    r.col1 = std::min(r.col1, ch.col);
    r.col2 = std::max(r.col2, ch.col);
    step.push_back(std::move(ch));
  }
  push_undo(std::move(step));
  return r;
}

void Flex_Grid::push_undo(Step step) {
  undo_.push_back(std::move(step));
  // The 11th step pushes out the first.
  if (static_cast<int>(undo_.size()) > kUndoLimit) undo_.erase(undo_.begin());
}

void Flex_Grid::Undo() {
  if (undo_.empty()) return;
  const Step step = std::move(undo_.back());
  undo_.pop_back();
  // Restoring in reverse order means a cell changed twice in one step ends with its first before
  // text.
  for (auto it = step.rbegin(); it != step.rend(); ++it) {
    if (it->row >= Rows() || it->col >= Cols()) continue;
    cells_[it->row][it->col] = it->before;
    model_->cell_changed(it->row, it->col);
  }
  // After_Edit runs after all cells are restored, only for cells whose text really changed.
  for (const Change& ch : step)
    if (ch.row < Rows() && ch.col < Cols() && ch.before != ch.after && After_Edit) After_Edit(ch.row, ch.col, true);
}

// ---- cell editor ----

void Flex_Grid::Edit_Cell(int row, int col) {
  // Only data cells can be edited; the view then opens the delegate's editor on the cell.
  if (row < 1 || col < 1 || row >= Rows() || col >= Cols()) return;
  const QModelIndex i = model_->index(row - 1, col);
  view_->setCurrentIndex(i);
  view_->edit(i);
}

QLineEdit* Flex_Grid::Editor() const { return delegate_->editor; }

// commitData makes the view write the editor text through Model::setData, then closeEditor removes
// the editor; with no editor open nothing happens.
void Flex_Grid::Commit_Edit() {
  if (QLineEdit* e = delegate_->editor) {
    emit delegate_->commitData(e);
    emit delegate_->closeEditor(e, QAbstractItemDelegate::NoHint);
  }
}

void Flex_Grid::editor_committed(int row, int col, const std::string& text) {
  // After_Edit runs on every commit, changed or not; only a changed text becomes an undo step.
  const bool changed = cells_[row][col] != text;
  if (changed) write_cells({{row, col, {}, text}});
  if (After_Edit) After_Edit(row, col, changed);
}

// ---- scrolling and layout ----

bool Flex_Grid::Is_HScroll_Visible() const {
  return hbar_allowed_ && twips::to_px(static_cast<double>(Cols_Width())) > width() - 2 * frame_px();
}

bool Flex_Grid::scrolled_out(int col) const {
  // Counts the shown scrollable columns before col: with frozen_ 1 and left_ 2, shown columns 2
  // and 3 are scrolled out and 4 is the first in view.
  if (col < 1 + frozen_ || hidden_[col]) return false;
  int rank = 0;
  for (int c = 1 + frozen_; c < col; ++c)
    if (!hidden_[c]) ++rank;
  return rank < left_;
}

int Flex_Grid::scrollable_count() const {
  int n = 0;
  for (int c = 1 + frozen_; c < Cols(); ++c)
    if (!hidden_[c]) ++n;
  return n;
}

// Largest useful left_: counts scrollable widths from the right until they pass the room beside
// the fixed columns. Example: room 300 px, widths 100, 200, 150: 150 fits, 350 does not at k = 1,
// so the result is 2 and only the last column shows. The min keeps one column in view; when all
// fit it is 0.
int Flex_Grid::max_left() const {
  std::vector<int> w;
  int fixed = 0;
  for (int c = 0; c < Cols(); ++c) {
    if (hidden_[c]) continue;
    if (c < 1 + frozen_) fixed += width_px_[c];
    else w.push_back(width_px_[c]);
  }
  const int avail = width() - 2 * frame_px() - fixed;
  int tail = 0;
  for (int k = static_cast<int>(w.size()) - 1; k >= 0; --k) {
    tail += w[k];
    if (tail > avail) return std::min(k + 1, static_cast<int>(w.size()) - 1);
  }
  return 0;
}

void Flex_Grid::set_LeftCol(int n) {
  // apply_layout clamps it to 0..max_left.
  left_ = n;
  apply_layout();
}

// Scrolls as little as needed: left so col becomes the first scrollable column when it lies before
// left_, otherwise right one column at a time until the columns from left_ to col fit, stopping at
// col itself.
void Flex_Grid::ensure_visible(int col) {
  if (col < 1 + frozen_ || col >= Cols() || hidden_[col]) return;
  int rank = 0;
  for (int c = 1 + frozen_; c < col; ++c)
    if (!hidden_[c]) ++rank;
  const int old = left_;
  if (rank < left_) {
    left_ = rank;
  } else {
    int fixed = 0;
    std::vector<int> w;
    for (int c = 0; c < Cols(); ++c) {
      if (hidden_[c]) continue;
      if (c < 1 + frozen_) fixed += width_px_[c];
      else w.push_back(width_px_[c]);
    }
    const int avail = width() - 2 * frame_px() - fixed;
    const auto span = [&] {
      int s = 0;
      for (int k = left_; k <= rank; ++k) s += w[k];
      return s;
    };
    while (left_ < rank && span() > avail) ++left_;
  }
  if (left_ == old) return;
  apply_layout();
  // Only scrolls the user caused reach Scrolled.
  if (!programmatic_ && Scrolled) run_guarded([this] { Scrolled(); });
}

// Hiding the sections of hidden and scrolled-out columns is how the grid scrolls; widths and
// heights are pushed to the headers under programmatic_, so sectionResized does not write them
// back.
void Flex_Grid::apply_sections() {
  Raised r(programmatic_);
  QHeaderView* h = header();
  for (int c = 0; c < Cols(); ++c) {
    if (hidden_[c] || scrolled_out(c)) {
      if (!h->isSectionHidden(c)) h->hideSection(c);
    } else {
      if (h->isSectionHidden(c)) h->showSection(c);
      if (h->sectionSize(c) != width_px_[c]) h->resizeSection(c, width_px_[c]);
    }
  }
  // The header's height is row 0's height.
  h->setFixedHeight(height_px_[0]);
  QHeaderView* v = view_->verticalHeader();
  v->setDefaultSectionSize(default_row_px_);
  for (int row = 1; row < Rows(); ++row)
    if (v->sectionSize(row - 1) != height_px_[row]) v->resizeSection(row - 1, height_px_[row]);
}

void Flex_Grid::apply_layout() {
  Raised r(programmatic_);
  // The clamp comes first, since a shrink or resize can leave left_ past max_left.
  left_ = std::clamp(left_, 0, max_left());
  apply_sections();
  const bool bar = Is_HScroll_Visible();
  const int bh = bar ? bar_px() : 0;
  // The view takes the widget above the bar; without the bar it takes the whole widget.
  view_->setGeometry(0, 0, width(), std::max(0, height() - bh));
  hbar_->setVisible(bar);
  if (bar) {
    hbar_->setGeometry(0, height() - bh, width(), bh);
    hbar_->setRange(0, max_left());
    // Set under programmatic_, so the bar's valueChanged does nothing.
    hbar_->setValue(left_);
  }
}

// After a change of shape: a full model reset, a new layout, then the current cell restored where
// it still exists.
void Flex_Grid::reset_model() {
  {
    Raised r(programmatic_);
    model_->reset_begin();
    model_->reset_end();
  }
  apply_layout();
  if (row_ >= 1 && col_ >= 0 && row_ < Rows() && col_ < Cols()) {
    Raised r(programmatic_);
    view_->setCurrentIndex(model_->index(row_ - 1, col_));
  }
}

void Flex_Grid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  apply_layout();
}

// ---- user actions ----

void Flex_Grid::section_moved(int from, int to) {
  {
    // The header shows the grid's own order; the grid moves the column itself.
    Raised r(programmatic_);
    // Moving the section back (to to from) keeps the header in the grid's order; Move_Col then
    // reorders the data.
    header()->moveSection(to, from);
  }
  // Tells the mouse release that this press was a drag, so it is no header click.
  header_moved_ = true;
  // Drags into or out of the label and frozen columns end with the header restored and no data
  // moved.
  if (from == to || from < 1 + frozen_ || to < 1 + frozen_) return;
  Move_Col(from, to);
  if (After_Col_Move) After_Col_Move(from, to);
}

void Flex_Grid::header_handle_dbl_click(int col) {
  // A divider double-click fits the column to its texts with no margin.
  AutoSize(col, col, 0);
  if (Divider_Dbl_Click) Divider_Dbl_Click(-1, col);
}

bool Flex_Grid::key_pressed(int key, Qt::KeyboardModifiers mods) {
  // Only Shift, Ctrl and Alt count, and each shortcut needs its modifier alone: Ctrl+Shift+C
  // copies nothing.
  const Qt::KeyboardModifiers m = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Key_Down sees every key first, the clipboard keys included, and can take it.
  if (Key_Down && Key_Down(key, m)) return true;
  const bool ctrl = m == Qt::ControlModifier, shift = m == Qt::ShiftModifier;
  if ((ctrl && key == Qt::Key_C) || (ctrl && key == Qt::Key_Insert)) {
    Copy();
  } else if ((ctrl && key == Qt::Key_X) || (shift && key == Qt::Key_Delete)) {
    Cut();
  } else if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert)) {
    Paste();
  } else if (m == Qt::NoModifier && key == Qt::Key_Delete) {
    Delete();
  } else if (ctrl && key == Qt::Key_Z) {
    Undo();
  } else {
    return false;
  }
  return true;
}

bool Flex_Grid::eventFilter(QObject* watched, QEvent* e) {
  // view_ is null while the grid is being destroyed.
  if (!view_) return QWidget::eventFilter(watched, e);
  QHeaderView* h = header();
  const bool on_header = watched == h->viewport();
  if (!on_header && watched != view_->viewport()) return QWidget::eventFilter(watched, e);
  const auto t = e->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
    return QWidget::eventFilter(watched, e);
  auto* me = static_cast<QMouseEvent*>(e);
  // Positions are turned into the grid's coordinates, so Hit_Test and the hooks share one frame.
  const QPoint p = static_cast<QWidget*>(watched)->mapTo(this, me->position().toPoint());
  const Hit_Info hit = Hit_Test(p);
  bool eaten = false;
  run_guarded([&] {
    if (t == QEvent::MouseButtonPress) {
      bool cancel = false;
      // A cancelled press is eaten and never reaches the view.
      if (Before_Mouse_Down) Before_Mouse_Down(me->button(), me->modifiers(), p, cancel);
      if (cancel) {
        eaten = true;
        return;
      }
      if (on_header) {
        header_moved_ = false;
        user_resized_col_ = -1;
        header_press_col_ = hit.kind == Hit::Fixed_Cell ? hit.col : -1;
        // Header dragging is switched on per press: only with moving allowed, the left button, and
        // a press on a header cell right of the frozen columns.
        h->setSectionsMovable(allow_moving_ && me->button() == Qt::LeftButton && hit.kind == Hit::Fixed_Cell &&
                              hit.col >= 1 + frozen_);
      }
    } else if (t == QEvent::MouseButtonRelease) {
      if (on_header) {
        // A press that resized a column ends here with one relayout and one After_User_Resize, not
        // one for each sectionResized.
        if (user_resized_col_ >= 0) {
          const int c = user_resized_col_;
          user_resized_col_ = -1;
          apply_layout();
          if (After_User_Resize) After_User_Resize(-1, c);
        } else if (me->button() == Qt::LeftButton && !header_moved_ && header_press_col_ >= 0 &&
                   hit.kind == Hit::Fixed_Cell && hit.col == header_press_col_) {
          // The header cell becomes the grid's current cell; the view's current index stays as it
          // was.
          row_ = 0;
          col_ = hit.col;
          if (Header_Click) Header_Click(0, hit.col);
        }
        header_press_col_ = -1;
      }
      // Mouse_Up runs for every release, on the header and on the body.
      if (Mouse_Up) Mouse_Up(me->button(), me->modifiers(), p);
    } else {  // double-click
      header_press_col_ = -1;
      if (hit.kind == Hit::Col_Divider) {
        header_handle_dbl_click(hit.col);
        eaten = true;
      } else if (hit.kind == Hit::Row_Divider) {
        AutoSize_Row(hit.row);
        if (Divider_Dbl_Click) Divider_Dbl_Click(hit.row, -1);
        eaten = true;
      } else if (on_header && hit.kind == Hit::Fixed_Cell) {
        if (Header_Dbl_Click) Header_Dbl_Click(0, hit.col);
        eaten = true;
      }
    }
  });
  // Eaten events stop here; all others go on to the viewport.
  return eaten || QWidget::eventFilter(watched, e);
}

}  // namespace ui
