/*
 * Builds the main window and ties its buttons, menu items and clickable labels to their commands.
 * The build methods create the controls under object names, and the connect methods later find
 * them by those names, so a name has to match in both places and building has to come first. The
 * load method then fills the status box, starts the music and banner and sets the help file. The
 * music object and the window share one timer, and both the unload handler and the two exit
 * commands close the music.
 */
#include "app/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include "app/aboutbox.h"
#include "app/addresses.h"
#include "app/artwork.h"
#include "app/clicklabel.h"
#include "app/help.h"
#include "app/helpfile.h"
#include "app/links.h"
#include "app/movingtext.h"
#include "app/samplesize.h"
#include "assessment/instructionswindow.h"
#include "common/appinfo.h"
#include "common/controls.h"
#include "common/units.h"
#include "media/backgroundmusic.h"
#include "media/mp3panel.h"
#include "media/swfcontrol.h"
#include "media/videowindow.h"
#include "records/backupwindow.h"
#include "records/classifiedquery.h"
#include "records/recordbrowser.h"

namespace pf16::app {

namespace {

const QColor kBack = ui::rgb(192, 255, 255);
// Also colours the advert line at the bottom, not only frame captions.
const QColor kFrameCaption = ui::rgb(255, 128, 255);
const QColor kMp3FrameCaption = ui::rgb(255, 0, 255);
// Shared by the introduction and the small display hint below the picture, so a change shows in
// both.
const QColor kIntroText = ui::rgb(255, 192, 128);
const QColor kStatusBack = ui::rgb(224, 224, 224);

const QString kIntroduction = QStringLiteral(
    "    16PF是美国心理学教授卡特尔编制的一套个性心理测验（简称卡氏量表）。"
    "卡特尔用因素分析的方法，从大量描述人格的词语中找出十六种相互独立的根源特质，"
    "据此编成了这份问卷。\n"
    "    本测验广泛用于心理咨询、职业生涯规划、人员选拔和职业指导。"
    "它从十六种基本人格特质描述一个人的性格，并由这些因素推算出适应与焦虑性、"
    "内向与外向性等双重个性因素，适用于具有初中以上文化程度的受测者。\n"
    "    施测时每人一份答卷，先在答卷上填好个人资料，再默读或由主试者朗读指导语，"
    "然后作答；可个别施测，也可团体施测。主试者应事先做好准备，"
    "向受测者讲明要求，使其如实作答。");

const QString kMarquee = QStringLiteral(
    "欢迎使用16PF性格特质测试    认识自己，从十六种人格特质开始    "
    "祝您工作顺利、身心健康！");

// A frame's caption colour; the controls inside keep their own text colours.
void setCaptionColor(QGroupBox* frame, const QColor& c) {
  QPalette p = frame->palette();
  p.setColor(QPalette::WindowText, c);
  frame->setPalette(p);
}

QLineEdit* statusBox(QWidget* parent, const QString& name, const QString& text, int x, int y,
                     int w, int h) {
  QLineEdit* t = ui::textBox(parent, name, text, x, y, w, h);
  ui::setBackColor(t, kStatusBack);
  return t;
}

// The position is in design units relative to the parent, which pxRect converts to pixels. The
// label starts without text or picture; callers add them.
ClickLabel* clickLabel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  auto* l = new ClickLabel(parent);
  l->setObjectName(name);
  // Plain text keeps the introduction's leading spaces and line breaks as written and stops QLabel
  // from guessing that a text is rich text.
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setWordWrap(true);
  l->setGeometry(pxRect(x, y, w, h));
  return l;
}

}  // namespace

MainWindow::MainWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("Lumatra之16PF性格特质测试 VER 3.3      Kestrune     Http：//") +
             hostName(HomePageAddress));
  setBackColor(kBack);

  // Both widgets are placed by resizeEvent, which uses them without a null check, so they exist
  // before the window is resized.
  menuBar_ = new QMenuBar(this);
  client_ = new QWidget(this);
  // The menus come before the resize below, because the bar's height hint depends on its entries.
  buildMenus();
  buildTopRow();
  buildIntroduction();
  buildControlCentre();

  // Created before connectMediaCommands, which hands it to the music object.
  musicTimer_ = new QTimer(this);
  musicTimer_->setObjectName(QStringLiteral("Timer1"));

  // The design size covers the client area alone, so the bar's height is added on top. With a
  // 22-pixel bar the window is 22 pixels taller than the design, and resizeEvent takes the same 22
  // off again for client_.
  resize(pxSize(11880, 8190) + QSize(0, menuBar_->sizeHint().height()));
  // The size set above is the one the window returns to when it is no longer maximized.
  setWindowState(Qt::WindowMaximized);

  // From here on controls are looked up by name. A connect call placed above the build calls would
  // find nothing and leave its command dead without any message.
  connectTestCommands();
  connectRecordCommands();
  connectStatisticsCommands();
  connectHelpCommands();
  connectMediaCommands();
  // Drawn on threads of their own meanwhile (startProgram): set last.
  setWindowIcon(programIcon());
  control<ClickLabel>(QStringLiteral("Image2"))->setPixmap(profilePicture(profilePictureSize()));
}

// The same 3900 by 1995 as the geometry buildIntroduction gives Image2. Change the two together,
// or the picture no longer fits its label.
QSize MainWindow::profilePictureSize() { return pxSize(3900, 1995); }

void MainWindow::buildTopRow() {
  // Starts 120 units left of the client area, so 975 of its 1095 units show, the width of most of
  // its neighbours. It ends at 975 while the next button starts at 960: touching buttons in this
  // row overlap by 15 units.
  ui::button(client_, QStringLiteral("Command2"), QStringLiteral("开  始"), -120, 0, 1095, 375);
  ui::button(client_, QStringLiteral("Command3"), QStringLiteral("查  询"), 960, 0, 975, 375);
  ui::button(client_, QStringLiteral("Command4"), QStringLiteral("打  印"), 1920, 0, 975, 375);
  ui::button(client_, QStringLiteral("Command1"), QStringLiteral("播  放"), 3840, 0, 975, 375);
  ui::button(client_, QStringLiteral("Command7"), QStringLiteral("帮  助"), 4800, 0, 975, 375);
  ui::button(client_, QStringLiteral("Command9"), QStringLiteral("培   训"), 5760, 0, 975, 375);
  ui::button(client_, QStringLiteral("Command6"), QStringLiteral("退  出"), 6720, 0, 855, 375);
}

void MainWindow::buildIntroduction() {
  QGroupBox* intro =
      ui::frame(client_, QStringLiteral("Frame2"), QStringLiteral("16PF测验简介"), 1200, 600,
                6255, 3015);
  setCaptionColor(intro, kFrameCaption);
  // Placed relative to the frame, so its left edge is at 1200 + 480 = 1680 in the client area. It
  // is a ClickLabel because a click on the introduction opens the home page.
  ClickLabel* text = clickLabel(intro, QStringLiteral("Label3"), 480, 360, 5295, 2415);
  text->setText(kIntroduction);
  ui::setForeColor(text, kIntroText);

  // The banner movie: playing and looping, quality high, scaled whole.
  auto* banner = new media::ShockwaveFlash(client_);
  // The control has no movie yet; load finds it by this name and gives it one.
  banner->setObjectName(QStringLiteral("ShockwaveFlash1"));
  banner->setGeometry(pxRect(0, 3720, 7935, 1095));

  // Only the place is reserved here. The constructor sets the picture as its last step.
  clickLabel(client_, QStringLiteral("Image2"), 2160, 5040, 3900, 1995);

  ClickLabel* display = clickLabel(client_, QStringLiteral("Label2"), 3240, 7200, 1815, 255);
  display->setText(QStringLiteral("最佳显示效果：800 * 600"));
  ui::setFont(display, QStringLiteral("宋体"), 7.5);
  ui::setForeColor(display, kIntroText);

  auto* marquee = new MovingText(client_);
  marquee->setObjectName(QStringLiteral("MovingText1"));
  marquee->setGeometry(pxRect(0, 7440, 11895, 735));
  ui::setFont(marquee, QStringLiteral("宋体"), 9);
  ui::setForeColor(marquee, ui::rgb(255, 0, 255));
  ui::setBackColor(marquee, ui::rgb(192, 255, 192));
  marquee->setText(kMarquee);

  // Its top at 8280 lies below the design height of 8190, so it shows only when the client area is
  // taller than designed, as it can be when maximized.
  QLabel* advert = ui::label(client_, QStringLiteral("Label5"),
                             QStringLiteral("软件广告位招租    欢迎合作开发"), 7560, 8280, 4935,
                             375);
  ui::setFont(advert, QStringLiteral("楷体_GB2312"), 15, true);
  ui::setForeColor(advert, kFrameCaption);
}

void MainWindow::buildControlCentre() {
  QGroupBox* centre = ui::frame(client_, QStringLiteral("Frame1"), QStringLiteral("控制中心"),
                                7920, 120, 3975, 7335);
  setCaptionColor(centre, kFrameCaption);
  // Positions are relative to Frame1. The captions are plain char strings because QStringLiteral
  // accepts only literals, so the loop below converts them from UTF-8.
  struct Cell {
    const char* name;
    const char* caption;
    int x, y;
  };
  // Rows are 480 units apart, and the one at 2040 is left out. Command8 fills its right-hand cell
  // from outside the frame: 10200 - 7920 = 2280 and 2160 - 120 = 2040. Moving Frame1 or this grid
  // means moving that button too.
  const Cell grid[] = {
      {"Command18", "开始测试", 960, 600},  {"Command11", "本站简介", 2280, 600},
      {"Command19", "记录查询", 960, 1080}, {"Command20", "背景音乐", 2280, 1080},
      {"Command24", "系统帮助", 960, 1560}, {"Command21", "MP3欣赏", 2280, 1560},
      {"Command26", "在线升级", 960, 2520}, {"Command23", "本站主页", 2280, 2520},
      {"Command28", "远程辅导", 960, 3000}, {"Command29", "联系我们", 2280, 3000},
  };
  for (const Cell& c : grid)
    ui::button(centre, QString::fromUtf8(c.name), QString::fromUtf8(c.caption), c.x, c.y, 1095,
               495);

  // The MP3 panel.
  QGroupBox* mp3 = ui::frame(centre, QStringLiteral("Frame3"), QStringLiteral("MP3播放器"), 120,
                             3960, 3615, 1515);
  setCaptionColor(mp3, kMp3FrameCaption);
  ui::button(mp3, QStringLiteral("Command15"), QStringLiteral("曲目"), 240, 360, 750, 400);
  ui::button(mp3, QStringLiteral("Command16"), QStringLiteral("播放"), 1080, 360, 750, 400);
  ui::button(mp3, QStringLiteral("Command13"), QStringLiteral("暂停"), 1920, 360, 750, 400);
  ui::button(mp3, QStringLiteral("Command14"), QStringLiteral("结束"), 2760, 360, 750, 400);
  // Created empty; load puts the home page address in it.
  statusBox(mp3, QStringLiteral("Text1"), QString(), 360, 960, 3000, 300)
      ->setAlignment(Qt::AlignCenter);

  QGroupBox* progress =
      ui::frame(centre, QStringLiteral("Frame6"), QStringLiteral("进程"), 240, 5760, 2085, 675);
  setCaptionColor(progress, kFrameCaption);
  statusBox(progress, QStringLiteral("Text2"), QStringLiteral("0"), 120, 240, 1785, 345);

  QGroupBox* time =
      ui::frame(centre, QStringLiteral("Frame9"), QStringLiteral("时间"), 2400, 5760, 1395, 705);
  setCaptionColor(time, kFrameCaption);
  statusBox(time, QStringLiteral("Text3"), QStringLiteral("0"), 120, 240, 1095, 300);

  auto* scroll = new QScrollBar(Qt::Horizontal, centre);
  scroll->setObjectName(QStringLiteral("HScroll1"));
  scroll->setRange(0, 32767);
  scroll->setGeometry(pxRect(240, 6600, 3375, 255));

  // A button of the window itself, lying over the frame in its button grid.
  ui::button(client_, QStringLiteral("Command8"), QStringLiteral("心理培训"), 10200, 2160, 1095,
             495)
      ->raise();
}

void MainWindow::buildMenus() {
  // The parent must be a QMenuBar or a QMenu. Whatever is not a bar is cast to QMenu unchecked, so
  // another kind of widget would be undefined behaviour.
  auto menu = [](QWidget* parent, const char* name, const char* caption) {
    const QString n = QString::fromUtf8(name), c = QString::fromUtf8(caption);
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) return ui::menu(bar, n, c);
    return ui::menu(static_cast<QMenu*>(parent), n, c);
  };
  // Returns nothing, because the action is reached later through its object name. Renaming an item
  // here without its onCommand call leaves the item without effect.
  auto item = [](QMenu* m, const char* name, const char* caption) {
    ui::menuItem(m, QString::fromUtf8(name), QString::fromUtf8(caption));
  };

  QMenu* file = menu(menuBar_, "mnufile", "系统文件");
  item(file, "mnutest", "开始测试");
  item(file, "backup", "数据备份");
  item(file, "restore", "数据恢复");
  item(file, "mnuexit", "退    出");

  QMenu* data = menu(menuBar_, "manag", "数据管理");
  item(data, "mnufind", "普通查询");
  item(data, "mnuseek", "分类查询");
  item(data, "mnuprint", "报告打印");

  // Go by the captions and not the names when changing these: adverg runs the check for men and sd
  // the one for women.
  QMenu* stats = menu(menuBar_, "static", "统计分析");
  item(stats, "exampl", "总体统计");
  item(stats, "adverg", "男    性");
  item(stats, "sd", "女    性");

  QMenu* leisure = menu(menuBar_, "rest", "娱乐休闲");
  QMenu* music = menu(leisure, "bgsoung", "背景音乐");
  item(music, "bgplay", "播   放");
  item(music, "pause", "暂   停");
  QMenu* mp3 = menu(leisure, "MP3", "MP3欣赏");
  item(mp3, "mp3play", "播   放");
  item(leisure, "vcdplay", "VCD播放");

  QMenu* help = menu(menuBar_, "mnuhelp", "系统帮助");
  item(help, "mnuexplan", "说    明");
  item(help, "mnurenew", "常见问题");
  item(help, "mnuwww", "升级主页");
  item(help, "mnuemail", "邮    件");
  item(help, "mnuabout", "关    于");
}

// Only the bar and the client area follow the window's size. The controls inside client_ keep
// their fixed places, so a larger window gains empty space and a smaller one cuts them off.
void MainWindow::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  const int barHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), barHeight);
  client_->setGeometry(0, barHeight, width(), height() - barHeight);
}

void MainWindow::load() {
  // The MP3 panel's status box.
  control<QLineEdit>(QStringLiteral("Text1"))->setText(HomePageAddress);
  // The menu bar is an ordinary menu bar; nothing to attach.
  musicTimer_->stop();
  // The music object uses this same timer, so the interval is in place before playing begins
  // below.
  musicTimer_->setInterval(1000);
  // Background music: scan the program's folder, start a piece.
  music_->ScanMusicFolder();
  music_->PlayBackgroundMusic();
  // The F1 handler was installed in the constructor with the function helpFile, not with its
  // value, so it can pick up the path set here although it was connected earlier.
  setHelpFile(programFile(QStringLiteral("tarvo.chm")));
  // Banner: gg.swf of the program's folder, read while the window opens.
  control<media::ShockwaveFlash>(QStringLiteral("ShockwaveFlash1"))
      ->setMovieInBackground(programFile(QStringLiteral("gg.swf")));
}

void MainWindow::unloadHandler() {
  // No further piece starts once the window is gone.
  musicTimer_->stop();
  closeBackgroundMusic();
}

void MainWindow::startTest() { showWindow<InstructionsWindow>(); }

// Tries buttons, then actions, then labels, and connects the first match: "Command2" is a button,
// "mnutest" an action and "Image2" a label. An unknown name is ignored silently, so check a new
// command by using it. With this as context, the connection ends with the window.
void MainWindow::onCommand(const QString& name, std::function<void()> fn) {
  // findChild searches all descendants, so buttons inside nested frames are found as well.
  if (auto* b = findChild<QAbstractButton*>(name))
    connect(b, &QAbstractButton::clicked, this, fn);
  else if (auto* a = findChild<QAction*>(name))
    connect(a, &QAction::triggered, this, fn);
  else if (auto* l = findChild<ClickLabel*>(name))
    connect(l, &ClickLabel::clicked, this, fn);
}

// ---- Commands ----

void MainWindow::connectTestCommands() {
  for (const char* name : {"Command2", "Command18", "mnutest"})
    onCommand(QString::fromUtf8(name), [this] { startTest(); });
  onCommand(QStringLiteral("Command6"), [this] { exitAtOnce(); });
  onCommand(QStringLiteral("mnuexit"), [this] { exitFromMenu(); });
}

// Record browser (Command3, Command4, Command19, mnufind, mnuprint), classified
// query (mnuseek), backup window (backup, restore).
void MainWindow::connectRecordCommands() {
  for (const char* name : {"backup", "restore"})
    onCommand(QString::fromUtf8(name), [] { showWindow<BackupWindow>(); });
  // The print commands open the record browser too; nothing is printed from here.
  for (const char* name : {"Command3", "Command4", "Command19", "mnufind", "mnuprint"})
    onCommand(QString::fromUtf8(name), [] { showWindow<RecordBrowser>(); });
  onCommand(QStringLiteral("mnuseek"), [] { showWindow<ClassifiedQuery>(); });
}

// Statistics of all records, men and women, each after its sample-size check
// (exampl, adverg, sd).
void MainWindow::connectStatisticsCommands() {
  using records::StatisticsScope;
  onCommand(QStringLiteral("exampl"), [] { checkSampleSize(StatisticsScope::All); });
  onCommand(QStringLiteral("adverg"), [] { checkSampleSize(StatisticsScope::Men); });
  onCommand(QStringLiteral("sd"), [] { checkSampleSize(StatisticsScope::Women); });
}

// Help (Command7, Command9, Command11, Command24, Command8, mnuexplan,
// mnurenew), web pages (Command26 with its message, Command23, Command28,
// mnuwww, Label3, Image2, Label2), mail (Command29, mnuemail), About (mnuabout).
void MainWindow::connectHelpCommands() {
  // F1 opens the application's help file in every window from now on.
  installHelpKey(helpFile);
  for (const char* name :
       {"Command7", "Command9", "Command11", "Command24", "Command8", "mnuexplan", "mnurenew"})
    onCommand(QString::fromUtf8(name), [] { showHelp(); });

  // The address member is a reference, so each entry has to name a string that outlives this
  // function, as the shared address constants do.
  const struct {
    const char* name;
    const QString& address;
  } pages[] = {
      {"Command23", HomePageAddress},     {"Image2", HomePageAddress},
      {"Label3", HomePageAddress},        {"Label2", SecondSiteAddress},
      {"Command28", TutoringPageAddress}, {"mnuwww", UpgradePageAddress},
  };
  for (const auto& page : pages) {
    const QString& address = page.address;
    // Capturing the reference binds the lambda to the address constant itself, not to the table or
    // the loop variable, which are gone by the time of a click. A QString built locally would
    // dangle here.
    onCommand(QString::fromUtf8(page.name), [&address] { openWebPage(address); });
  }
  // Unlike mnuwww, which goes straight to the upgrade page, this button shows a message first.
  onCommand(QStringLiteral("Command26"), [] { showUpgradeMessage(); });
  for (const char* name : {"Command29", "mnuemail"})
    onCommand(QString::fromUtf8(name), [] { openMailLink(); });

  onCommand(QStringLiteral("mnuabout"), [] { showWindow<AboutBox>(); });
}

// Background music (Command1, Command20, bgplay, pause, Timer1), the MP3
// panel (Command21, mp3play, Command13 to Command16, HScroll1), the video
// player (vcdplay).
void MainWindow::connectMediaCommands() {
  // load and closeBackgroundMusic use music_ without a null check, so it has to be created during
  // construction. The timer must exist by now as well.
  music_ = new media::BackgroundMusic(this, musicTimer_);
  mp3Panel_ = new media::Mp3Panel(this);
  onCommand(QStringLiteral("vcdplay"), [] { showWindow<media::VideoWindow>(); });
}

// ---- Exits ----

// "退  出": closes the music and ends the program at once; no window's
// unload handling runs.
void MainWindow::exitAtOnce() {
  // The unload handler, which closes the music when the window is unloaded, does not run on this
  // path, so it is done here.
  closeBackgroundMusic();
  Forms::endProgram();
}

// "退    出": as above, but the main window is unloaded first, with its
// unload handling.
void MainWindow::exitFromMenu() {
  // Unloading below stops the timer and closes the music a second time, so both steps have to
  // tolerate being repeated.
  musicTimer_->stop();
  closeBackgroundMusic();
  Forms::unload(this);
  // Called without using this object, so nothing after the unload depends on the window's members.
  Forms::endProgram();
}

// The one place that closes the music, shared by the unload handler and both exits.
void MainWindow::closeBackgroundMusic() { music_->CloseBackgroundMusic(); }

}  // namespace pf16::app
