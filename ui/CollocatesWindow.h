// «Соседи слова»: the words that keep company with a word of the
// concordance (its collocates), with their measures, in a window of its own:
// sorted by any column, copied and saved like the list.
#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <memory>
#include <string>

#include "count/collocates.h"
#include "ui/ContextSearch.h"
#include "ui/Relister.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class UserDialogs;

class CollocatesWindow : public QWidget {
  Q_OBJECT

 public:
  // `node`: the word in small letters, as the list holds it. With
  // options.Lemmas and `grouping`'s dictionaries the node is every form of
  // `lemma` (of the node's lemma when none is given), its neighbours lemmas.
  CollocatesWindow(UserDialogs& dialogs, CountedSource source, std::string node, const CountOptions& options,
                   QWidget* parent, std::string lemma = {}, WordGrouping grouping = {});
  ~CollocatesWindow() override;

  QSpinBox* Spin_Span;  // words either side
  QPushButton* But_Save;
  QTableView* View;
  QLabel* Lab_Status;

  QStandardItemModel* Model() const { return model_; }
  bool Counting() const { return counting_.isRunning(); }
  // The selected rows as TSV: word, together, count, mi, t_score, g2.
  void CopySelection() const;
  void SaveClick();
  // Counts again with word forms grouped, or not, when that changed.
  void GroupWordForms(bool on);

 private:
  struct Counted {
    std::shared_ptr<const CollocateList> list;
    QString error;
    int span = 0;         // what it was counted for
    bool lemmas = false;
  };

  void CreateControls();
  void Count();
  void Counted_();
  void Show(const CollocateList& list);
  bool Lemmas() const { return options_.Lemmas && grouping_.dictionaries; }
  // The word whose neighbours are counted: the lemma while forms are grouped.
  const std::string& Node() const { return Lemmas() && !lemma_.empty() ? lemma_ : node_; }

  UserDialogs& dialogs_;
  CountedSource source_;
  std::string node_;
  CountOptions options_;
  std::string lemma_;
  WordGrouping grouping_;
  QStandardItemModel* model_;
  QFutureWatcher<Counted> counting_;
  std::shared_ptr<const CollocateList> list_;
  QString lastSaveName_;
};

// Pairs seen together fewer times are left out: MI overrates rare pairs.
inline constexpr std::uint64_t kFewestTogether = 3;
