/*
 * Shows the pages of a compiled help file in a text browser that loads its resources from that
 * file alone. A request enters at openTopic, which either brings the window forward as it stands
 * or passes a freshly opened file to open. Setting the source there makes the browser call
 * loadResource for the page and for the pictures and style sheets it names. The path, time and
 * size kept from the last opening decide whether the file must be opened again.
 */
#include "app/helpviewer.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "common/msgbox.h"
#include "common/units.h"

namespace pf16::app {

namespace {

const QString kScheme = QStringLiteral("chm");
const QString kViewerTitle = QStringLiteral("帮助");

QString missingPage(const QString& path) {
  return QStringLiteral(
             "<html><body><h2>找不到此页</h2><p>帮助文件中没有“%1”这一页。</p></body></html>")
      .arg(path.toHtmlEscaped());
}

}  // namespace

// ---- HelpBrowser ----

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("HelpBrowser"));
  // Links are followed here, so that only pages of the help file open.
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

QUrl HelpBrowser::pageUrl(const QString& path) {
  QUrl url;
  url.setScheme(kScheme);
  url.setPath(path);
  return url;
}

void HelpBrowser::followLink(const QUrl& link) {
  // A relative link counts from the current page: "b.htm" on "chm:/sub/a.htm" leads to
  // "chm:/sub/b.htm". A link with another scheme, such as http, does nothing.
  const QUrl url = link.isRelative() ? source().resolved(link) : link;
  if (url.scheme() == kScheme) setSource(url);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() ? source().resolved(name) : name;
  // Before the first setHelpFile there is no file to read from, so nothing is loaded.
  if (url.scheme() != kScheme || !file_) return QVariant();
  const QString path = ChmFile::normalisedPath(url.path());
  const std::optional<QByteArray> data = file_->read(path);
  switch (type) {
    case QTextDocument::HtmlResource:
      // A missing page is replaced by a notice, so the user sees which path was asked for. An
      // empty page is not missing and stays blank.
      return data ? helpText(*data) : missingPage(path);
    case QTextDocument::StyleSheetResource:
      return data ? QVariant(helpText(*data)) : QVariant();
    default:
      // Pictures go back as raw bytes, which the text document decodes itself.
      return data ? QVariant(*data) : QVariant();
  }
}

// ---- HelpViewer ----

HelpViewer::HelpViewer() : Form(QStringLiteral("helpviewer")) {
  setCaption(kViewerTitle);
  setFrame(Border::Sizable, true, true);
  setClientSizeTwips(10800, 8100);
  setCentredOnScreen(true);

  back_ = new QPushButton(QStringLiteral("后退"), this);
  back_->setObjectName(QStringLiteral("cmdBack"));
  forward_ = new QPushButton(QStringLiteral("前进"), this);
  forward_->setObjectName(QStringLiteral("cmdForward"));
  browser_ = new HelpBrowser(this);
  for (QPushButton* b : {back_, forward_}) {
    b->setAutoDefault(false);
    // Both buttons start disabled because there is no history yet; the browser's availability
    // signals connected below switch them.
    b->setEnabled(false);
    b->setFocusPolicy(Qt::TabFocus);
  }

  auto* bar = new QHBoxLayout;
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(90), px(90), px(90), px(90));
  layout->addLayout(bar);
  layout->addWidget(browser_, 1);

  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
}

void HelpViewer::report(const QString& text) {
  msgbox::show(text, msgbox::Icon::Warning, msgbox::Buttons::Ok, kViewerTitle);
}

void HelpViewer::showDefaultPage(const QString& helpFile) {
  const QString message = openTopic(helpFile, QString());
  if (!message.isEmpty()) report(message);
}

QString HelpViewer::openTopic(const QString& helpFile, const QString& topic) {
  const QString shown = QDir::toNativeSeparators(helpFile);
  const QFileInfo info(helpFile);
  if (!info.isFile()) return QStringLiteral("找不到帮助文件：\n%1").arg(shown);
  const QString path = info.absoluteFilePath();
  // When the page is already on screen the file is not opened again, so the reader's scroll
  // position is kept.
  if (HelpViewer* v = Forms::peek<HelpViewer>(); v && v->shows(path, topic)) {
    Forms::showModeless(v);
    v->raise();
    v->activateWindow();
    return QString();
  }
  std::shared_ptr<const ChmFile> file = ChmFile::open(helpFile);
  // A file whose start page cannot be read is as good as damaged.
  if (!file || !file->read(file->defaultTopic()))
    return QStringLiteral("无法打开帮助文件：\n%1\n该文件已损坏，或不是帮助文件。").arg(shown);
  // The topic is not looked up here: one that the file lacks still opens the viewer, which then
  // shows the notice from loadResource.
  const QString start = topic.isEmpty() ? file->defaultTopic() : ChmFile::normalisedPath(topic);
  Forms::get<HelpViewer>()->open(std::move(file), path, start);
  return QString();
}

// Whether the viewer shows the page of that topic of the file, unchanged
// since it was opened.
bool HelpViewer::shows(const QString& path, const QString& topic) const {
  // Before the first opening openPath_ is empty and matches no absolute path, so the file is
  // opened.
  if (path != openPath_ || !browser_->helpFile()) return false;
  const QFileInfo info(path);
  // A changed time or size means the file was replaced on disk, and the copy held open may no
  // longer match it.
  if (info.lastModified() != openStamp_ || info.size() != openSize_) return false;
  const QString page = topic.isEmpty() ? browser_->helpFile()->defaultTopic()
                                       : ChmFile::normalisedPath(topic);
  return currentPage() == page;
}

void HelpViewer::open(std::shared_ptr<const ChmFile> file, const QString& path,
                      const QString& topic) {
  setCaption(file->title().isEmpty() ? kViewerTitle : file->title());
  const QUrl start = HelpBrowser::pageUrl(topic);
  // The new file must be in place before the source is set or reloaded, since loading reads from
  // it at once.
  browser_->setHelpFile(std::move(file));
  // The same page again is read anew: the file may have changed.
  if (browser_->source() == start)
    browser_->reload();
  else
    browser_->setSource(start);
  // Pages seen in another help file are not offered by back and forward.
  if (path != openPath_) browser_->clearHistory();
  // Stored only after the history check above, which compares with the path of the previous file.
  openPath_ = path;
  const QFileInfo info(path);
  openStamp_ = info.lastModified();
  openSize_ = info.size();
  Forms::showModeless(this);
  raise();
  activateWindow();
}

QString HelpViewer::currentPage() const {
  // Topics pass through the same function before they are compared with this in shows, so both
  // sides have one form. The result is empty while no page has been loaded.
  return ChmFile::normalisedPath(browser_->source().path());
}

}  // namespace pf16::app
