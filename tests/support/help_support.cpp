/*
 * Stands in for the surroundings of the help feature in tests: registry, URL opening, help files
 * and the viewer process. TestRegistry and UrlRecorder hook themselves in when built and unhook
 * when destroyed, recording what the program asks of them. The chm helpers locate fields inside a
 * real help file so that writeDamagedHelpFile can spoil one of them, and HelpViewerProbe talks to
 * the viewer through the shared HelpProcess instance.
 */
#include "help_support.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <csignal>
#include <cstring>

#include "app/helpprocess.h"
#include "app/helpprotocol.h"
#include "app/mainwindow.h"

#include "testenv.h"

namespace pf16::test {

app::MainWindow* shownMainWindow() {
  auto* main = Forms::get<app::MainWindow>();
  Forms::showModeless(main);
  settle();
  return main;
}

// The command is first looked up as the object name of a QAction; only when there is none is it
// clicked as a control.
void runCommand(app::MainWindow* main, const QString& command) {
  if (auto* item = main->findChild<QAction*>(command))
    item->trigger();
  else
    click(main, command);
  settle();
}

TestRegistry::TestRegistry() { registry::setReaderForTesting(this); }

// Passes null and not an earlier reader, so nested instances don't restore one another.
TestRegistry::~TestRegistry() { registry::setReaderForTesting(nullptr); }

// The lookup itself creates the key with no values; a key already there keeps its values. Paths
// and names are stored in lower case, which makes lookups ignore case.
void TestRegistry::addKey(const QByteArray& path) { keys_[path.toLower()]; }

void TestRegistry::setValue(const QByteArray& path, const QByteArray& name, quint32 type,
                            const QByteArray& data) {
  keys_[path.toLower()][name.toLower()] = Value{type, data};
}

long TestRegistry::openKey(registry::Key root, const QByteArray& path, quint32 access,
                           registry::Key* result) {
  // Logged before the checks, so failed attempts are recorded too, with the path's case as given.
  asked << path;
  lastAccess = access;
  if (root != registry::kLocalMachine) return registry::kInvalidHandle;
  if (!keys_.contains(path.toLower())) return registry::kFileNotFound;
  *result = next_++;
  open_.insert(*result, path.toLower());
  ++opened;
  return registry::kSuccess;
}

long TestRegistry::queryValue(registry::Key key, const QByteArray& name, quint32* type,
                              unsigned char* data, quint32* dataLen) {
  if (!open_.contains(key)) return registry::kInvalidHandle;
  const auto& values = keys_[open_.value(key)];
  if (!values.contains(name.toLower())) return registry::kFileNotFound;
  const Value& v = values[name.toLower()];
  *type = v.type;
  // The caller's room must be read before dataLen is overwritten with the real size. With room for
  // 4 bytes and a value of 10, the caller gets kMoreData, dataLen 10 and no data.
  const quint32 room = *dataLen;
  *dataLen = quint32(v.data.size());
  if (quint32(v.data.size()) > room) return registry::kMoreData;
  if (!v.data.isEmpty()) std::memcpy(data, v.data.constData(), size_t(v.data.size()));
  return registry::kSuccess;
}

long TestRegistry::closeKey(registry::Key key) {
  // Closing an unknown or already closed handle isn't counted, so opened equals closed only when
  // no handle is left open.
  if (open_.remove(key) == 0) return registry::kInvalidHandle;
  ++closed;
  return registry::kSuccess;
}

UrlRecorder::UrlRecorder() {
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

// Qt keeps a plain pointer to the handler object, so it must be unregistered before the object
// goes.
UrlRecorder::~UrlRecorder() {
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlRecorder::open(const QUrl& url) {
  // The callback runs before the URL is appended, so opened doesn't hold it yet at that point.
  if (onOpen) onOpen(url);
  opened << url;
}

QString copyHelpFile(const QString& folder) {
  const QString target = QDir(folder).filePath(QStringLiteral("tarvo.chm"));
  // QFile::copy refuses to overwrite, so an earlier copy has to go first.
  QFile::remove(target);
  if (!QFile::copy(QDir(binDir()).filePath(QStringLiteral("tarvo.chm")), target))
    qWarning("copyHelpFile: the build has no tarvo.chm");
  return target;
}

namespace {

// The object of the help file's first listing chunk with that name: where
// its section number lies in the file, and where its data starts.
struct ChmObject {
  qint64 sectionAt = -1;
  qint64 dataAt = -1;
};

// Reads a number stored seven bits per byte, highest first, where a set top bit means another byte
// follows. The bytes 0x81 0x02 give (1 << 7) | 2 = 130. Moves at past the number, and stops at the
// end of the buffer.
quint64 chmNumber(const QByteArray& b, qint64& at) {
  quint64 v = 0;
  while (at < b.size()) {
    const auto c = quint8(b[at++]);
    v = (v << 7) | (c & 0x7f);
    if (!(c & 0x80)) break;
  }
  return v;
}

qint64 chmDirectory(const QByteArray& b) {
  return qint64(qFromLittleEndian<quint64>(b.constData() + 0x48));
}

ChmObject chmObject(const QByteArray& b, const QByteArray& name) {
  const qint64 chunk = chmDirectory(b) + 0x54;
  const quint32 chunkSize = qFromLittleEndian<quint32>(b.constData() + chmDirectory(b) + 0x10);
  // The chunk's tail, whose length is stored at chunk + 4, holds no entries: a chunk of 4096 bytes
  // with a tail of 1000 ends its entries at 3096.
  const qint64 end = chunk + chunkSize - qFromLittleEndian<quint32>(b.constData() + chunk + 4);
  const qint64 data = qint64(qFromLittleEndian<quint64>(b.constData() + 0x58));
  // An entry is a name length, the name, a section number, an offset and a length. All must be
  // read, even those not used, to reach the next entry.
  for (qint64 at = chunk + 0x14; at < end;) {
    const qint64 length = qint64(chmNumber(b, at));
    const QByteArray entry = b.mid(at, length);
    at += length;
    ChmObject o;
    o.sectionAt = at;
    chmNumber(b, at);
    // The offset is counted from the start of the file's content, so the sum is a file position
    // only for objects stored uncompressed.
    o.dataAt = data + qint64(chmNumber(b, at));
    chmNumber(b, at);
    if (entry == name) return o;
  }
  return {};
}

}  // namespace

// Changes a single aspect of a good help file, chosen by the damage text. An unknown text returns
// false before path is opened, so a file already there stays untouched.
bool writeDamagedHelpFile(const QString& path, const QString& damage) {
  const bool listing = damage == QLatin1String("listing loop");
  QFile source(listing ? binDir() + QStringLiteral("/../testdata/nodefault.chm")
                       : binDir() + QStringLiteral("/tarvo.chm"));
  if (!source.open(QIODevice::ReadOnly)) return false;
  QByteArray b = source.readAll();
  const qint64 dir = chmDirectory(b);
  const ChmObject control = chmObject(b, "::DataSpace/Storage/MSCompressed/ControlData");
  const ChmObject reset = chmObject(
      b,
      "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
      "InstanceData/ResetTable");
  // A position of -1 means the name wasn't found in the first listing chunk.
  if (control.dataAt < 0 || reset.dataAt < 0) return false;
  if (damage == QLatin1String("chunk size zero")) {
    qToLittleEndian<quint32>(0, b.data() + dir + 0x10);
  } else if (listing) {
    qToLittleEndian<qint32>(0, b.data() + dir + 0x54 + 0x10);  // the next chunk: itself
  } else if (damage == QLatin1String("window size one")) {
    qToLittleEndian<quint32>(1, b.data() + control.dataAt + 8);  // version 1: in bytes
    qToLittleEndian<quint32>(1, b.data() + control.dataAt + 16);
  } else if (damage == QLatin1String("reset block length zero")) {
    qToLittleEndian<quint64>(0, b.data() + reset.dataAt + 32);
  } else if (damage == QLatin1String("control data section")) {
    // Flipping one bit turns section 0 into 2 while the number still takes one byte, so nothing
    // after it shifts.
    b[control.sectionAt] = char(b[control.sectionAt] ^ 0x02);
  } else {
    return false;
  }
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

HelpViewerProbe::HelpViewerProbe() {
  auto& help = app::HelpProcess::instance();
  connect(&help, &app::HelpProcess::shown, this, [this](const QString& p) { shown << p; });
  connect(&help, &app::HelpProcess::failed, this, [this](const QString& m) { messages << m; });
}

HelpViewerProbe::State HelpViewerProbe::state() const {
  const QStringList a = app::HelpProcess::instance().ask(
      {QString::fromLatin1(app::helpprotocol::kState)}, 20000);
  // A short reply yields -1, which sets it apart from the 0 that toInt() gives for text that isn't
  // a number.
  if (a.size() < 5) return {QString(), -1, false, QString()};
  return {a[1], a[2].toInt(), a[3] == QLatin1String("1"), a[4]};
}

qint64 HelpViewerProbe::processId() const { return app::HelpProcess::instance().processId(); }

void HelpViewerProbe::click(const QString& linkText) const {
  app::HelpProcess::instance().ask({QString::fromLatin1(app::helpprotocol::kClick), linkText},
                                   20000);
}

void HelpViewerProbe::wheel(int steps) const {
  app::HelpProcess::instance().ask(
      {QString::fromLatin1(app::helpprotocol::kWheel), QString::number(steps)}, 20000);
}

bool processEnded(qint64 pid) {
  if (pid <= 0) return true;
  // Signal 0 delivers nothing and only tests whether the process can be signalled.
  if (::kill(pid_t(pid), 0) != 0) return true;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray s = stat.readAll();
  // The program name stands in parentheses and may itself contain ")", so the last one counts. In
  // "42 (a) b) Z 1" the state letter is two places after it. Z is a zombie: it has ended but still
  // answers kill until its parent collects it.
  const qsizetype close = s.lastIndexOf(')');
  return close >= 0 && s.mid(close + 2, 1) == "Z";
}

QString makeMarkerProgram(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  // $0 is the path the script was started by, so the marker lands beside it under the name
  // markerOf builds.
  f.write("#!/bin/sh\necho started > \"$0.started\"\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                   QFile::ExeGroup);
  return path;
}

QString markerOf(const QString& program) { return program + QStringLiteral(".started"); }

}  // namespace pf16::test
