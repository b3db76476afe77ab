// «Сравнить с…»: the keywords of the counted text against a reference (a
// text, or a list saved by the program), in a window of its own: sorted by
// any column, copied and saved like the list. The text's words are those
// the main window kept, so that a change of its options makes the keywords
// again without reading the text again.
#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "count/keyness.h"
#include "count/textio.h"
#include "ui/Relister.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class UserDialogs;

// The main window's options the keywords follow.
struct KeynessSettings {
  CountOptions options;
  WordGrouping grouping;
  std::shared_ptr<const StopWords> stopWords;
};

// The reference as read once: a saved list's bytes, or a text's words
// counted under Relister::kEveryWord.
struct KeynessReference {
  std::optional<std::string> savedList;
  std::shared_ptr<const CountedText> counted;
};

// Reads the reference named `path`; throws FileError as a count does.
KeynessReference ReadKeynessReference(const std::string& path);

// A kept count's words under `settings`, none left out by length or count,
// the stop words left out of them and of the total.
WordFrequencies KeptFrequencies(const CountedText& counted, const KeynessSettings& settings);
WordFrequencies ReferenceFrequencies(const KeynessReference& reference, const KeynessSettings& settings);

class KeynessWindow : public QWidget {
  Q_OBJECT

 public:
  // `target`: the main window's kept count; `targetName` names it in the
  // title; `reference`: the file as the user chose it.
  KeynessWindow(UserDialogs& dialogs, std::shared_ptr<const CountedText> target, const QString& targetName,
                std::string reference, const KeynessSettings& settings, QWidget* parent);
  ~KeynessWindow() override;

  QPushButton* But_Save;
  QComboBox* Box_MinG2;  // the least G2 listed: p < 0.05, 0.01, 0.001, 0.0001
  QTableView* View;
  QLabel* Lab_Status;

  QStandardItemModel* Model() const { return model_; }
  // Until the keywords made are shown (the watcher's finish is queued after the work's end).
  bool Computing() const { return computing_.isRunning() || pending_; }
  // The options changed: the keywords are made again.
  void SetSettings(const KeynessSettings& settings);
  // The selected rows as TSV, as the table shows them.
  void CopySelection() const;
  void SaveClick();

 private:
  struct Computed {
    std::shared_ptr<const KeynessReference> reference;
    std::shared_ptr<const std::vector<Keyword>> keywords;
    std::uint64_t total = 0, refTotal = 0;
    double minG2 = 0;
    QString error;
  };

  void CreateControls();
  void Compute();
  void Computed_();
  void Show(const std::vector<Keyword>& keywords);

  UserDialogs& dialogs_;
  std::shared_ptr<const CountedText> target_;
  std::string referencePath_;
  std::shared_ptr<const KeynessReference> reference_;  // once read
  KeynessSettings settings_;
  bool stale_ = false;  // the settings changed while the keywords were made
  bool pending_ = false;  // keywords being made, not yet shown
  QStandardItemModel* model_;
  QFutureWatcher<Computed> computing_;
  Computed shown_;
  QString lastSaveName_;
};
