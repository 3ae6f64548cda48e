#include "help_support.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "testenv.h"

namespace pf16::test {

TestRegistry::TestRegistry() { registry::setReaderForTesting(this); }

TestRegistry::~TestRegistry() { registry::setReaderForTesting(nullptr); }

void TestRegistry::addKey(const QByteArray& path) { keys_[path.toLower()]; }

void TestRegistry::setValue(const QByteArray& path, const QByteArray& name, quint32 type,
                            const QByteArray& data) {
  keys_[path.toLower()][name.toLower()] = Value{type, data};
}

long TestRegistry::openKey(registry::Key root, const QByteArray& path, quint32 access,
                           registry::Key* result) {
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
  const quint32 room = *dataLen;
  *dataLen = quint32(v.data.size());
  if (quint32(v.data.size()) > room) return registry::kMoreData;
  if (!v.data.isEmpty()) std::memcpy(data, v.data.constData(), size_t(v.data.size()));
  return registry::kSuccess;
}

long TestRegistry::closeKey(registry::Key key) {
  if (open_.remove(key) == 0) return registry::kInvalidHandle;
  ++closed;
  return registry::kSuccess;
}

UrlRecorder::UrlRecorder() {
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlRecorder::~UrlRecorder() {
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlRecorder::open(const QUrl& url) {
  if (onOpen) onOpen(url);
  opened << url;
}

QString copyHelpFile(const QString& folder) {
  const QString target = QDir(folder).filePath(QStringLiteral("tarvo.chm"));
  QFile::remove(target);
  if (!QFile::copy(QDir(binDir()).filePath(QStringLiteral("tarvo.chm")), target))
    qWarning("copyHelpFile: the build has no tarvo.chm");
  return target;
}

QString makeMarkerProgram(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  f.write("#!/bin/sh\necho started > \"$0.started\"\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                   QFile::ExeGroup);
  return path;
}

QString markerOf(const QString& program) { return program + QStringLiteral(".started"); }

}  // namespace pf16::test
