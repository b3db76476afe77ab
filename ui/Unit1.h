// The main window: the options, the report list and the five commands.
#pragma once

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "count/formats.h"
#include "count/textio.h"
#include "settings/settings.h"
#include "ui/ContextSearch.h"
#include "ui/FileColumns.h"
#include "ui/GroupedForms.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QVBoxLayout;
class RecentFiles;
class QToolButton;
class WordForms;
struct LemmaList;
class Relister;
class PhraseLister;
class WordFinder;
class WordListView;
class CountJob;
class ReportModel;
class TForm2;
class TRadioGroup;
class TRxSpinEdit;
class TSpeedButton;
class UserDialogs;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `iniFile` is the settings file read now and written at close.
  TForm1(UserDialogs& dialogs, std::string iniFile, QWidget* parent = nullptr);
  ~TForm1() override;

  QFrame* Bev_Count;
  QLabel* Lab_Count;
  QFrame* GBox_Close;  // each command button in a box of its own
  QFrame* GBox_Help;
  QFrame* GBox_Save;
  QFrame* GBox_Paste;
  TRadioGroup* RGr2;
  QLineEdit* Edit_Find;  // finds words in the list as they are typed
  WordListView* LBox;
  QGroupBox* GBox;
  QLabel* Lab_Min;  // "Длинее", the field, "символов"
  QLabel* Lab_MinUnit;
  QLabel* Lab_Max;  // "Короче", the field, "символов"
  QLabel* Lab_MaxUnit;
  QLabel* Lab_Rep;  // "Повтор-ся более", the field, "раз"
  QLabel* Lab_RepUnit;
  QLabel* Lab1;     // "0 - показать все слова"
  TRxSpinEdit* RSpin_Min;
  TRxSpinEdit* RSpin_Max;
  TRxSpinEdit* RSpin_Rep;
  TRadioGroup* RGr1;
  QComboBox* Cmb_Phrases;  // «Слова», «Словосочетания из N слов» (N 2-5)
  QCheckBox* Chk_Yo;  // «е и ё — одна буква»
  QCheckBox* Chk_Lemmas;  // «Объединять формы слова», greyed where the dictionaries are missing
  QToolButton* But_LemmaList;  // the user's own lemma list: «Свой список форм…», «Без своего списка»
  QAction* chooseLemmaList1;
  QAction* dropLemmaList1;
  QCheckBox* Chk_Stop;  // «Без служебных слов»: the program's Russian and English lists, and the user's own
  QToolButton* But_StopList;  // «Свой список служебных слов…», «Без своего списка»
  QAction* chooseStopList1;
  QAction* dropStopList1;
  QLabel* Lab_Note;   // under the summary: a broken byte met in the file, when one was
  QFrame* GBox_Open;
  TSpeedButton* SBut_Open;
  TSpeedButton* SBut_Paste;
  TSpeedButton* SBut_Save;
  TSpeedButton* SBut_Help;
  TSpeedButton* SBut_Close;
  QMenuBar* MenuBar;
  QMenu* MainMenu1;  // «Файл»
  QMenu* Menu_Recent;  // «Недавние файлы», in «Файл»
  QStatusBar* StatusBar;
  QLabel* Lab_Source;  // in the status bar: the text the list is of, and its encoding
  QAction* open1;
  QAction* save1;
  QAction* paste1;
  QAction* help1;
  QAction* close1;
  QAction* find1;  // Ctrl+F
  QAction* copy1;  // Ctrl+C: the list's selected rows
  QAction* selectAll1;  // Ctrl+A: every row of the list
  QAction* about1;
  QAction* openFolder1;  // «Открыть папку…», Ctrl+Shift+O
  QAction* openEncoding1;  // «Открыть в кодировке…», Shift+F3 and the Open button's and summary's menus
  QAction* where1;  // «Где встречается»: Enter, a double click or the list's menu
  QAction* chart1;  // «График…»: the list as a picture, Ctrl+G
  QAction* compare1;  // «Сравнить с…»: the keywords against a reference (Unit1Keyness.cpp)
  QAction* compareFolder1;  // «Сравнить с папкой…»: against a folder's texts taken together
  TForm2* Form2 = nullptr;

  void SBut_OpenClick();
  void OpenInEncodingClick();
  void SBut_PasteClick();
  void SBut_SaveClick();
  void SBut_HelpClick();
  void SBut_CloseClick();
  // A concordance of the words selected in the list, in a window of its own.
  void ShowConcordance();
  // «График»: the list as a chart, in a window of its own (one, raised when open).
  void ShowChart();
  // «Сравнить с…»: a reference chosen, the keywords of the text against it in a window of its own.
  void CompareClick();
  void CompareFolderClick();
  bool ReadyToCompare();
  void CompareWith(const QString& reference);
  // The user's lemma list: chosen in the Open dialog, or let go.
  void ChooseLemmaList();
  void DropLemmaList();
  // Several files, or folders, counted as one text (Unit1Files.cpp).
  void OpenFolderClick();
  void OpenFiles(const QStringList& fileNames);
  // Counts a file as Open does, without the dialog.
  void OpenFile(const QString& fileName, const TextEncoding& encoding = {});
  // The same as a command: an error is reported, and nothing happens during a count.
  void CountFileCommand(const QString& fileName);
  // How a text is tallied: with the options given, following `progress`.
  using TextCount = std::function<std::optional<CountedText>(const CountOptions&, CountProgress& progress)>;
  // The count run: the text counted off the window's thread (`what` names it
  // in the progress dialog), its words kept, and its list for the options of
  // the controls shown.
  // `waited`: how long the command had run before the count began.
  // `text`: where the text is read again for a concordance.
  // Returns at once; the list is shown when the count is done, and then
  // `afterwards` runs, unless the count failed.
  // `columns`: several files' columns, filled by `count` as it counts them.
  void Preobr(const QString& what, const TextCount& count, TextSource source, CountedSource text,
              std::chrono::milliseconds waited = {}, std::function<void()> afterwards = {},
              std::shared_ptr<FileColumns> columns = nullptr);
  bool Counting() const;

 signals:
  // The list's options changed: windows that follow them make theirs again.
  void ListOptionsChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // What a count started is for, kept until it is done.
  struct PendingCount {
    CountOptions options;
    TextSource source = tsFile;
    CountedSource text;
    std::shared_ptr<std::shared_ptr<const CountedText>> counted;  // filled on the count's thread
    std::shared_ptr<FileColumns> columns;  // the files' columns kept, when several were counted
    std::shared_ptr<FileColumns> listedColumns;  // the same for the list's options, made on the count's thread
    std::shared_ptr<KeptForms> forms;  // its word forms, where grouped for its list; on the count's thread
    std::function<void()> afterwards;
  };

  void PreobrDone();
  void CancelCount();
  void OpenChosenFile(const TextEncoding& encoding);
  void CreateControls();
  TSpeedButton* CommandButton(QFrame*& box, const QString& caption, int standardIcon);
  void CreateMenus(QVBoxLayout* outer);
  QWidget* ListOptionRow(const QString& caption, const QString& chooseCaption, QCheckBox*& box, QToolButton*& button,
                         QAction*& choose, QAction*& drop);
  // Stop words: the lists read and applied at once to the last count's list.
  void UseStopWords();
  void ChooseStopList();
  void DropStopList();
  QAction* CommandKey(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key);
  void ConnectCommand(TSpeedButton* button, QAction* key, void (TForm1::*handler)());
  void FormCreate();
  void FormClose();
  CountOptions GatheredOptions() const;
  void ShowReport(CountReport report, FileColumns columns = {});
  void ShowSummary();
  void FindTyped(const QString& text);
  // The list takes the keyboard at its current row, or at its first.
  void FoundRowChosen();
  // Whether word forms can be grouped for the language chosen: the box greyed, and why, when not.
  void ShowLemmasAvailable();
  void UseLemmaList(const std::string& path);
  void LemmaListRead();
  // An option changed: the kept words' list is made again for the options.
  void OptionsChanged();
  // Phrases: the words of a phrase chosen (0 for words), the choice made,
  // and the list of the last text's phrases made and shown.
  int PhraseLength() const;
  // Chooses runs of `n` words (0: words) without listing them again.
  void ChoosePhraseLength(int n);
  QWidget* CreatePhraseChoice();
  void ListPhrases();
  void PhrasesListed();
  // Runs a command; an error escaping it is reported and the command abandoned.
  void RunCommand(const std::function<void()>& command);
  void ReportError(const std::exception& error);

  UserDialogs& dialogs_;
  std::string iniFile_;
  ReportModel* reportModel_;
  CountJob* countJob_;
  PendingCount pending_;
  bool shownOnce_ = false;
  WordFinder* finder_;
  Relister* relister_;
  PhraseLister* phraseLister_;
  RecentFiles* recentFiles_;
  std::optional<WindowPlace> storedPlace_;  // where the window stood when it last closed
  // The shown report's encoding, total and shown count, for Save and the summary.
  ReportEncoding reportEncoding_ = ReportEncoding::Cp1251;
  std::uint64_t totalWords_ = 0;
  std::uint64_t shownCount_ = 0;
  QString summary_;
  TextRead lastRead_;  // what reading the last text found
  TextSource lastSource_ = tsFile;
  CountedSource lastText_;  // the text the list is of
  std::shared_ptr<WordForms> wordForms_;  // loaded when first asked, its lookups kept
  std::string lemmaListPath_;             // the user's lemma list, as chosen
  std::string reportedBroken_;            // the unusable dictionary last reported
  std::string stopListPath_;              // the user's stop-word list, as chosen
  // A user's lemma list being read: the list, or why it could not be.
  struct ReadList {
    std::shared_ptr<const LemmaList> list;
    std::string error;
  };
  QFutureWatcher<ReadList> lemmaListReading_;
  QString lastOpenName_;
  QPointer<QWidget> chartWindow_;
  QString saveOffer_;  // the name Save offers: beside the text counted, then the name saved to
  ListFormat saveFormat_ = ListFormat::Report;
};
