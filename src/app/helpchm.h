#pragma once
// A compiled HTML help file (.chm), read with chmlib.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct chmFile;

namespace pf16::app {

class ChmFile {
 public:
  // Opens the file; nullptr when it cannot be read as a help file.
  static std::unique_ptr<ChmFile> open(const QString& path);
  ~ChmFile();
  ChmFile(const ChmFile&) = delete;
  ChmFile& operator=(const ChmFile&) = delete;

  // Paths inside the file start with "/" ("/index.html").
  bool contains(const QString& path) const;
  // The whole object, or nothing when it is missing or cannot be read.
  std::optional<QByteArray> read(const QString& path) const;

  // The file's title; empty when it has none.
  QString title() const { return title_; }
  // The page the file opens at: the default topic it records, else a page
  // of a customary name, else its first page; empty when it has no page.
  QString defaultTopic() const { return defaultTopic_; }
  // Every HTML page, sorted.
  QStringList pages() const;

  // A path inside the file from a topic as help files write it
  // ("index.html", "/sub/a.htm#x" -> "/sub/a.htm").
  static QString normalisedPath(const QString& topic);

 private:
  explicit ChmFile(chmFile* handle);
  void readSystem();
  QString findDefaultTopic() const;

  chmFile* handle_;
  QString title_;
  QString defaultTopic_;
};

// Text from the bytes of a help file: UTF-8 when the bytes are valid UTF-8,
// else the Chinese code page (GB18030, a superset of GBK and GB2312).
QString helpText(const QByteArray& bytes);

}  // namespace pf16::app
