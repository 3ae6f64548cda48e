#pragma once
// The help viewer: shows the pages of a compiled help file, follows the links
// between them, with back and forward.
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

  // Opens the help file at its default page and shows the viewer in front.
  // A missing or damaged file is reported in a message and nothing opens.
  static void showDefaultPage(const QString& helpFile);

  // The path inside the help file of the page shown ("/index.html").
  QString currentPage() const;
  HelpBrowser* browser() const { return browser_; }

 private:
  void open(std::shared_ptr<const ChmFile> file, const QString& path);

  HelpBrowser* browser_;
  QPushButton* back_;
  QPushButton* forward_;
  QString openPath_;
};

}  // namespace pf16::app
