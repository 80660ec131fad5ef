/*
 * Builds Sample_List_Model's entries and its sample-to-row index, and serves them to the views. A
 * refill whose entries equal the current ones skips the model reset.
 */
#include "sounddesk/editing/windows/sample_list_model.h"

#include "common/ui/text_table.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

void Sample_List_Model::Refill(const std::function<bool(Integer art)>& offered) {
  const auto& c = ctx();
  std::vector<Entry> next{{QString::fromStdString(Txt(44)), 0}};
  // Every sample starts at row 0, so a sample the filter drops maps to "-". When only samples 3
  // and 7 pass, row_of_[3] is 1, row_of_[7] is 2 and all others are 0.
  std::vector<int> rows(kSampleCount, 0);
  for (Integer i = 1; i <= c.Max_Sample_Nr && i < kSampleCount; ++i) {
    const auto& rec = c.Samples[static_cast<std::size_t>(i)];
    if (!offered(rec.ART)) continue;
    rows[static_cast<std::size_t>(i)] = static_cast<int>(next.size());
    next.push_back({rec.NAME.empty() ? QStringLiteral("???") : QString::fromStdString(rec.NAME), i});
  }
  // Only the entries are compared: the row index is derived from them, so equal entries mean an
  // equal index.
  if (next == entries_) return;
  beginResetModel();
  entries_ = std::move(next);
  row_of_ = std::move(rows);
  endResetModel();
}

int Sample_List_Model::Row_Of(Integer s) const {
  // Before the first Refill, row_of_ is empty, so every sample maps to row 0.
  if (s < 0 || static_cast<std::size_t>(s) >= row_of_.size()) return 0;
  return row_of_[static_cast<std::size_t>(s)];
}

Integer Sample_List_Model::Sample_At(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return 0;
  return entries_[static_cast<std::size_t>(row)].sample;
}

int Sample_List_Model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant Sample_List_Model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= entries_.size()) return {};
  const Entry& e = entries_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return e.text;
  if (role == Qt::UserRole) return e.sample;
  return {};
}

}  // namespace sounddesk
