#pragma once
// One list model shared by every sample list of one filter kind (all general samples, or the
// samples one sequence row offers): entry 0 "-" for no sample, then the samples' names ("???" for
// an empty name) with the sample number as item data. Refilled once per refresh; a refill that
// would hold the same entries leaves the model, and the lists over it, untouched.

#include <QAbstractListModel>
#include <QString>
#include <functional>
#include <vector>

#include "common/platform/vb.h"

namespace sounddesk {

class Sample_List_Model : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // Samples 1..Max_Sample_Nr whose type passes the filter, in ascending number.
  void Refill(const std::function<bool(Integer art)>& offered);
  // The entry that shows sample s; 0 ("-") when the list does not offer it.
  int Row_Of(Integer s) const;
  Integer Sample_At(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Entry {
    QString text;
    Integer sample;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries_{{QStringLiteral("-"), 0}};
  std::vector<int> row_of_;  // sample number -> entry
};

}  // namespace sounddesk
