/*
 * Builds a fixed-size window with a menu bar above a client area that holds the media player, and
 * turns menu choices into calls on that player. The constructor creates the bar and client area
 * first, fills the menus, then places the player and sizes the window from the finished bar;
 * resizeEvent repeats the same split. File and address commands hand a name to the player, and the
 * volume commands read its present volume before they set a new one. The note command works apart
 * from the player and falls back from the desktop's viewer to a window of the program.
 */
#include "media/videowindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QUrl>

#include "common/appinfo.h"
#include "common/controls.h"
#include "common/dialogs.h"
#include "common/msgbox.h"
#include "common/units.h"
#include "media/mediaplayer.h"
#include "media/notewindow.h"

namespace pf16::media {

namespace {

// The channels of "选台": shown, never enabled.
struct Channel {
  // Read as Latin-1 in buildMenus, while the caption is read as UTF-8, so Chinese text belongs in
  // the caption alone.
  const char* name;
  const char* caption;
};
constexpr Channel kChannels[] = {
    {"mnuiteamcctv1", "中央台一套"},         {"mnuiteamcctv2", "中央台二套"},
    {"mnuiteam4", "中央台四套"},             {"mnuiteam5", "中央台五套"},
    {"mnuiteam6", "中央台六套"},             {"mnuiteam9", "中央台九套"},
    {"mnuiteamjiangxi", "江西台"},           {"mnuiteamjiangsu", "江苏台"},
    {"mnuiteamshandong", "山东台"},          {"mnuiteamshanxi", "陕西台"},
    {"mnuiteamzhejiang3", "浙江三套"},       {"mnuiteamchongqing", "重庆台"},
    {"mnuiteamjiangsushengshi", "江苏城市台"}, {"MnuIteambeijing", "北京台"},
    {"mnuiteamhebei", "河北台"},             {"mnuiteammingzhu", "东方明珠台"},
    {"mnuiteamjiangxidianbo", "江西点播"},   {"mnuiteamnanjingyingshi", "南京影视台"},
    {"mnuiteamnanjingxinwen", "南京新闻台"}, {"mnuiteammovie", "网络电影台"},
};

// In twips and without the menu bar, whose height the constructor adds. At 15 twips a pixel this
// is 462 by 392 pixels.
constexpr int kClientWidth = 6930, kClientHeight = 5880;

}  // namespace

VideoWindow::VideoWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("Pennarot"));
  setBackColor(ui::vbColor(0x00E0E0E0));
  setFrame(Border::FixedSingle, true, false);

  menuBar_ = new QMenuBar(this);
  client_ = new QWidget(this);
  buildMenus();

  // The rule the player covers but for its two ends.
  auto* line = new QFrame(client_);
  line->setObjectName(QStringLiteral("Line1"));
  // Runs from 120 to 6840 twips across; the height is one pixel, not a twip measure.
  line->setGeometry(px(120), px(4560), px(6840 - 120), 1);
  line->setAutoFillBackground(true);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, Qt::black);
  line->setPalette(pal);

  // Created after the rule, so it stacks above its sibling. Spanning 600 to 6330 twips, it leaves
  // 480 twips of the rule visible on the left and 510 on the right.
  player_ = new MediaPlayer(client_);
  player_->setObjectName(QStringLiteral("MediaPlayer"));
  player_->setGeometry(pxRect(600, 240, 5730, 5535));

  // The inner area lies below the menu bar, where the design places it.
  const int bar = menuBar_->sizeHint().height();
  // The bar's size hint depends on its menus, so this has to follow buildMenus. Adding it keeps
  // the client area at its full design height.
  setFixedSize(pxSize(kClientWidth, kClientHeight) + QSize(0, bar));
  // The window moves up by the bar's height to keep the inner area at 1305 twips. A bar of 360
  // twips gives a top of 945; one taller than 1305 stops at 0.
  setScreenPositionTwips(2790, std::max(0, 1305 - twips(bar)));
}

// Needs menuBar_ but not player_: the actions reach the player through this window only when
// triggered, so the constructor may create it afterwards.
void VideoWindow::buildMenus() {
  QMenu* file = ui::menu(menuBar_, QStringLiteral("Mnufile"), QStringLiteral("文件"));
  connect(ui::menuItem(file, QStringLiteral("MnuIteamopen"), QStringLiteral("打开"),
                       QKeySequence(Qt::CTRL | Qt::Key_O)),
          &QAction::triggered, this, &VideoWindow::openVideoFile);
  connect(ui::menuItem(file, QStringLiteral("MnuIteamhttp"), QStringLiteral("位置")),
          &QAction::triggered, this, &VideoWindow::openAddress);
  connect(ui::menuItem(file, QStringLiteral("MnuIteamclose"), QStringLiteral("关闭")),
          &QAction::triggered, this, [] { Forms::endProgram(); });

  QMenu* setup = ui::menu(menuBar_, QStringLiteral("Mnusetup"), QStringLiteral("设置"));
  QMenu* video = ui::menu(setup, QStringLiteral("MnuIteamvideo"), QStringLiteral("画面大小"));
  auto sizeItem = [&](const char* name, const char* caption, int size, QKeySequence key) {
    // The size is captured by value because the inner lambda outlives this call; an empty key
    // sequence gives the item no shortcut.
    connect(ui::menuItem(video, QString::fromLatin1(name), QString::fromUtf8(caption), key),
            &QAction::triggered, this, [this, size] { player_->setDisplaySize(size); });
  };
  sizeItem("MnuIteamxiao", "缩小", MediaPlayer::kHalfSize, {});
  sizeItem("mnuiteammo", "默认", MediaPlayer::kFitted, QKeySequence(Qt::CTRL | Qt::Key_M));
  sizeItem("MnuIteamda", "放大", MediaPlayer::kFullScreen, {});
  QMenu* audio = ui::menu(setup, QStringLiteral("MnuIteamaudio"), QStringLiteral("声音大小"));
  connect(ui::menuItem(audio, QStringLiteral("MnuIteamup"), QStringLiteral("增大"),
                       QKeySequence(Qt::CTRL | Qt::Key_I)),
          &QAction::triggered, this, &VideoWindow::volumeUp);
  connect(ui::menuItem(audio, QStringLiteral("MnuIteamdown"), QStringLiteral("减小"),
                       QKeySequence(Qt::CTRL | Qt::Key_D)),
          &QAction::triggered, this, &VideoWindow::volumeDown);

  QMenu* channels =
      ui::menu(menuBar_, QStringLiteral("MnuIteamprogmes"), QStringLiteral("选台"));
  for (const Channel& c : kChannels)
    ui::menuItem(channels, QString::fromLatin1(c.name), QString::fromUtf8(c.caption))
        ->setEnabled(false);

  QMenu* help = ui::menu(menuBar_, QStringLiteral("MnuIteamhelp"), QStringLiteral("说明"));
  connect(ui::menuItem(help, QStringLiteral("examp"), QStringLiteral("说明")),
          &QAction::triggered, this, &VideoWindow::showNote);

  QMenu* about = ui::menu(menuBar_, QStringLiteral("MnuIteamabout"), QStringLiteral("关于(&Y)"));
  about->menuAction()->setVisible(false);
  about->menuAction()->setEnabled(false);
}

void VideoWindow::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  // The same hint the constructor added to the height, so subtracting it gives the client area
  // back its design size.
  const int bar = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), bar);
  client_->setGeometry(0, bar, width(), height() - bar);
}

// "打开": a cancelled dialog leaves the player as it was.
void VideoWindow::openVideoFile() {
  dialogs::FileRequest request;
  request.filters = {QStringLiteral("视频文件(*.AVI,*.ASF,*.MPEG)"),
                     QStringLiteral("所有文件(*.*)")};
  // One pattern list for each filter caption, in the same order; keep both lists the same length.
  request.patterns = {{QStringLiteral("*.AVI"), QStringLiteral("*.ASF"), QStringLiteral("*.MPEG")},
                      {QStringLiteral("*")}};
  request.selectedFilter = 0;
  const std::optional<QString> file = dialogs::openFile(request);
  if (!file || file->isEmpty()) return;
  player_->setFileName(*file);
}

// "位置": a file path or a network address, exactly as typed.
void VideoWindow::openAddress() {
  const QString text = dialogs::inputBox(
      {QStringLiteral("输入文件地址"), QStringLiteral("地址框"), QString()});
  if (text.isEmpty()) return;
  player_->setFileName(text);
}

// A step that would cross its bound is not taken at all.
void VideoWindow::volumeUp() {
  // From -100 the sum is 100, above the ceiling of 0, so the volume stays at -100 rather than
  // rising to 0.
  const int v = player_->Volume() + kVolumeUpStep;
  if (v <= kVolumeCeiling) player_->setVolume(v);
}

// Down steps are larger than up steps, so the two don't cancel: 0 goes down to -300, up to -100,
// and the next step up is refused. Going down from 0, the last value reached is -2700, as -3000
// lies below the floor.
void VideoWindow::volumeDown() {
  const int v = player_->Volume() - kVolumeDownStep;
  if (v >= kVolumeFloor) player_->setVolume(v);
}

namespace {

// The program's own read-only window, where no desktop program shows the note.
void showNoteWindow(const QString& note) {
  if (!Forms::get<NoteWindow>()->showFile(note)) {
    Forms::unload<NoteWindow>();
    msgbox::show(QStringLiteral("无法打开说明文件：") + note, msgbox::Icon::Warning);
  }
}

}  // namespace

// "说明": the note file of the program's folder in the desktop's text viewer,
// or in the program's own note window where the desktop has none. The
// desktop's opener is run directly, so that its failure to find a program for
// text files is seen; it is not a child of this window, so closing the video
// window leaves the viewer it started.
void VideoWindow::showNote() {
  const QString note = programFile(QStringLiteral("vopeupdate.txt"));
  // A folder of that name fails this test too, not just a missing file.
  if (!QFileInfo(note).isFile()) {
    msgbox::show(QStringLiteral("找不到说明文件：") + note, msgbox::Icon::Warning);
    return;
  }
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(note))) showNoteWindow(note);
    return;
  }
  // Owned by the application so that it outlives this window; whichever handler below ends the run
  // deletes it, later, because the process is still emitting its signal.
  auto* process = new QProcess(qApp);
  QObject::connect(process, &QProcess::finished, qApp,
                   [process, note](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if (status != QProcess::NormalExit || code != 0) showNoteWindow(note);
                   });
  QObject::connect(process, &QProcess::errorOccurred, qApp, [process, note](QProcess::ProcessError e) {
    // A process that never started emits no finished signal, so that case is handled here. After a
    // crash finished does follow, and reacting here as well would show the note twice.
    if (e != QProcess::FailedToStart) return;
    process->deleteLater();
    showNoteWindow(note);
  });
  // With no pipes to this program, a viewer that inherits the opener's streams can keep writing
  // after the process object is gone.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Started after both connections so that an immediate start failure is caught. The path is one
  // argument with no shell between, so spaces in it need no quoting.
  process->start(opener, {note});
}

}  // namespace pf16::media
