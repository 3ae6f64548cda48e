// The video player window: design, menus and shortcuts, the volume and
// display-size commands, the open dialog and the address box, the note file,
// the lifecycle, and real playback of short AVI, ASF and MPEG files through
// Qt Multimedia's FFmpeg backend into a private sound server.
#include <QAction>
#include <QAudioOutput>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSlider>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <atomic>
#include <cmath>

#include "app/mainwindow.h"
#include "common/units.h"
#include "media/mci.h"
#include "media/mediaplayer.h"
#include "media/notewindow.h"
#include "media/videowindow.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;
using media::VideoWindow;
using media::MediaPlayer;
using media::NoteWindow;
using test::FileAnswer;
using test::InputAnswer;

namespace {

QAction* action(VideoWindow* w, const QString& name) { return w->findChild<QAction*>(name); }

// Records what QDesktopServices is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

// PATH for one test: a folder holding only the given xdg-open script, or
// nothing, so no desktop opener is found.
class OpenerOnPath {
 public:
  explicit OpenerOnPath(const QByteArray& script = {}) : old_(qgetenv("PATH")) {
    if (!script.isEmpty()) {
      const QString opener = dir_.filePath("xdg-open");
      test::writeFile(opener, "#!/bin/sh\n" + script + "\n");
      QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(dir_.path()));
  }
  ~OpenerOnPath() { qputenv("PATH", old_); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QByteArray old_;
};

// "打开" with the file chosen; true once it plays.
bool openAndPlay(VideoWindow* w, const QString& file) {
  {
    FileAnswer answer(file);
    action(w, "MnuIteamopen")->trigger();
  }
  return QTest::qWaitFor([w] {
    return w->mediaPlayer()->player()->playbackState() == QMediaPlayer::PlayingState;
  });
}

// The times of the pictures the player's sink gets (microseconds), from the
// backend's threads.
class PictureTimes {
 public:
  explicit PictureTimes(MediaPlayer* p) {
    QObject::connect(
        p->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, &context_,
        [this](const QVideoFrame& frame) {
          if (!frame.isValid()) return;
          qint64 none = -1;
          first_.compare_exchange_strong(none, frame.startTime());
          last_ = frame.startTime();
          ++count_;
        },
        Qt::DirectConnection);
  }
  void reset() {
    first_ = -1;
    last_ = -1;
    count_ = 0;
  }
  int count() const { return count_; }
  // From the first picture to the last, in milliseconds; -1 before any.
  qint64 span() const { return first_ < 0 ? -1 : (last_ - first_) / 1000; }

 private:
  QObject context_;
  std::atomic<qint64> first_{-1}, last_{-1};
  std::atomic<int> count_{0};
};

// The times of the status bar: "mm:ss / mm:ss", or "mm:ss" alone; -1 where
// none is shown.
std::pair<qint64, qint64> shownTimes(const QString& status) {
  static const QRegularExpression re(R"((\d\d):(\d\d)(?: / (\d\d):(\d\d))?$)");
  const QRegularExpressionMatch m = re.match(status);
  if (!m.hasMatch()) return {-1, -1};
  const qint64 shown = (m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 1000;
  const qint64 length =
      m.captured(3).isEmpty() ? -1 : (m.captured(3).toInt() * 60 + m.captured(4).toInt()) * 1000;
  return {shown, length};
}

bool mapsContain(const char* library) {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

}  // namespace

class TestVideoPlayer : public QObject {
  Q_OBJECT
  std::unique_ptr<test::SoundServer> server_;
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

  VideoWindow* shownWindow() {
    VideoWindow* w = Forms::get<VideoWindow>();
    Forms::showModeless(w);
    return w;
  }

 private slots:
  void initTestCase() {
    server_ = std::make_unique<test::SoundServer>();
    QVERIFY2(server_->running(), qPrintable(server_->error()));
    QString error;
    for (const char* name : {"clip.avi", "clip.asf", "clip.mpeg"})
      QVERIFY2(test::makeVideo(path(name), 1.0, &error), qPrintable(error));
    QVERIFY2(test::makeVideo(path("long.avi"), 20.0, &error), qPrintable(error));
    QVERIFY2(test::makeVideo(path("tail.avi"), 4.0, &error, 1.0), qPrintable(error));
    for (const char* name : {"clip.mkv", "clip.webm", "clip.mp4"})
      QVERIFY2(test::makeVideo(path(name), 1.5, &error), qPrintable(error));
    for (const char* name : {"long.mpeg", "long.asf"})
      QVERIFY2(test::makeVideo(path(name), 8.3, &error), qPrintable(error));
    // Files the backend would crash on: video streams without a frame rate.
    QVERIFY2(test::makeVideo(path("whole.asf"), 2.0, &error), qPrintable(error));
    QFile whole(path("whole.asf"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QVERIFY(test::writeFile(path("cut.asf"), whole.read(10 * 1024)));
    QVERIFY2(test::makeVideo(path("raw.m4v"), 1.0, &error), qPrintable(error));
    QVERIFY2(test::makeMp3WithCover(path("cover.mp3"), 1.0, &error), qPrintable(error));
    // Files no player can open.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QVERIFY(test::writeFile(path("noise.avi"), noise));
    QVERIFY(test::writeFile(path("empty.mp4"), QByteArray()));
    QFile mp4(path("clip.mp4"));
    QVERIFY(mp4.open(QIODevice::ReadOnly));
    QVERIFY(test::writeFile(path("half.mp4"), mp4.read(mp4.size() / 2)));
  }
  void cleanupTestCase() { server_.reset(); }

  void windowDesign() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    QCOMPARE(w->windowTitle(), QString("Pennarot"));
    QCOMPARE(w->backColor(), QColor(0xE0, 0xE0, 0xE0));
    const int bar = w->menuBar()->sizeHint().height();
    QCOMPARE(w->size(), QSize(px(6930), px(5880) + bar));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    // The inner area below the menu bar begins at its place on the screen,
    // whatever the frame around it.
    QCOMPARE(w->mapToGlobal(QPoint(0, bar)), QPoint(px(2790), px(1305)));
    auto* player = w->control<MediaPlayer>("MediaPlayer");
    QCOMPARE(player->geometry(), QRect(40, 16, px(5730), px(5535)));
    QCOMPARE(player->mapTo(w, QPoint(0, 0)), QPoint(40, 16 + bar));
    auto* line = w->control<QWidget>("Line1");
    QCOMPARE(line->geometry(), QRect(8, 304, 448, 1));
    QVERIFY(line->geometry().left() < player->geometry().left());
    QVERIFY(line->geometry().right() > player->geometry().right());
    QCOMPARE(player->contextMenuPolicy(), Qt::PreventContextMenu);
  }

  void menus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    auto row = [](const char* name, const char* menu, const char* caption, QKeySequence key = {},
                  bool enabled = true, bool visible = true) {
      QTest::newRow(name) << QString(name) << QString(menu) << QString::fromUtf8(caption) << key
                          << enabled << visible;
    };
    row("Mnufile", "", "文件");
    row("MnuIteamopen", "Mnufile", "打开", QKeySequence("Ctrl+O"));
    row("MnuIteamhttp", "Mnufile", "位置");
    row("MnuIteamclose", "Mnufile", "关闭");
    row("Mnusetup", "", "设置");
    row("MnuIteamvideo", "Mnusetup", "画面大小");
    row("MnuIteamxiao", "MnuIteamvideo", "缩小");
    row("mnuiteammo", "MnuIteamvideo", "默认", QKeySequence("Ctrl+M"));
    row("MnuIteamda", "MnuIteamvideo", "放大");
    row("MnuIteamaudio", "Mnusetup", "声音大小");
    row("MnuIteamup", "MnuIteamaudio", "增大", QKeySequence("Ctrl+I"));
    row("MnuIteamdown", "MnuIteamaudio", "减小", QKeySequence("Ctrl+D"));
    row("MnuIteamprogmes", "", "选台");
    const char* channels[][2] = {
        {"mnuiteamcctv1", "中央台一套"},     {"mnuiteamcctv2", "中央台二套"},
        {"mnuiteam4", "中央台四套"},         {"mnuiteam5", "中央台五套"},
        {"mnuiteam6", "中央台六套"},         {"mnuiteam9", "中央台九套"},
        {"mnuiteamjiangxi", "江西台"},       {"mnuiteamjiangsu", "江苏台"},
        {"mnuiteamshandong", "山东台"},      {"mnuiteamshanxi", "陕西台"},
        {"mnuiteamzhejiang3", "浙江三套"},   {"mnuiteamchongqing", "重庆台"},
        {"mnuiteamjiangsushengshi", "江苏城市台"}, {"MnuIteambeijing", "北京台"},
        {"mnuiteamhebei", "河北台"},         {"mnuiteammingzhu", "东方明珠台"},
        {"mnuiteamjiangxidianbo", "江西点播"}, {"mnuiteamnanjingyingshi", "南京影视台"},
        {"mnuiteamnanjingxinwen", "南京新闻台"}, {"mnuiteammovie", "网络电影台"}};
    for (const auto& c : channels) row(c[0], "MnuIteamprogmes", c[1], {}, false);
    row("MnuIteamhelp", "", "说明");
    row("examp", "MnuIteamhelp", "说明");
    row("MnuIteamabout", "", "关于(&Y)", {}, false, false);
  }
  void menus() {
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    QAction* a = action(w, name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), shortcut);
    QCOMPARE(a->isEnabled(), enabled);
    QCOMPARE(a->isVisible(), visible);
    QWidget* owner = menu.isEmpty() ? static_cast<QWidget*>(w->menuBar())
                                    : w->findChild<QMenu*>(menu);
    QVERIFY(owner && owner->actions().contains(a));
  }

  void menuOrder() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    QStringList bar, channels;
    for (QAction* a : w->menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, (QStringList{"文件", "设置", "选台", "说明", "关于(&Y)"}));
    for (QAction* a : w->findChild<QMenu*>("MnuIteamprogmes")->actions()) channels << a->text();
    QCOMPARE(channels.size(), 20);
    QCOMPARE(channels.first(), QString("中央台一套"));
    QCOMPARE(channels.last(), QString("网络电影台"));
  }

  void freshWindow() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    QVERIFY(p->FileName().isEmpty());
    QCOMPARE(p->DisplaySize(), 4);
    QCOMPARE(p->Volume(), -600);
    QCOMPARE(p->player()->source(), QUrl());
    QCOMPARE(p->player()->playbackState(), QMediaPlayer::StoppedState);
    QVERIFY(p->player()->audioOutput());
    QVERIFY(!p->player()->audioOutput()->isMuted());
    QCOMPARE(p->player()->loops(), 1);
    QCOMPARE(p->player()->playbackRate(), 1.0);
  }

  void volumeSteps_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("steps");  // + up, - down
    QTest::addColumn<QList<int>>("volumes");
    QTest::newRow("up to 0 and no further") << -600 << "++++" << QList<int>{-400, -200, 0, 0};
    QTest::newRow("-100: +100 not taken") << -100 << "+" << QList<int>{-100};
    QTest::newRow("down to -2700, then not to -3000")
        << -600 << "--------" << QList<int>{-900, -1200, -1500, -1800, -2100, -2400, -2700, -2700};
    QTest::newRow("-2500 to exactly -2800") << -2500 << "-" << QList<int>{-2800};
    QTest::newRow("-2800 stays") << -2800 << "-" << QList<int>{-2800};
    QTest::newRow("-2600 stays") << -2600 << "-" << QList<int>{-2600};
    QTest::newRow("up once, down eight times")
        << -600 << "+--------"
        << QList<int>{-400, -700, -1000, -1300, -1600, -1900, -2200, -2500, -2800};
  }
  void volumeSteps() {
    QFETCH(int, start);
    QFETCH(QString, steps);
    QFETCH(QList<int>, volumes);
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    p->setVolume(start);
    QList<int> seen;
    for (QChar c : steps) {
      action(w, c == '+' ? "MnuIteamup" : "MnuIteamdown")->trigger();
      seen << p->Volume();
    }
    QCOMPARE(seen, volumes);
    QCOMPARE(p->player()->audioOutput()->volume(),
             float(std::pow(10.0, volumes.last() / 2000.0)));
  }

  void gain_data() {
    QTest::addColumn<int>("volume");
    QTest::addColumn<double>("gain");
    QTest::newRow("full") << 0 << 1.0;
    QTest::newRow("-600: -6 dB") << -600 << 0.501187;
    QTest::newRow("-2000: a tenth") << -2000 << 0.1;
    QTest::newRow("-2800") << -2800 << 0.039811;
  }
  void gain() {
    QFETCH(int, volume);
    QFETCH(double, gain);
    QVERIFY(std::abs(MediaPlayer::gainOf(volume) - gain) < 1e-6);
  }

  // Ctrl+O, Ctrl+M, Ctrl+I and Ctrl+D act while the window is active.
  void shortcuts() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    MediaPlayer* p = w->mediaPlayer();
    QTest::keyClick(w, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(p->Volume(), -400);
    QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(p->Volume(), -700);
    p->setDisplaySize(1);
    QTest::keyClick(w, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(p->DisplaySize(), 4);
    FileAnswer cancel(std::nullopt);
    QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(cancel.requests.size(), 1);
  }

  // 缩小 gives half the video's own size, centred; 放大 full screen, left
  // by Esc; 默认 the fitted picture of a fresh window.
  void displaySizes() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    QVideoWidget* video = p->videoWidget();
    const QRect fitted = video->geometry();
    QCOMPARE(fitted, p->pictureArea());
    QVERIFY(openAndPlay(w, path("long.avi")));
    QTRY_VERIFY(video->videoSink()->videoSize().isValid());

    action(w, "MnuIteamxiao")->trigger();
    QCOMPARE(p->DisplaySize(), 1);
    QCOMPARE(video->size(), QSize(80, 60));
    QCOMPARE(video->geometry().center(), p->pictureArea().center());

    action(w, "MnuIteamda")->trigger();
    QCOMPARE(p->DisplaySize(), 3);
    QTRY_VERIFY(video->isFullScreen());
    QTest::keyClick(video, Qt::Key_Escape);
    QTRY_VERIFY(!video->isFullScreen());
    QCOMPARE(p->DisplaySize(), 1);
    QTRY_COMPARE(video->size(), QSize(80, 60));

    action(w, "MnuIteamda")->trigger();
    QTRY_VERIFY(video->isFullScreen());
    action(w, "mnuiteammo")->trigger();
    QCOMPARE(p->DisplaySize(), 4);
    QTRY_VERIFY(!video->isFullScreen());
    QTRY_COMPARE(video->geometry(), fitted);
    action(w, "mnuiteammo")->trigger();  // the size in force again: nothing changes
    QCOMPARE(video->geometry(), fitted);
  }

  // 打开 offers the two entries; the first does not list .MPG files.
  void openDialogFilters() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    FileAnswer cancel(std::nullopt);
    action(w, "MnuIteamopen")->trigger();
    QCOMPARE(cancel.requests.size(), 1);
    const dialogs::FileRequest r = cancel.requests.first();
    QCOMPARE(r.filters, (QStringList{"视频文件(*.AVI,*.ASF,*.MPEG)", "所有文件(*.*)"}));
    QCOMPARE(r.selectedFilter, 0);
    QVERIFY(r.title.isEmpty());
    QVERIFY(r.directory.isEmpty());
    for (const char* listed : {"a.AVI", "b.asf", "c.MPEG", "d.mpeg"})
      QVERIFY2(dialogs::filterLists(r, 0, listed), listed);
    for (const char* hidden : {"e.MPG", "f.mpg", "g.mp4", "AVI"})
      QVERIFY2(!dialogs::filterLists(r, 0, hidden), hidden);
    for (const char* any : {"e.MPG", "README", "a.AVI"})
      QVERIFY2(dialogs::filterLists(r, 1, any), any);
  }

  // Cancelled dialogs and empty addresses leave the current video playing.
  void cancelsKeepTheVideo() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    QVERIFY(openAndPlay(w, path("long.avi")));
    const QUrl source = p->player()->source();
    QCOMPARE(source, QUrl::fromLocalFile(path("long.avi")));
    {
      FileAnswer cancel(std::nullopt);
      action(w, "MnuIteamopen")->trigger();
    }
    {
      // Nothing typed, or the box cancelled: both give an empty text.
      InputAnswer answer{QString()};
      action(w, "MnuIteamhttp")->trigger();
      QCOMPARE(answer.requests.size(), 1);
      QCOMPARE(answer.requests.first().prompt, QString("输入文件地址"));
      QCOMPARE(answer.requests.first().title, QString("地址框"));
      QVERIFY(answer.requests.first().initial.isEmpty());
    }
    QCOMPARE(p->player()->source(), source);
    QCOMPARE(p->FileName(), path("long.avi"));
    QCOMPARE(p->player()->playbackState(), QMediaPlayer::PlayingState);
  }

  // A typed address is taken exactly as typed and played.
  void addressPlays() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    const QString typed = QUrl::fromLocalFile(path("clip.mpeg")).toString();
    InputAnswer answer(typed);
    action(w, "MnuIteamhttp")->trigger();
    QCOMPARE(p->FileName(), typed);
    QTRY_COMPARE_WITH_TIMEOUT(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    QCOMPARE(p->player()->error(), QMediaPlayer::NoError);
  }

  // Short files of the three kinds load, play with sound and reach their end.
  void playsToTheEnd_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pictureMs");  // the time from its first picture to its last
    QTest::newRow("AVI") << "clip.avi" << 900;
    QTest::newRow("ASF") << "clip.asf" << 900;
    QTest::newRow("MPEG") << "clip.mpeg" << 900;
    QTest::newRow("MKV") << "clip.mkv" << 1400;
    QTest::newRow("WebM") << "clip.webm" << 1400;
    QTest::newRow("MP4") << "clip.mp4" << 1400;
  }
  void playsToTheEnd() {
    QFETCH(QString, file);
    QFETCH(int, pictureMs);
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    PictureTimes pictures(p);
    QVERIFY(openAndPlay(w, path(file)));
    QTRY_VERIFY(p->player()->hasAudio());
    QTRY_VERIFY(p->player()->hasVideo());
    QTRY_COMPARE_WITH_TIMEOUT(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    QCOMPARE(p->player()->error(), QMediaPlayer::NoError);
    QVERIFY2(p->statusText().startsWith("播放完毕"), qPrintable(p->statusText()));
    QTRY_COMPARE(p->player()->playbackState(), QMediaPlayer::StoppedState);
    QVERIFY(mapsContain("libffmpegmediaplugin.so"));
    QVERIFY(!mapsContain("libgstreamermediaplugin.so"));
    // Its pictures all came, to the last one, before the end.
    QVERIFY2(pictures.span() >= pictureMs - 100,
             qPrintable(QString("pictures over %1 ms").arg(pictures.span())));
  }

  // What the backend would crash on (a video stream without a frame rate) is
  // refused before the player gets it; a file the player cannot open shows
  // its error. Either stays shown, whatever the player reports after it,
  // until another file is opened; the window goes on and plays that one.
  void unplayableFilesShowTheError_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("refused");  // the player never gets it
    QTest::newRow("ASF cut to 10 KB") << "cut.asf" << true;
    QTest::newRow("raw MPEG-4 stream") << "raw.m4v" << true;
    QTest::newRow("MP3 with a cover picture") << "cover.mp3" << true;
    QTest::newRow("random bytes") << "noise.avi" << false;
    QTest::newRow("empty file") << "empty.mp4" << false;
    QTest::newRow("MP4 cut in half") << "half.mp4" << false;
  }
  void unplayableFilesShowTheError() {
    QFETCH(QString, file);
    QFETCH(bool, refused);
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    {
      FileAnswer answer(path(file));
      action(w, "MnuIteamopen")->trigger();
    }
    QCOMPARE(p->FileName(), path(file));
    QTRY_COMPARE(p->statusText(), QString("无法播放"));
    QTest::qWait(2000);
    QCOMPARE(p->statusText(), QString("无法播放"));
    test::click(p, "PlayButton");
    QTest::qWait(500);
    QCOMPARE(p->statusText(), QString("无法播放"));
    if (refused) QCOMPARE(p->player()->source(), QUrl());
    QVERIFY(openAndPlay(w, path("clip.avi")));
    QVERIFY2(p->statusText().startsWith("正在播放"), qPrintable(p->statusText()));
    QTRY_COMPARE_WITH_TIMEOUT(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
  }

  // The time shown follows the picture within half a second, and never goes
  // past the length.
  void timeFollowsThePicture_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("MPEG") << "long.mpeg";
    QTest::newRow("ASF") << "long.asf";
  }
  void timeFollowsThePicture() {
    QFETCH(QString, file);
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    PictureTimes pictures(p);
    QVERIFY(openAndPlay(w, path(file)));
    QStringList wrong;
    int looked = 0;
    QElapsedTimer waited;
    waited.start();
    while (p->player()->mediaStatus() != QMediaPlayer::EndOfMedia && waited.elapsed() < 20000) {
      QTest::qWait(100);
      const qint64 real = pictures.span();
      const auto [shown, length] = shownTimes(p->statusText());
      if (real < 0 || p->player()->playbackState() != QMediaPlayer::PlayingState) continue;
      ++looked;
      // The shown whole second [shown, shown + 1000) meets [real - 500, real + 500].
      if (shown < 0 || shown > real + 500 || shown + 1000 <= real - 500 ||
          (length > 0 && shown > length))
        wrong << QString("%1 at %2 ms").arg(p->statusText()).arg(real);
    }
    QCOMPARE(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia);
    QVERIFY(looked >= 10);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    const auto [shown, length] = shownTimes(p->statusText());
    QVERIFY2(length > 0 && shown == length, qPrintable(p->statusText()));
  }

  // A format that gives no length shows the position alone.
  void positionWithoutLength() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    QVERIFY(openAndPlay(w, path("clip.webm")));
    if (p->player()->duration() > 0) QSKIP("this FFmpeg gives WebM files a length");
    QTRY_VERIFY(shownTimes(p->statusText()).first >= 1000);
    QCOMPARE(shownTimes(p->statusText()).second, qint64(-1));
    QVERIFY2(p->statusText().startsWith("正在播放    "), qPrintable(p->statusText()));
  }

  // A picture that goes on after its sound has ended plays on at its own pace
  // to its end (the backend's clock would all but stop with the sound): the
  // finished sound output is taken off. A move back to where there is sound,
  // a play from the start and the next file have it again.
  void pictureLongerThanSound() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    QAudioOutput* output = p->player()->audioOutput();
    QVERIFY(output);
    QVERIFY(openAndPlay(w, path("tail.avi")));
    QTRY_VERIFY(p->player()->hasAudio());
    QTRY_VERIFY_WITH_TIMEOUT(!p->player()->audioOutput(), 10000);
    QVERIFY(p->player()->position() >= 900);
    auto* tracker = p->findChild<QSlider*>("PositionTracker");
    tracker->setSliderDown(true);
    tracker->setSliderPosition(0);
    tracker->setSliderDown(false);
    QCOMPARE(p->player()->audioOutput(), output);
    QCOMPARE(p->player()->playbackState(), QMediaPlayer::PlayingState);
    QTRY_COMPARE_WITH_TIMEOUT(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 30000);
    QCOMPARE(p->player()->error(), QMediaPlayer::NoError);
    QVERIFY2(p->statusText().startsWith("播放完毕"), qPrintable(p->statusText()));
    QCOMPARE(p->player()->playbackState(), QMediaPlayer::StoppedState);

    test::click(p, "PlayButton");
    QCOMPARE(p->player()->audioOutput(), output);
    QTRY_COMPARE(p->player()->playbackState(), QMediaPlayer::PlayingState);
    QTRY_COMPARE_WITH_TIMEOUT(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 30000);

    QVERIFY(openAndPlay(w, path("clip.avi")));
    QCOMPARE(p->player()->audioOutput(), output);
    QTRY_COMPARE_WITH_TIMEOUT(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    QCOMPARE(p->player()->audioOutput(), output);
  }

  // The player's own control bar: pause, play, stop, and the tracker seeks.
  void controlBar() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    MediaPlayer* p = w->mediaPlayer();
    QVERIFY(openAndPlay(w, path("long.avi")));
    QVERIFY2(p->statusText().startsWith("正在播放"), qPrintable(p->statusText()));
    test::click(p, "PauseButton");
    QTRY_COMPARE(p->player()->playbackState(), QMediaPlayer::PausedState);
    QTRY_VERIFY(p->statusText().startsWith("已暂停"));
    auto* tracker = p->findChild<QSlider*>("PositionTracker");
    QTRY_VERIFY(tracker->maximum() > 15000);
    tracker->setSliderDown(true);
    tracker->setSliderPosition(10000);
    tracker->setSliderDown(false);
    QTRY_VERIFY(std::abs(p->player()->position() - 10000) < 1000);
    test::click(p, "PlayButton");
    QTRY_COMPARE(p->player()->playbackState(), QMediaPlayer::PlayingState);
    // Played on after the pause and the move, it keeps its sound output.
    const qint64 resumed = p->player()->position();
    QTRY_VERIFY(p->player()->position() > resumed + 1000);
    QCOMPARE(p->player()->audioOutput(), p->findChild<QAudioOutput*>());
    test::click(p, "MuteButton");
    QVERIFY(p->player()->audioOutput()->isMuted());
    test::click(p, "StopButton");
    QTRY_COMPARE(p->player()->playbackState(), QMediaPlayer::StoppedState);
    // The volume control writes Volume.
    auto* volume = p->findChild<QSlider*>("VolumeSlider");
    volume->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(p->Volume(), -100);
    // No context menu over the picture.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), p->videoWidget()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(p->videoWidget(), &menu);
    QVERIFY(!QApplication::activePopupWidget());
  }

  // 说明 opens the program folder's note file, whatever the current folder.
  void note() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    VideoWindow* w = shownWindow();
    QVERIFY(QFile::copy(test::binDir() + "/vopeupdate.txt", folder.file("vopeupdate.txt")));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    {
      OpenerOnPath noOpener;
      UrlCatcher catcher;
      action(w, "examp")->trigger();
      QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(folder.file("vopeupdate.txt"))});
    }
    QDir::setCurrent(before);
    QVERIFY(boxes.shown().isEmpty());
  }

  void noteFailures() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    VideoWindow* w = shownWindow();
    action(w, "examp")->trigger();
    QCOMPARE(boxes.texts(), QStringList{"找不到说明文件：" + folder.file("vopeupdate.txt")});
    QCOMPARE(boxes.shown().first().icon, msgbox::Icon::Warning);
    QVERIFY(!Forms::isLoaded<NoteWindow>());
  }

  // The desktop's opener gets the note file; where it finds no program for
  // text files (it ends with a failure), the note shows in the program's own
  // window instead.
  void noteThroughTheDesktopOpener_data() {
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("ownWindow");
    QTest::newRow("opened") << 0 << false;
    QTest::newRow("no program for text files") << 3 << true;
  }
  void noteThroughTheDesktopOpener() {
    QFETCH(int, exitCode);
    QFETCH(bool, ownWindow);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    VideoWindow* w = shownWindow();
    QVERIFY(QFile::copy(test::binDir() + "/vopeupdate.txt", folder.file("vopeupdate.txt")));
    QTemporaryDir out;
    const QString args = out.filePath("args");
    OpenerOnPath opener("printf '%s' \"$*\" > '" + args.toUtf8() + "'\nexit " +
                        QByteArray::number(exitCode));
    action(w, "examp")->trigger();
    const auto given = [&args] {
      QFile f(args);
      return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(given(), folder.file("vopeupdate.txt"), 10000);
    if (ownWindow) {
      QTRY_VERIFY_WITH_TIMEOUT(Forms::isLoaded<NoteWindow>() && Forms::peek<NoteWindow>()->isVisible(),
                               10000);
    } else {
      QTest::qWait(300);
      QVERIFY(!Forms::isLoaded<NoteWindow>());
    }
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('|')));
    Forms::unload<NoteWindow>();
  }

  // Headless there is no desktop program for text files: the note shows in
  // the program's own read-only window, in Chinese, however it was saved.
  void noteWithoutADesktopOpener_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("视频播放说明\n第二行 line two\n");
    QTest::newRow("UTF-8") << text.toUtf8();
    QStringEncoder gb("GB18030");
    QTest::newRow("GB18030") << QByteArray(gb(text));
  }
  void noteWithoutADesktopOpener() {
    QFETCH(QByteArray, bytes);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    VideoWindow* w = shownWindow();
    QVERIFY(test::writeFile(folder.file("vopeupdate.txt"), bytes));
    OpenerOnPath noOpener;
    action(w, "examp")->trigger();
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('|')));
    auto* note = Forms::peek<NoteWindow>();
    QVERIFY(note);
    QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), 10000);
    QCOMPARE(note->windowTitle(), QStringLiteral("vopeupdate.txt - 说明"));
    auto* view = test::ctl<QPlainTextEdit>(note, "Text1");
    QVERIFY(view);
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->toPlainText(), QStringLiteral("视频播放说明\n第二行 line two\n"));
    // A second "说明" shows the same window; the video window stays open.
    action(w, "examp")->trigger();
    QCOMPARE(Forms::peek<NoteWindow>(), note);
    QVERIFY(w->isVisible());
    test::savePng(note, QDir::temp().filePath("pf16-notewindow.png"));
  }

  // "VCD播放" shows the window; the close box unloads it and leaves the other
  // windows; the next showing has the design settings again.
  void lifecycle() {
    test::ProgramFolder folder;
    test::ProgramEnd end;
    auto* m = Forms::get<app::MainWindow>();
    Forms::showModeless(m);
    m->findChild<QAction*>("vcdplay")->trigger();
    VideoWindow* w = Forms::peek<VideoWindow>();
    QVERIFY(w && w->isVisible());
    MediaPlayer* p = w->mediaPlayer();
    QVERIFY(openAndPlay(w, path("long.avi")));
    p->setVolume(-1000);
    action(w, "MnuIteamxiao")->trigger();
    m->findChild<QAction*>("vcdplay")->trigger();  // the same window, as it is
    QCOMPARE(Forms::peek<VideoWindow>(), w);
    QCOMPARE(p->Volume(), -1000);

    w->close();
    QVERIFY(!Forms::isLoaded<VideoWindow>());
    QVERIFY(m->isVisible());
    QCOMPARE(end.count(), 0);
    test::settle();
    m->findChild<QAction*>("vcdplay")->trigger();
    VideoWindow* again = Forms::peek<VideoWindow>();
    QVERIFY(again);
    QCOMPARE(again->mediaPlayer()->Volume(), -600);
    QCOMPARE(again->mediaPlayer()->DisplaySize(), 4);
    QVERIFY(again->mediaPlayer()->FileName().isEmpty());
    QCOMPARE(again->mediaPlayer()->player()->source(), QUrl());
  }

  // "关闭" ends the program at once: no unload handling, so the music is not
  // closed first.
  void closeEndsTheProgram() {
    test::ProgramFolder folder;
    test::ProgramEnd end;
    test::MessageBoxes boxes;
    media::mci::setOfflineOutput(true);
    QVERIFY(test::writeFile(folder.file("tune.mid"), test::smallMidi(20)));
    auto* m = Forms::get<app::MainWindow>();
    Forms::showModeless(m);
    const QString piece = media::mci::openDeviceName();
    QVERIFY(!piece.isEmpty());
    m->findChild<QAction*>("vcdplay")->trigger();
    action(Forms::peek<VideoWindow>(), "MnuIteamclose")->trigger();
    QCOMPARE(end.count(), 1);
    QVERIFY(!Forms::isLoaded<app::MainWindow>());
    QVERIFY(!Forms::isLoaded<VideoWindow>());
    QCOMPARE(media::mci::openDeviceName(), piece);
    QVERIFY(boxes.shown().isEmpty());
    media::mci::setOfflineOutput(false);
  }
};

PF16_TEST_MAIN(TestVideoPlayer)
#include "tst_videoplayer.moc"
