// The report lines as a list model, so the list box shows a million lines at once.
#pragma once

#include <QAbstractListModel>

#include "count/report.h"

class ReportModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void SetLines(LineList lines);
  const LineList& Lines() const { return lines_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  LineList lines_;
};
