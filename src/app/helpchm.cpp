/*
 * Reads a compiled help file through chmlib and serves its objects by their path inside the file.
 * Opening vets the file, takes a chmlib handle, reads the title and recorded topic from #SYSTEM
 * and only then settles the default topic, because that last step starts from the recorded one.
 * Lookups, reads and page listings afterwards share that one handle, which the object holds until
 * it is destroyed.
 */
#include "app/helpchm.h"

#include <chm_lib.h>

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

#include "app/chmcheck.h"
#include "common/sharedlibrary.h"

namespace pf16::app {

namespace {

// No object of a help file is read beyond this size.
constexpr qint64 kMaxObjectSize = 64 * 1024 * 1024;

// #SYSTEM record codes.
constexpr quint16 kSystemDefaultTopic = 2;
constexpr quint16 kSystemTitle = 3;

bool isPage(const QString& path) {
  return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
         path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

int collectPage(chmFile*, chmUnitInfo* ui, void* context) {
  const QString path = QString::fromUtf8(ui->path);
  if (isPage(path)) static_cast<QStringList*>(context)->append(path);
  return CHM_ENUMERATOR_CONTINUE;
}

// A zero-terminated text of a #SYSTEM record.
QByteArray recordText(const QByteArray& data) {
  const qsizetype end = data.indexOf('\0');
  return end < 0 ? data : data.left(end);
}

}  // namespace

namespace {
// clang-format off
#define PF16_CHM_FUNCTIONS(F)                                                                      \
  F(chm_open) F(chm_close) F(chm_resolve_object) F(chm_retrieve_object) F(chm_enumerate)
// clang-format on

struct Chmlib {
  PF16_LIBRARY_FUNCTIONS(PF16_CHM_FUNCTIONS)
};

// chmlib, loaded by the help viewer with the first help file; nullptr when it
// is missing.
const Chmlib* chmlib() {
  // The static is constructed once, on the first call, and later calls share it.
  static const LibraryFunctions<Chmlib> library(PF16_CHM_LIBRARY);
  return library.functions();
}
}  // namespace

QString helpText(const QByteArray& bytes) {
  // Stateless makes a character cut off at the end of the bytes count as an error. Otherwise the
  // decoder would wait for more input and the GB18030 attempt would be skipped.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  QStringDecoder gb("GB18030");
  if (gb.isValid()) return gb(bytes);
  return text;
}

std::unique_ptr<ChmFile> ChmFile::open(const QString& path) {
  // chmlib trusts the file's structure; a damaged one never reaches it.
  if (!isSoundChmFile(path) || !chmlib()) return nullptr;
  chmFile* h = chmlib()->chm_open(QFile::encodeName(path).constData());
  if (!h) return nullptr;
  // The constructor is private, so std::make_unique cannot be used. From here on the object owns
  // the handle.
  std::unique_ptr<ChmFile> file(new ChmFile(h));
  file->readSystem();
  file->defaultTopic_ = file->findDefaultTopic();
  return file;
}

ChmFile::ChmFile(chmFile* handle) : handle_(handle) {}

// No null checks are needed: open creates the object only after both the library and the handle
// proved non-null.
ChmFile::~ChmFile() { chmlib()->chm_close(handle_); }

// For example, "sub\a.htm#x" loses "#x", turns its backslash and gains a slash: "/sub/a.htm". A
// bare "#x" stays empty, which contains and read reject. Names such as "/#SYSTEM" must not pass
// through here, since they would shrink to "/".
QString ChmFile::normalisedPath(const QString& topic) {
  QString path = topic.trimmed();
  const qsizetype cut = path.indexOf(QLatin1Char('#'));
  if (cut >= 0) path.truncate(cut);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!path.isEmpty() && !path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  return path;
}

bool ChmFile::contains(const QString& path) const {
  chmUnitInfo ui;
  return !path.isEmpty() && chmlib()->chm_resolve_object(handle_, path.toUtf8().constData(), &ui) ==
                                CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> ChmFile::read(const QString& path) const {
  if (path.isEmpty()) return std::nullopt;
  chmUnitInfo ui;
  if (chmlib()->chm_resolve_object(handle_, path.toUtf8().constData(), &ui) != CHM_RESOLVE_SUCCESS)
    return std::nullopt;
  // Tested before the allocation and the narrowing casts, so a huge recorded length reaches
  // neither.
  if (ui.length > LONGUINT64(kMaxObjectSize)) return std::nullopt;
  QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
  // An empty object gives an empty array, which callers can tell from a missing one.
  if (ui.length == 0) return data;
  const LONGINT64 got = chmlib()->chm_retrieve_object(
      handle_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0, LONGINT64(ui.length));
  // The buffer starts uninitialized, so a short read is dropped whole.
  if (got != LONGINT64(ui.length)) return std::nullopt;
  return data;
}

QStringList ChmFile::pages() const {
  QStringList list;
  chmlib()->chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectPage, &list);
  // The order matters beyond display: findDefaultTopic falls back to the first entry.
  std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return list;
}

// #SYSTEM: a version word, then records of a code word, a length word and
// that many bytes of data.
void ChmFile::readSystem() {
  const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
  if (!system) return;
  const QByteArray& s = *system;
  qsizetype at = 4;
  while (at + 4 <= s.size()) {
    const quint16 code = qFromLittleEndian<quint16>(s.constData() + at);
    const quint16 length = qFromLittleEndian<quint16>(s.constData() + at + 2);
    at += 4;
    // A record running past the end stops the scan, but values already read stay. With length 5 at
    // offset 4, data starts at 8 and the next record at 13. A repeated code overwrites the earlier
    // value.
    if (at + length > s.size()) break;
    const QByteArray data = s.mid(at, length);
    at += length;
    if (code == kSystemDefaultTopic)
      defaultTopic_ = normalisedPath(helpText(recordText(data)));
    else if (code == kSystemTitle)
      title_ = helpText(recordText(data)).trimmed();
  }
}

QString ChmFile::findDefaultTopic() const {
  if (contains(defaultTopic_)) return defaultTopic_;
  for (const char* name : {"/index.htm", "/index.html", "/default.htm", "/default.html"}) {
    const QString path = QString::fromLatin1(name);
    if (contains(path)) return path;
  }
  const QStringList all = pages();
  return all.isEmpty() ? QString() : all.first();
}

}  // namespace pf16::app
