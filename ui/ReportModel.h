// The report lines as a list model, so the list box shows a million lines at once.
#pragma once

#include <QAbstractListModel>

#include "count/report.h"

class ReportModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void SetLines(LineList lines);
  // The width of a character of the list's fixed-pitch font, so that every
  // line asks for the width of the longest and none is cut.
  void SetCharWidth(int pixels) { charWidth_ = pixels; }
  const LineList& Lines() const { return lines_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  LineList lines_;
  int charWidth_ = 8;
  std::size_t widest_ = 0;  // characters of the longest line as shown
};
