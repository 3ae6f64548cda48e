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

namespace pf16::app {
class MainWindow;
}

namespace pf16::test {

// The main window loaded and shown.
app::MainWindow* shownMainWindow();
// Runs a command of the main window as the user does: a menu item or a
// control by design name.
void runCommand(app::MainWindow* main, const QString& command);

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

// A copy of a help file of the build, damaged in one way, written to path:
// "chunk size zero" (directory header), "listing loop" (a listing chunk that
// links to itself; the file has no default topic, so its pages are listed),
// "window size one" (LZX control data), "reset block length zero" (LZX reset
// table), "control data section" (one bit of its section number flipped).
bool writeDamagedHelpFile(const QString& path, const QString& damage);

// The help viewer program as the user meets it: the pages it shows and the
// messages it reports, and the user's clicks and mouse wheel in it.
class HelpViewerProbe : public QObject {
  Q_OBJECT
 public:
  HelpViewerProbe();
  QStringList shown;     // pages, as the viewer answers each request
  QStringList messages;  // its messages about files it cannot open
  struct State {
    QString page;
    int scroll = -1;
    bool visible = false;
    QString title;
  };
  // Asked of the viewer; a page of "" and scroll -1 when no viewer answers.
  State state() const;
  qint64 processId() const;
  // Clicks the link whose text is given; turns the wheel by steps notches.
  void click(const QString& linkText) const;
  void wheel(int steps) const;
};

// Whether the process has ended (a zombie counts as ended).
bool processEnded(qint64 pid);

// A small program that writes "<its path>.started" when it runs; its path.
QString makeMarkerProgram(const QString& path);
QString markerOf(const QString& program);

}  // namespace pf16::test
