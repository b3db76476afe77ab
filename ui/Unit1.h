// The main window: the options, the report list and the five commands.
#pragma once

#include <QWidget>
#include <functional>

#include "count/textio.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QListView;
class QMenu;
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
  QGroupBox* GBox_Close;
  QGroupBox* GBox_Help;
  QGroupBox* GBox_Save;
  QGroupBox* GBox_Paste;
  TRadioGroup* RGr2;
  QListView* LBox;
  QGroupBox* GBox;
  QLabel* Lab1;
  TRxSpinEdit* RSpin_Min;
  TRxSpinEdit* RSpin_Max;
  TRxSpinEdit* RSpin_Rep;
  TRadioGroup* RGr1;
  QGroupBox* GBox_Open;
  TSpeedButton* SBut_Open;
  TSpeedButton* SBut_Paste;
  TSpeedButton* SBut_Save;
  TSpeedButton* SBut_Help;
  TSpeedButton* SBut_Close;
  QMenu* MainMenu1;  // never shown: its items carry the shortcut keys
  QAction* open1;
  QAction* save1;
  QAction* paste1;
  QAction* help1;
  QAction* close1;
  TForm2* Form2 = nullptr;

  void SBut_OpenClick();
  void SBut_PasteClick();
  void SBut_SaveClick();
  void SBut_HelpClick();
  void SBut_CloseClick();
  // Counts a file as Open does, without the dialog.
  void OpenFile(const QString& fileName);
  // The same as a command: an error is reported, and nothing happens during a count.
  void CountFileCommand(const QString& fileName);
  // How a text is counted: with the run's options, following `progress`.
  using TextCount = std::function<std::optional<CountReport>(const CountOptions&, CountProgress& progress)>;
  // The count run: options from the controls, the text counted off the
  // window's thread (`what` names it in the progress dialog) and shown.
  void Preobr(const QString& what, const TextCount& count, TextSource source);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  QGroupBox* CommandBox(int top);
  TSpeedButton* CommandButton(QGroupBox* box, const QString& caption, int standardIcon);
  QAction* CommandKey(const char* name, const QString& caption, Qt::Key key);
  void ConnectCommand(TSpeedButton* button, QAction* key, void (TForm1::*handler)());
  void FormCreate();
  void FormClose();
  CountOptions GatheredOptions() const;
  void ShowSummary(const QString& summary);
  // Runs a command; an error escaping it is reported and the command abandoned.
  void RunCommand(const std::function<void()>& command);
  void ReportError(const std::exception& error);

  UserDialogs& dialogs_;
  std::string iniFile_;
  ReportModel* reportModel_;
  CountJob* countJob_;
  bool shownOnce_ = false;
  ReportEncoding reportEncoding_ = ReportEncoding::Cp1251;  // the shown report's, for Save
  QString lastOpenName_;
  QString lastSaveName_;
};
