#pragma once
// The help viewer runs as a program of its own beside the executable
// (pf16-helpviewer), so that whatever a help file does ends or freezes only
// the viewer. One viewer runs at a time: started on the first request, handed
// each later one, ended with the program.
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QProcess;
class QTimer;

namespace pf16::app {

class HelpProcess : public QObject {
  Q_OBJECT
 public:
  static HelpProcess& instance();
  ~HelpProcess() override;

  // Opens the topic of the help file (its default page when the topic is
  // empty) in the viewer, starting the viewer when none runs, and returns at
  // once. The viewer reports a missing or damaged file itself.
  void show(const QString& file, const QString& topic = QString());
  // Ends the viewer, when one runs, and waits for it.
  void end();
  // The viewer's process id; 0 when none runs.
  qint64 processId() const;

  // Test hooks: where the viewer program is (empty: beside the executable);
  // a request sent to the viewer and its answer, waited for up to timeoutMs
  // (empty when none came).
  static void setProgramForTesting(const QString& path);
  QStringList ask(const QStringList& request, int timeoutMs);

 signals:
  // The viewer shows the page, or has shown its message about the file.
  void shown(const QString& page);
  void failed(const QString& message);

 private:
  explicit HelpProcess(QObject* parent);
  bool start();
  void send(const QStringList& request, std::function<void(const QStringList&)> onAnswer);
  void readAnswers();
  void tick();
  void ended();
  void reportUnreadable();

  QProcess* process_ = nullptr;
  QTimer* ticker_;
  QByteArray buffer_;
  // Handlers of the requests not answered yet, in the order sent.
  std::deque<std::function<void(const QStringList&)>> waiting_;
  bool ready_ = false;
  int silentTicks_ = 0;
  int showsWaiting_ = 0;
  QString file_;
};

}  // namespace pf16::app
