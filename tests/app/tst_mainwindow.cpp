// The main window: its design, its load, and its exits.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/addresses.h"
#include "app/helpfile.h"
#include "app/mainwindow.h"
#include "app/movingtext.h"
#include "assessment/instructionswindow.h"
#include "common/units.h"
#include "testenv.h"

using namespace pf16;
using app::MainWindow;

namespace {

// Names of the OtherWindow instances whose unload handler ran, in order. It is the only state the
// tests share through this file, and the two exit tests read it in opposite ways: exits() expects
// it empty, closeByFrame() expects exactly one entry.
QStringList g_unloads;

// Another window of the program, shown or only loaded beside the main window.
class OtherWindow : public Form {
 public:
  // The name given here is the one closeByFrame() expects back from objectName(), so the two
  // strings must stay equal.
  OtherWindow() : Form("otherwindow") {}
  void unloadHandler() override { g_unloads << objectName(); }
};

// The caption a control shows, whatever its kind.
QString captionOf(QWidget* w) {
  // The casts are tried in turn and the first that fits wins; QAbstractButton covers push buttons
  // and radio buttons alike. A control of another kind, such as the scroll bar, gives an empty
  // string, so a row that expects a caption for one would fail.
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* t = qobject_cast<QLineEdit*>(w)) return t->text();
  if (auto* m = qobject_cast<app::MovingText*>(w)) return m->text();
  return QString();
}

// Reads the palette, not painted pixels, so it also sees colours a widget inherits from its
// parent.
QColor colorOf(QWidget* w, QPalette::ColorRole role) { return w->palette().color(role); }

}  // namespace

// Checks the main window from its static design through its load to the ways it ends the program.
// Qt Test runs each slot that has a _data partner once per row, and QFETCH picks up the columns by
// name. Every test builds its ProgramFolder before the first Forms::get<MainWindow>(), because get
// loads the window and the load depends on the program's folder. Windows are then reached through
// Forms: get loads when needed, peek only looks.
class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this before every test function and before every data row, so names recorded by
  // one row never reach the next.
  void init() { g_unloads.clear(); }

  void controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");  // a frame, or empty for the window
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");     // twips
    // The control's name is also the row's tag, so a failure report names the control. Names must
    // therefore stay unique in this table.
    auto row = [](const char* name, const char* parent, const QString& caption, int x, int y,
                  int w, int h) {
      QTest::newRow(name) << QString(name) << QString(parent) << caption << QRect(x, y, w, h);
    };
    // The negative x is intended: the button starts left of the window's edge, and the geometry
    // check expects it there.
    row("Command2", "", "开  始", -120, 0, 1095, 375);
    row("Command3", "", "查  询", 960, 0, 975, 375);
    row("Command4", "", "打  印", 1920, 0, 975, 375);
    row("Command1", "", "播  放", 3840, 0, 975, 375);
    row("Command7", "", "帮  助", 4800, 0, 975, 375);
    row("Command9", "", "培   训", 5760, 0, 975, 375);
    row("Command6", "", "退  出", 6720, 0, 855, 375);
    row("Frame2", "", "16PF测验简介", 1200, 600, 6255, 3015);
    row("ShockwaveFlash1", "", "", 0, 3720, 7935, 1095);
    row("Image2", "", "", 2160, 5040, 3900, 1995);
    row("Label2", "", "最佳显示效果：800 * 600", 3240, 7200, 1815, 255);
    row("Label5", "", "软件广告位招租    欢迎合作开发", 7560, 8280, 4935, 375);
    row("Frame1", "", "控制中心", 7920, 120, 3975, 7335);
    row("Command18", "Frame1", "开始测试", 960, 600, 1095, 495);
    row("Command11", "Frame1", "本站简介", 2280, 600, 1095, 495);
    row("Command19", "Frame1", "记录查询", 960, 1080, 1095, 495);
    row("Command20", "Frame1", "背景音乐", 2280, 1080, 1095, 495);
    row("Command24", "Frame1", "系统帮助", 960, 1560, 1095, 495);
    row("Command21", "Frame1", "MP3欣赏", 2280, 1560, 1095, 495);
    row("Command26", "Frame1", "在线升级", 960, 2520, 1095, 495);
    row("Command23", "Frame1", "本站主页", 2280, 2520, 1095, 495);
    row("Command28", "Frame1", "远程辅导", 960, 3000, 1095, 495);
    row("Command29", "Frame1", "联系我们", 2280, 3000, 1095, 495);
    row("Frame3", "Frame1", "MP3播放器", 120, 3960, 3615, 1515);
    // Places are relative to the direct parent, as geometry() reports them. Command15 at (240,
    // 360) lies in Frame3 at (120, 3960), itself in Frame1 at (7920, 120), so in the window it
    // stands at (8280, 4440) twips.
    row("Command15", "Frame3", "曲目", 240, 360, 750, 400);
    row("Command16", "Frame3", "播放", 1080, 360, 750, 400);
    row("Command13", "Frame3", "暂停", 1920, 360, 750, 400);
    row("Command14", "Frame3", "结束", 2760, 360, 750, 400);
    row("Text1", "Frame3", app::HomePageAddress, 360, 960, 3000, 300);
    row("Frame6", "Frame1", "进程", 240, 5760, 2085, 675);
    row("Text2", "Frame6", "0", 120, 240, 1785, 345);
    row("Frame9", "Frame1", "时间", 2400, 5760, 1395, 705);
    row("Text3", "Frame9", "0", 120, 240, 1095, 300);
    row("HScroll1", "Frame1", "", 240, 6600, 3375, 255);
    // The parent is empty although the place falls inside Frame1, which spans 7920 to 11895
    // across. Measured from Frame1 the button would be at (2280, 2040), in the gap between
    // Command21 and Command23; windowDesign() checks that it is not hidden by the frame.
    row("Command8", "", "心理培训", 10200, 2160, 1095, 495);
    row("MovingText1", "", "", 0, 7440, 11895, 735);
  }
  void controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    test::ProgramFolder folder;
    auto* w = Forms::get<MainWindow>()->control(name);
    QVERIFY(w);
    // An empty caption means "not compared", not "must be empty". MovingText1 has such a row, and
    // windowDesign() checks that its text is not empty.
    if (!caption.isEmpty()) QCOMPARE(captionOf(w), caption);
    QCOMPARE(w->geometry(), pxRect(place.x(), place.y(), place.width(), place.height()));
    // Only the direct parent counts. One that is not a group box yields an empty name, which is
    // how the table writes the window itself.
    auto* frame = qobject_cast<QGroupBox*>(w->parentWidget());
    QCOMPARE(frame ? frame->objectName() : QString(), parent);
  }

  void windowDesign() {
    test::ProgramFolder folder;
    MainWindow* m = Forms::get<MainWindow>();
    QCOMPARE(m->windowTitle(),
             QString("Lumatra之16PF性格特质测试 VER 3.3      Kestrune     Http：//www.example.com"));
    QCOMPARE(m->backColor(), QColor(192, 255, 255));
    QVERIFY(!m->windowIcon().isNull());
    QVERIFY(!m->isVisible());  // loading does not show it
    Forms::showModeless(m);
    test::settle();
    // windowState() is a set of flags, so the bit is tested instead of comparing the whole value.
    QVERIFY(m->windowState() & Qt::WindowMaximized);

    // Command8 belongs to the window and lies above the frame it covers.
    auto* c8 = m->control<QPushButton>("Command8");
    QVERIFY(c8->parentWidget() == m->control("Frame1")->parentWidget());
    // childAt() returns the front-most widget at a point. Were Frame1 stacked above its sibling
    // Command8, the answer here would be Frame1, since none of its own controls covers that spot.
    QCOMPARE(c8->parentWidget()->childAt(c8->geometry().center()), c8);

    // The introduction: three paragraphs, the first as the design begins it.
    const QStringList paragraphs = m->control<QLabel>("Label3")->text().split('\n');
    // split() keeps empty parts, so a blank line between paragraphs or a trailing line break would
    // raise the count and fail here.
    QCOMPARE(paragraphs.size(), 3);
    QVERIFY(paragraphs[0].startsWith(
        "    16PF是美国心理学教授卡特尔编制的一套个性心理测验（简称卡氏量表）。"));
    QVERIFY(!m->control<QLabel>("Image2")->pixmap().isNull());
    QVERIFY(!m->control<app::MovingText>("MovingText1")->text().isEmpty());
    QVERIFY(m->control<QLineEdit>("Text1")->alignment() & Qt::AlignHCenter);
    auto* scroll = m->control<QScrollBar>("HScroll1");
    QCOMPARE(scroll->orientation(), Qt::Horizontal);
    QCOMPARE(scroll->minimum(), 0);
    QCOMPARE(scroll->maximum(), 32767);
  }

  // Holds colours only, despite the name; fonts have their own table in fonts_data().
  void coloursAndFonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    // The tag is separate from the control's name because one control can have several rows: Text1
    // is checked for its ground and again for its text, and tags should tell them apart. The role
    // travels as an int and is cast back in coloursAndFonts().
    auto row = [](const char* tag, const char* name, QPalette::ColorRole role, QColor c) {
      QTest::newRow(tag) << QString(name) << int(role) << c;
    };
    const QColor caption(255, 128, 255);
    for (const char* f : {"Frame1", "Frame2", "Frame6", "Frame9"})
      row(f, f, QPalette::WindowText, caption);
    row("Frame3", "Frame3", QPalette::WindowText, QColor(255, 0, 255));
    row("Label3", "Label3", QPalette::WindowText, QColor(255, 192, 128));
    row("Label2", "Label2", QPalette::WindowText, QColor(255, 192, 128));
    row("Label5", "Label5", QPalette::WindowText, caption);
    row("MovingText1 text", "MovingText1", QPalette::WindowText, QColor(255, 0, 255));
    row("MovingText1 ground", "MovingText1", QPalette::Window, QColor(192, 255, 192));
    for (const char* t : {"Text1", "Text2", "Text3"}) row(t, t, QPalette::Base, QColor(224, 224, 224));
    // A frame's caption colour does not reach the controls inside it.
    row("Command18 text", "Command18", QPalette::ButtonText, QColor(Qt::black));
    // Text1 sits in Frame3, which sits in Frame1, and both frames set a caption colour. Child
    // widgets inherit palette roles set on a parent, so a frame that set more than WindowText
    // could turn this text pink.
    row("Text1 text", "Text1", QPalette::Text, QColor(Qt::black));
  }
  void coloursAndFonts() {
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    test::ProgramFolder folder;
    QWidget* w = Forms::get<MainWindow>()->control(name);
    QCOMPARE(colorOf(w, QPalette::ColorRole(role)), colour);
  }

  void fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Label2") << "Label2" << "宋体" << 7.5 << false;
    QTest::newRow("Label5") << "Label5" << "楷体_GB2312" << 15.0 << true;
    QTest::newRow("MovingText1") << "MovingText1" << "宋体" << 9.0 << false;
  }
  void fonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    test::ProgramFolder folder;
    const QFont f = Forms::get<MainWindow>()->control(name)->font();
    // family() gives the family that was asked for, not the one the system substitutes, so the row
    // passes on a machine without these Chinese fonts.
    QCOMPARE(f.family(), family);
    QCOMPARE(f.pointSizeF(), points);
    QCOMPARE(f.bold(), bold);
  }

  void menuBar_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    // Name and caption are joined into one string so that a single list comparison covers names,
    // captions, order and count.
    QTest::addColumn<QStringList>("items");  // name=caption, in order
    QTest::newRow("mnufile") << "mnufile" << "系统文件"
                             << QStringList{"mnutest=开始测试", "backup=数据备份",
                                            "restore=数据恢复", "mnuexit=退    出"};
    QTest::newRow("manag") << "manag" << "数据管理"
                           << QStringList{"mnufind=普通查询", "mnuseek=分类查询",
                                          "mnuprint=报告打印"};
    QTest::newRow("static") << "static" << "统计分析"
                            << QStringList{"exampl=总体统计", "adverg=男    性", "sd=女    性"};
    // Two of these items open submenus. The submenu's action bears the same object name as its
    // QMenu, so "bgsoung" appears here as an item and below as a menu of its own.
    QTest::newRow("rest") << "rest" << "娱乐休闲"
                          << QStringList{"bgsoung=背景音乐", "MP3=MP3欣赏", "vcdplay=VCD播放"};
    QTest::newRow("bgsoung") << "bgsoung" << "背景音乐"
                             << QStringList{"bgplay=播   放", "pause=暂   停"};
    QTest::newRow("MP3") << "MP3" << "MP3欣赏" << QStringList{"mp3play=播   放"};
    QTest::newRow("mnuhelp") << "mnuhelp" << "系统帮助"
                             << QStringList{"mnuexplan=说    明", "mnurenew=常见问题",
                                            "mnuwww=升级主页", "mnuemail=邮    件",
                                            "mnuabout=关    于"};
  }
  void menuBar() {
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    test::ProgramFolder folder;
    MainWindow* m = Forms::get<MainWindow>();
    // findChild() searches all descendants and filters by type, so it finds submenus too and does
    // not confuse a QMenu with the action of the same name.
    auto* qm = m->findChild<QMenu*>(menu);
    QVERIFY(qm);
    QCOMPARE(qm->title(), title);
    QStringList shown;
    for (QAction* a : qm->actions()) {
      QVERIFY(a->isEnabled() && a->isVisible());
      QVERIFY(a->shortcut().isEmpty());
      // A separator would add a bare "=" to the list, so the comparison also shows that the menus
      // have none.
      shown << a->objectName() + "=" + a->text();
    }
    QCOMPARE(shown, items);
  }

  void menuBarOrder() {
    test::ProgramFolder folder;
    QStringList titles;
    for (QAction* a : Forms::get<MainWindow>()->menuBar()->actions()) titles << a->text();
    QCOMPARE(titles, QStringList({"系统文件", "数据管理", "统计分析", "娱乐休闲", "系统帮助"}));
  }

  // The load: status box, music timer stopped at 1000 ms, the help file of
  // the program's folder; no database is opened and no message shown.
  void loadSteps_data() {
    QTest::addColumn<QString>("folder");  // empty: the test's own folder
    // Empty when the expected path depends on the temporary folder, which does not exist yet while
    // the table is built; loadSteps() then works it out.
    QTest::addColumn<QString>("helpFile");
    QTest::newRow("folder") << QString() << QString();
    // Joining "/" and "/tarvo.chm" blindly would give "//tarvo.chm"; this row demands a single
    // slash.
    QTest::newRow("root of the file system") << "/" << "/tarvo.chm";
  }
  void loadSteps() {
    QFETCH(QString, folder);
    QFETCH(QString, helpFile);
    test::ProgramFolder programFolder(false);  // not even a database file
    test::MessageBoxes boxes;
    // Must follow the construction of programFolder and precede Forms::get, so that the load sees
    // the row's folder.
    if (!folder.isEmpty()) setProgramFolderForTesting(folder);
    // Clears the program-wide value first, so a path left by an earlier load cannot satisfy the
    // check below.
    app::setHelpFile(QString());
    MainWindow* m = Forms::get<MainWindow>();
    // The test's folder is put back before the help file is compared. The "/" row therefore passes
    // only if the path was settled during the load, not worked out when asked for.
    setProgramFolderForTesting(programFolder.path());
    QCOMPARE(app::helpFile(),
             helpFile.isEmpty() ? programFolder.path() + "/tarvo.chm" : helpFile);
    QCOMPARE(m->control<QLineEdit>("Text1")->text(), app::HomePageAddress);
    auto* timer = m->findChild<QTimer*>("Timer1");
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(!QFile::exists(programFolder.databasePath()));
  }

  void marqueeScrollsAndWraps() {
    test::ProgramFolder folder;
    MainWindow* m = Forms::get<MainWindow>();
    Forms::showModeless(m);
    auto* marquee = m->control<app::MovingText>("MovingText1");
    const int start = marquee->textOffset();
    QCOMPARE(start, marquee->width());  // enters from the right edge
    marquee->step();
    QVERIFY(marquee->textOffset() < start);
    const int textWidth = marquee->fontMetrics().horizontalAdvance(marquee->text());
    // Enough steps to pass the wrap even at one pixel a step. With a width of 800 and a text of
    // 200, the offset starts at 800; without wrapping, the 1003 steps in all would leave it at
    // -203, and the next check would fail because that is not above -200.
    for (int i = 0; i < marquee->width() + textWidth + 2; ++i) marquee->step();
    QVERIFY(marquee->textOffset() > -textWidth);  // came round again
    // With a larger font the text is measured anew: it leaves later.
    const QFont font = marquee->font();
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 2);
    marquee->setFont(larger);
    QVERIFY(marquee->fontMetrics().horizontalAdvance(marquee->text()) > textWidth);
    // One pixel beyond the old text's end: -201 for a text 200 wide. A marquee still using the old
    // width returns to the right before resting here, while one that measured the larger font goes
    // on through it.
    const int past = -textWidth - 1;  // where the smaller text wraps
    // The step limit ends the loop when that offset is never reached, so a wrong marquee fails the
    // comparison instead of hanging the test.
    for (int i = 0; i < marquee->width() + textWidth + 2 && marquee->textOffset() != past; ++i)
      marquee->step();
    QCOMPARE(marquee->textOffset(), past);
    marquee->setFont(font);
  }

  // StartTest from its three commands shows the instructions modeless; a
  // window still loaded comes forward as it was left, without its load.
  void startTest_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");  // "", "hidden" or "shown"
    // Three commands times three states give nine rows. The empty state is tagged "not loaded" so
    // that its row has a readable name.
    for (const char* c : {"Command2", "Command18", "mnutest"})
      for (const char* b : {"", "hidden", "shown"})
        QTest::addRow("%s %s", c, *b ? b : "not loaded") << QString(c) << QString(b);
  }
  void startTest() {
    QFETCH(QString, command);
    QFETCH(QString, before);
    test::ProgramFolder folder;
    MainWindow* m = Forms::get<MainWindow>();
    Forms::showModeless(m);
    // Choosing Option1 leaves a mark on the window. If the command loaded it afresh, the choice
    // would be gone, which is what the checks on kept detect.
    if (!before.isEmpty()) {
      InstructionsWindow* f = Forms::get<InstructionsWindow>();
      Forms::showModeless(f);
      test::click(f, "Option1");  // "我知道了" enables "确  定"
      // Hiding, unlike closing, keeps the window loaded with its state.
      if (before == "hidden") f->hide();
    }
    // The same column names menu actions and buttons. An action of that name is triggered
    // directly; otherwise the name is taken as a control to click.
    if (auto* a = m->findChild<QAction*>(command))
      a->trigger();
    else
      test::click(m, command);
    // Returned at once: modeless, nothing waits for it.
    QCOMPARE(Forms::modalDepth(), 0);
    // peek, not get: get would load the window itself and hide a command that had done nothing.
    InstructionsWindow* f = Forms::peek<InstructionsWindow>();
    QVERIFY(f && f->isVisible());
    QVERIFY(!f->isModal());
    QVERIFY(!f->parentWidget());
    QCOMPARE(f->windowTitle(), QString("卡特尔性格特质测试须知  "));
    const bool kept = !before.isEmpty();
    // Checked only if the earlier window was reused; a first load must show Option1 unchecked and
    // Command1 disabled.
    QCOMPARE(f->control<QRadioButton>("Option1")->isChecked(), kept);
    QCOMPARE(f->control<QPushButton>("Command1")->isEnabled(), kept);
    QVERIFY(m->isVisible() && m->isEnabled());
  }

  // "退  出" and "退    出" end the program; no other window's unload
  // handling runs.
  void exits_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("退  出") << "Command6";
    QTest::newRow("退    出") << "mnuexit";
  }
  void exits() {
    QFETCH(QString, command);
    test::ProgramFolder folder;
    test::ProgramEnd end;
    Forms::setMainWindow<MainWindow>();
    MainWindow* m = Forms::get<MainWindow>();
    Forms::showModeless(m);
    // The other window is shown and ready to record its unload, so an empty g_unloads at the end
    // means its handler was skipped, not that there was no window.
    Forms::showModeless(Forms::get<OtherWindow>());
    if (auto* a = m->findChild<QAction*>(command))
      a->trigger();
    else
      test::click(m, command);
    test::settle();
    // Exactly one end: zero would mean the command did nothing, two that it ended the program
    // twice.
    QCOMPARE(end.count(), 1);
    // Taken with the next check, this shows that the windows are gone without the other window's
    // handler having run.
    QVERIFY(Forms::loaded().isEmpty());
    QVERIFY(g_unloads.isEmpty());
  }

  // Closing the main window by its frame unloads it alone; the program ends
  // once no window is shown, and windows only loaded go with it.
  void closeByFrame_data() {
    QTest::addColumn<bool>("otherShown");
    QTest::newRow("another window shown") << true;
    QTest::newRow("another window only loaded") << false;
  }
  void closeByFrame() {
    QFETCH(bool, otherShown);
    test::ProgramFolder folder;
    test::ProgramEnd end;
    Forms::setMainWindow<MainWindow>();
    MainWindow* m = Forms::get<MainWindow>();
    Forms::showModeless(m);
    // get only loads the window; it stays invisible unless the row asks for it to be shown.
    OtherWindow* other = Forms::get<OtherWindow>();
    if (otherShown) Forms::showModeless(other);
    m->close();
    test::settle();
    QVERIFY(!Forms::isLoaded<MainWindow>());
    if (otherShown) {
      // With another window still on screen, closing the main window must not end the program.
      // Only closing that last one brings the count to 1.
      QCOMPARE(end.count(), 0);
      QVERIFY(other->isVisible());
      other->close();
      test::settle();
    }
    QCOMPARE(end.count(), 1);
    QVERIFY(Forms::loaded().isEmpty());
    // Holds for both rows: whether the other window was closed by hand or went along with the
    // program's end, its handler ran exactly once. This is the difference from exits(), where it
    // does not run.
    QCOMPARE(g_unloads, QStringList{"otherwindow"});
  }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it;
// without that its meta-object would be undefined at link time.
PF16_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
