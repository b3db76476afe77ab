// The help window: the help text, the product name and two links to the author.
#pragma once

#include <QWidget>

class QKeyEvent;
class QPlainTextEdit;
class TStaticText;
class UserDialogs;

// The author's details, each defined once so a packager can change them.
namespace author {
inline const QString kName = QStringLiteral("Tallyvane");
inline const QString kSite = QStringLiteral("www.Tallyvane.example.org");
inline const QString kMail = QStringLiteral("Author@Tallyvane.example.org");
inline const QString kTown = QStringLiteral("Томск");
inline const QString kReleased = QStringLiteral("Декабрь 2026");
}  // namespace author

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(UserDialogs& dialogs, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  TStaticText* SText_PName;
  TStaticText* SText_Post;
  TStaticText* SText_Site;

  void SText_SiteClick();
  void SText_PostClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  // Sees every key before the controls do; returns true when it used the key.
  bool FormKeyDown(const QKeyEvent* event);
  void Memo2Enter();

  UserDialogs& dialogs_;
};
