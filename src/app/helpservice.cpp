/*
 * Serves help requests inside the viewer process. A notifier wakes it when standard input has
 * bytes; they gather in a buffer, and each whole line is handled and answered in turn. Answers
 * carry no request number, so only their order pairs them with requests: a branch in handle that
 * answered twice or not at all would shift the later ones.
 */
#include "app/helpservice.h"

#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>
#include <cerrno>

#include "app/helpprotocol.h"
#include "app/helpviewer.h"

namespace pf16::app {

namespace proto = helpprotocol;

namespace {

class HelpService : public QObject {
 public:
  HelpService() : QObject(qApp), input_(STDIN_FILENO, QSocketNotifier::Read, this) {
    connect(&input_, &QSocketNotifier::activated, this, &HelpService::readInput);
    answer({proto::kReady});
  }

 private:
  void readInput() {
    char chunk[4096];
    // One read for each wake-up keeps this from blocking; bytes left over wake the notifier again.
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
      // An ended input stays readable, so the notifier would keep firing until the event loop
      // stops.
      input_.setEnabled(false);
      QCoreApplication::exit(0);
      return;
    }
    buffer_.append(chunk, qsizetype(n));
    for (const QByteArray& line : proto::takeLines(buffer_)) handle(proto::fields(line));
  }

  static void answer(const QStringList& fields) {
    const QByteArray out = proto::line(fields);
    // A write may take only part of the bytes; the loop goes on from where it stopped.
    for (qsizetype done = 0; done < out.size();) {
      const ssize_t n = ::write(STDOUT_FILENO, out.constData() + done, size_t(out.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += n;
    }
  }

  void handle(const QStringList& request) {
    const QString what = request.value(0);
    HelpViewer* v = Forms::peek<HelpViewer>();
    if (what == QLatin1String(proto::kShow)) {
      // A new request takes the place of a message still on screen.
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
      const QString message = HelpViewer::openTopic(request.value(1), request.value(2));
      if (message.isEmpty()) {
        // The viewer is looked up again because v was fetched before openTopic and is null when
        // this request created the form.
        answer({proto::kShown, Forms::peek<HelpViewer>()->currentPage()});
      } else {
        answer({proto::kFailed, message});
        // The message is shown from the event loop, after the answer has gone out, so the program
        // need not wait for the user to close it.
        QTimer::singleShot(0, qApp, [message] { HelpViewer::report(message); });
      }
    } else if (what == QLatin1String(proto::kPing)) {
      answer({proto::kPong});
    } else if (what == QLatin1String(proto::kState)) {
      answer({proto::kState, v ? v->currentPage() : QString(),
              QString::number(v ? v->browser()->verticalScrollBar()->value() : 0),
              QString::number(v && v->isVisible()), v ? v->windowTitle() : QString()});
    } else if (what == QLatin1String(proto::kClick)) {
      if (v) clickLink(v->browser(), request.value(1));
      answer({proto::kDone});
    } else if (what == QLatin1String(proto::kWheel)) {
      if (v) turnWheel(v->browser(), request.value(1).toInt());
      answer({proto::kDone});
    } else {
      answer({proto::kFailed});
    }
  }

  // A click of the left button on the link whose text is given.
  static void clickLink(HelpBrowser* b, const QString& text) {
    QTextCursor c = b->document()->find(text);
    if (c.isNull()) return;
    // One character into the match puts the point inside the link rather than on its edge: a match
    // starting at 10 is clicked at position 11.
    c.setPosition(c.selectionStart() + 1);
    const QPointF at = b->cursorRect(c).center();
    const QPointF global = b->viewport()->mapToGlobal(at);
    // The browser follows a link on the release, and only after a press on it, so both events are
    // needed. The release reports no button as still held.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, at, global, Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
      QCoreApplication::sendEvent(b->viewport(), &e);
    }
  }

  // The mouse wheel turned towards the user by steps notches over the page.
  static void turnWheel(HelpBrowser* b, int steps) {
    const QPointF at = b->viewport()->rect().center();
    // A notch is 120 units, and negative values scroll down: 3 steps give -360.
    QWheelEvent e(at, b->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(b->viewport(), &e);
  }

  QSocketNotifier input_;
  QByteArray buffer_;
};

}  // namespace

// qApp is the parent and deletes the object, so the application must exist before this call.
void serveHelpRequests() { new HelpService; }

}  // namespace pf16::app
