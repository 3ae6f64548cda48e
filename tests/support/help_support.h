#pragma once
// Test support of help, links and the About box: a registry held in memory,
// a recorder of the addresses handed to the desktop services, and the
// program's help file in a test's program folder.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "common/registry.h"

namespace pf16::test {

// A registry in memory: keys by path (case does not matter), each with its
// values. It takes the place of the system's registry for its lifetime.
class TestRegistry : public registry::Reader {
 public:
  TestRegistry();
  ~TestRegistry() override;

  void addKey(const QByteArray& path);
  void setValue(const QByteArray& path, const QByteArray& name, quint32 type,
                const QByteArray& data);

  // The key paths that were asked for, in order; opened and closed keys.
  QList<QByteArray> asked;
  int opened = 0;
  int closed = 0;
  quint32 lastAccess = 0;

  long openKey(registry::Key root, const QByteArray& path, quint32 access,
               registry::Key* result) override;
  long queryValue(registry::Key key, const QByteArray& name, quint32* type, unsigned char* data,
                  quint32* dataLen) override;
  long closeKey(registry::Key key) override;

 private:
  struct Value {
    quint32 type;
    QByteArray data;
  };
  QMap<QByteArray, QMap<QByteArray, Value>> keys_;  // lower-case paths and names
  QMap<registry::Key, QByteArray> open_;
  registry::Key next_ = 0x100;
};

// Answers the desktop services for http, https and mailto addresses: records
// each address instead of starting a browser or mail program.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder();
  ~UrlRecorder() override;
  QList<QUrl> opened;
  // Runs as an address is handed over, before it is recorded.
  std::function<void(const QUrl&)> onOpen;

 public slots:
  void open(const QUrl& url);
};

// Copies the program's help file of the build into the folder; its path.
QString copyHelpFile(const QString& folder);

// A small program that writes "<its path>.started" when it runs; its path.
QString makeMarkerProgram(const QString& path);
QString markerOf(const QString& program);

}  // namespace pf16::test
