// Where the words chosen in the list occur: a window of its own with a line
// for each occurrence, the text either side aligned on the word, sorted by
// place or by the words around it, copied or saved as text or TSV.
#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <string>
#include <vector>

#include "count/concordance.h"
#include "ui/ContextSearch.h"
#include "ui/Relister.h"

class ConcordanceModel;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class UserDialogs;

class ConcordanceWindow : public QWidget {
  Q_OBJECT

 public:
  // `words`: the words sought in small letters as the list holds them,
  // `named` what the title and the status call them (QuotedWords), `note`
  // a line under the status (a lemma's forms), `listed` their count in the
  // list, which the occurrences found make up.
  ConcordanceWindow(UserDialogs& dialogs, CountedSource source, std::vector<std::string> words, QString named,
                    QString note, std::uint64_t listed, const CountOptions& options, QWidget* parent);

  QSpinBox* Spin_Width;
  QComboBox* Combo_Order;
  QPushButton* But_Save;
  QPushButton* But_Neighbours;  // «Соседи слова»: the first word's collocates, in a window of their own
  QTableView* View;
  QLabel* Lab_Status;
  QLabel* Lab_Forms;  // a lemma's forms, when the list groups them

  ConcordanceModel* Model() const { return model_; }
  bool Searching() const { return search_->Running(); }
  bool Ordering() const { return ordering_.isRunning(); }
  // The selected lines as TSV: line, left, word, right.
  QString SelectedLines() const;
  void CopySelection() const;
  void SaveClick();
  // How the list groups word forms: the first word's lemma (none for a
  // word), and the grouping «Соседи слова» takes its words to lemmas by.
  void SetWordForms(std::string lemma, WordGrouping grouping);
  // Whether «Соседи слова» groups word forms, in the windows open and to come.
  void GroupWordForms(bool on);
  // «Где в тексте»: the occurrences as ticks on a strip of the text, in a window of its own.
  QPushButton* But_Where = nullptr;
  void ShowDispersion();

 private:
  void CreateControls();
  void AddDispersionButton(QBoxLayout* row);
  void FitToScreen(QWidget* over);
  void Search();
  void LinesFound(ContextLines&& lines);
  void SearchDone(bool stopped, const QString& error);
  void OrderChanged();
  void FitColumns();
  void ShowStatus();

  UserDialogs& dialogs_;
  QBoxLayout* controls_ = nullptr;  // the row above the lines
  CountedSource source_;
  std::vector<std::string> words_;
  QString named_;
  std::uint64_t listed_;
  CountOptions options_;
  std::string lemma_;
  WordGrouping grouping_;
  bool groupForms_ = false;
  ConcordanceModel* model_;
  ContextSearch* search_;
  QTimer* widthChanged_;  // a new width is searched for once the typing stops
  // A long concordance is ordered off the window's thread; a newer order replaces one being made.
  QFutureWatcher<std::vector<std::uint32_t>> ordering_;
  std::shared_ptr<std::string> orderingError_ = std::make_shared<std::string>();  // why the order being made could not be
  std::shared_ptr<const ContextLines> ordered_;  // the lines the order being made is of
  std::size_t width_ = 40;
  QString error_;   // why the search ended early
  bool stopped_ = false;
  QString lastSaveName_;
};

// "1 вхождение", "2 вхождения", "5 вхождений".
QString Occurrences(std::uint64_t n);

// Where a search looks, for a status: «в «book.txt»», «в 3 файлах».
QString SearchedIn(const CountedSource& source);

// Words for a title: «стол», «стул», ещё 3.
QString QuotedWords(const std::vector<std::string>& words);
