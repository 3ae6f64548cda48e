#pragma once
// The help viewer: shows the pages of a compiled help file, follows the links
// between them, with back and forward.
#include <QDateTime>
#include <QTextBrowser>
#include <memory>

#include "app/helpchm.h"
#include "common/form.h"

class QPushButton;

namespace pf16::app {

// The page area: its pages, pictures and style sheets come from the help file.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  void setHelpFile(std::shared_ptr<const ChmFile> file) { file_ = std::move(file); }
  const ChmFile* helpFile() const { return file_.get(); }
  QVariant loadResource(int type, const QUrl& name) override;

  // The address of a page of the help file ("chm:/index.html").
  static QUrl pageUrl(const QString& path);

 private:
  void followLink(const QUrl& link);
  std::shared_ptr<const ChmFile> file_;
};

class HelpViewer : public Form {
  Q_OBJECT
 public:
  HelpViewer();

  // Opens the help file at the topic (its default page when the topic is
  // empty) and shows the viewer in front. When the viewer already shows that
  // page of the same file, it stays at its place. A missing or damaged file
  // opens nothing; the text of its message comes back, else an empty text.
  static QString openTopic(const QString& helpFile, const QString& topic);
  // openTopic at the default page, with the message shown.
  static void showDefaultPage(const QString& helpFile);
  // Shows a message of the viewer.
  static void report(const QString& text);

  // The path inside the help file of the page shown ("/index.html").
  QString currentPage() const;
  HelpBrowser* browser() const { return browser_; }

 private:
  void open(std::shared_ptr<const ChmFile> file, const QString& path, const QString& topic);
  bool shows(const QString& path, const QString& topic) const;

  HelpBrowser* browser_;
  QPushButton* back_;
  QPushButton* forward_;
  QString openPath_;
  QDateTime openStamp_;
  qint64 openSize_ = -1;
};

}  // namespace pf16::app
