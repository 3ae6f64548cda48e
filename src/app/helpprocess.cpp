#include "app/helpprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <utility>

#include "app/helpprotocol.h"
#include "common/form.h"
#include "common/msgbox.h"

namespace pf16::app {

namespace proto = helpprotocol;

namespace {

// The viewer answers each request; when it has none to answer it is asked
// at every tick. Ticks without an answer after which it counts as frozen:
// while it starts, and once it has started.
constexpr int kTickMs = 1000;
constexpr int kStartTicks = 30;
constexpr int kAnswerTicks = 5;
// A viewer asked to end is killed when it has not ended after this time.
constexpr int kEndWaitMs = 3000;

QString& programOverride() {
  static QString p;
  return p;
}

QString viewerProgram() {
  if (!programOverride().isEmpty()) return programOverride();
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pf16-helpviewer"));
}

QPointer<HelpProcess>& current() {
  static QPointer<HelpProcess> p;
  return p;
}

}  // namespace

HelpProcess& HelpProcess::instance() {
  if (!current()) current() = new HelpProcess(qApp);
  return *current();
}

HelpProcess::HelpProcess(QObject* parent) : QObject(parent), ticker_(new QTimer(this)) {
  ticker_->setInterval(kTickMs);
  connect(ticker_, &QTimer::timeout, this, &HelpProcess::tick);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &HelpProcess::end);
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Forms::atProgramEnd([] {
      if (current()) current()->end();
    });
  }
}

HelpProcess::~HelpProcess() { end(); }

void HelpProcess::setProgramForTesting(const QString& path) { programOverride() = path; }

qint64 HelpProcess::processId() const { return process_ ? process_->processId() : 0; }

void HelpProcess::show(const QString& file, const QString& topic) {
  file_ = file;
  if (!start()) {
    reportUnreadable();
    return;
  }
  ++showsWaiting_;
  send({QString::fromLatin1(proto::kShow), file, topic}, [this](const QStringList& answer) {
    --showsWaiting_;
    if (answer.value(0) == QLatin1String(proto::kShown))
      emit shown(answer.value(1));
    else
      emit failed(answer.value(1));
  });
}

bool HelpProcess::start() {
  if (process_) return true;
  auto* p = new QProcess(this);
  p->setProgram(viewerProgram());
  p->setStandardErrorFile(QProcess::nullDevice());
  connect(p, &QProcess::readyReadStandardOutput, this, &HelpProcess::readAnswers);
  p->start(QIODevice::ReadWrite);
  if (!p->waitForStarted()) {
    delete p;
    return false;
  }
  connect(p, &QProcess::finished, this, &HelpProcess::ended);
  process_ = p;
  ready_ = false;
  silentTicks_ = 0;
  ticker_->start();
  return true;
}

void HelpProcess::send(const QStringList& request,
                       std::function<void(const QStringList&)> onAnswer) {
  waiting_.push_back(std::move(onAnswer));
  process_->write(proto::line(request));
}

void HelpProcess::readAnswers() {
  if (!process_) return;
  buffer_ += process_->readAllStandardOutput();
  for (const QByteArray& line : proto::takeLines(buffer_)) {
    silentTicks_ = 0;
    const QStringList answer = proto::fields(line);
    if (answer.value(0) == QLatin1String(proto::kReady)) {
      ready_ = true;
      continue;
    }
    if (waiting_.empty()) continue;
    auto handler = std::move(waiting_.front());
    waiting_.pop_front();
    if (handler) handler(answer);
    if (!process_) return;
  }
}

void HelpProcess::tick() {
  if (!process_) return;
  if (waiting_.empty()) {
    send({QString::fromLatin1(proto::kPing)}, nullptr);
    silentTicks_ = 0;
    return;
  }
  if (++silentTicks_ < (ready_ ? kAnswerTicks : kStartTicks)) return;
  // The viewer has stopped answering: it is stuck in the help file.
  QProcess* p = std::exchange(process_, nullptr);
  p->disconnect(this);
  p->kill();
  p->waitForFinished();
  p->deleteLater();
  ended();
  reportUnreadable();
}

// The viewer has ended: the next request starts a new one. One that ends
// while it opens a file could not read it.
void HelpProcess::ended() {
  const bool opening = showsWaiting_ > 0;
  if (QProcess* p = std::exchange(process_, nullptr)) {
    p->disconnect(this);
    p->deleteLater();
    if (opening) reportUnreadable();
  }
  ticker_->stop();
  waiting_.clear();
  buffer_.clear();
  showsWaiting_ = 0;
}

void HelpProcess::end() {
  QProcess* p = std::exchange(process_, nullptr);
  ended();
  if (!p) return;
  // Its input ends, and so does the viewer.
  p->closeWriteChannel();
  if (!p->waitForFinished(kEndWaitMs)) {
    p->kill();
    p->waitForFinished();
  }
  delete p;
}

void HelpProcess::reportUnreadable() {
  const QString text =
      QStringLiteral("无法读取帮助文件：\n%1").arg(QDir::toNativeSeparators(file_));
  QTimer::singleShot(0, this, [text] {
    msgbox::show(text, msgbox::Icon::Warning, msgbox::Buttons::Ok, QStringLiteral("帮助"));
  });
}

QStringList HelpProcess::ask(const QStringList& request, int timeoutMs) {
  if (!process_) return {};
  struct Wait {
    QEventLoop loop;
    QStringList answer;
    bool done = false;
  };
  auto wait = std::make_shared<Wait>();
  send(request, [wait](const QStringList& answer) {
    wait->answer = answer;
    wait->done = true;
    wait->loop.quit();
  });
  QTimer::singleShot(timeoutMs, &wait->loop, &QEventLoop::quit);
  if (!wait->done) wait->loop.exec();
  return wait->answer;
}

}  // namespace pf16::app
