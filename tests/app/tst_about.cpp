// The About box: its caption, its keys, GetKeyValue over a registry of the
// test, StartSysInfo and the system's answer for the system-information tool.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "common/units.h"
#include "help_support.h"
#include "testenv.h"

using namespace pf16;
using app::AboutBox;

namespace {

// Exercises the About box along three paths: its look and load state through Forms, its keys and
// buttons through simulated input, and its registry lookup by calling getKeyValue directly. Helper
// objects on the stack set the scene for a test before the box is fetched and last until the test
// returns, so an early return from a failed check still ends them. startSysInfo joins the paths: a
// button click leads to registry lookups, then to either a running program or one message. The two
// key names here are the first and second places asked for the tool.
const QByteArray kMsinfo = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QByteArray kLocation = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kUnavailable = QStringLiteral("此时系统信息不可用");

// Builds binary data from numbers because a C string literal would end at its first zero. {5, 0,
// 0, 0} must stay four bytes long to serve as a REG_DWORD. Values above 127, such as 0xB4, keep
// their bit pattern through the cast to char.
QByteArray bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int v : list) b.append(char(v));
  return b;
}

// Sets PATH for the life of the object.
class SearchPath {
 public:
  // The old PATH is read in the initializer, before the body overwrites it. The change applies to
  // the whole process, so only one value can be in force at a time.
  explicit SearchPath(const QString& path) : saved_(qgetenv("PATH")) {
    qputenv("PATH", QFile::encodeName(path));
  }
  // Restoring in the destructor covers failed checks too: QCOMPARE and QVERIFY leave the test
  // function by returning.
  ~SearchPath() { qputenv("PATH", saved_); }

 private:
  QByteArray saved_;
};

}  // namespace

class TestAbout : public QObject {
  Q_OBJECT
 private slots:
  // OK hides the box without unloading it, so load-time work must not run again at the next
  // showing. The hand-set caption is the probe: a second load would put the original caption back.
  void captionIsSetOnceAtLoad() {
    test::ProgramFolder folder;
    auto* box = Forms::get<AboutBox>();
    QCOMPARE(box->windowTitle(), QStringLiteral("关于 16PF性格特质测试"));
    QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(box->windowFlags() & Qt::WindowSystemMenuHint));
    Forms::showModeless(box);
    test::click(box, "cmdOK");
    QVERIFY(!box->isVisible());
    QCOMPARE(Forms::peek<AboutBox>(), box);  // hidden, still loaded
    box->setCaption("changed by hand");
    Forms::showModeless(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("changed by hand"));  // no second load
  }

  // The box's controls: caption, place, font and colour; the etched rule; its
  // size and frame.
  void boxDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");  // twips; a negative width: sized to the text
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("Label5") << "Label5" << "Lumatra系列软件" << QRect(840, 360, 4455, 375)
                            << "楷体_GB2312" << 15.75 << false << QColor(128, 128, 255);
    QTest::newRow("Label4") << "Label4" << "16PF性格特质测试" << QRect(1560, 1080, 3015, 375)
                            << "楷体_GB2312" << 15.75 << true << QColor(255, 0, 0);
    // The width of -1 sends this row down the branch of boxDesign that compares the size with
    // sizeHint, since the text's extent depends on the fonts of the machine.
    QTest::newRow("lblVersion") << "lblVersion" << "VER 3.3  FOR WINDOWS 98 /2000/XP"
                                << QRect(1455, 1800, -1, -1) << "Times New Roman" << 9.0 << false
                                << QColor(0, 0, 255);
    // For the buttons, the empty family makes boxDesign skip the font checks, and the colour is
    // compared only for labels. The 0.0, false and QColor() here merely fill the columns.
    QTest::newRow("cmdOK") << "cmdOK" << "确定" << QRect(4440, 2880, 1260, 345) << "" << 0.0
                           << false << QColor();
    QTest::newRow("cmdSysInfo") << "cmdSysInfo" << "系统信息(&S)" << QRect(4440, 3315, 1245, 345)
                                << "" << 0.0 << false << QColor();
  }
  void boxDesign() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    test::ProgramFolder folder;
    auto* box = Forms::get<AboutBox>();
    QWidget* w = box->control(name);
    QVERIFY(w);
    // The cast tells labels from buttons. A control that is neither would give a null pointer in
    // the other branch, so new rows need one of these two types.
    if (auto* l = qobject_cast<QLabel*>(w)) {
      QCOMPARE(l->text(), caption);
      QCOMPARE(l->palette().color(QPalette::WindowText), colour);
    } else {
      QCOMPARE(qobject_cast<QPushButton*>(w)->text(), caption);
    }
    // Positions and sizes go from twips to pixels through the same helpers as the expected frame
    // size, so the table can hold design units.
    QCOMPARE(w->pos(), pxPoint(place.x(), place.y()));
    if (place.width() >= 0) {
      QCOMPARE(w->size(), pxSize(place.width(), place.height()));
    } else {
      QCOMPARE(w->size(), w->sizeHint());
      // Alignment is read as a Qt property because w is a plain QWidget pointer here. The flag
      // test accepts a vertical alignment set beside the horizontal one.
      QVERIFY(w->property("alignment").value<Qt::Alignment>() & Qt::AlignHCenter);
      QVERIFY(!w->autoFillBackground());  // transparent
    }
    if (!family.isEmpty()) {
      QCOMPARE(w->font().family(), family);
      QCOMPARE(w->font().pointSizeF(), points);
      QCOMPARE(w->font().bold(), bold);
    }
  }

  void boxFrameAndRule() {
    test::ProgramFolder folder;
    auto* box = Forms::get<AboutBox>();
    QCOMPARE(box->size(), pxSize(6015, 3720));
    QVERIFY(!box->windowIcon().isNull());
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(box->minimumSize(), QSize(0, 0));  // a frame that can be resized
    // Each line becomes one string so that a failure prints its coordinates, colour and width
    // together. Sorting removes the dependence on drawing order. It sorts as text, which puts
    // "120,..." before "90,...".
    QStringList lines;
    for (const TwipLine& l : box->designLines())
      lines << QString("%1,%2-%3,%4 %5 %6px")
                   .arg(l.x1).arg(l.y1).arg(l.x2).arg(l.y2).arg(l.color.name()).arg(l.widthPx);
    lines.sort();
    QCOMPARE(lines, (QStringList{"120,2760-5669,2760 #ffffff 2px", "90,2760-5654,2760 #808080 1px"}));
  }

  void menuItemShowsTheBoxModeless() {
    test::ProgramFolder folder;
    auto* main = Forms::get<app::MainWindow>();
    Forms::showModeless(main);
    main->findChild<QAction*>("mnuabout")->trigger();
    test::settle();
    auto* box = Forms::peek<AboutBox>();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QCOMPARE(test::ctl<QLabel>(box, "lblVersion")->text(),
             QStringLiteral("VER 3.3  FOR WINDOWS 98 /2000/XP"));
    test::click(box, "cmdOK");
    // The second trigger comes after OK has hidden the box, and must show the same object again
    // instead of creating another.
    main->findChild<QAction*>("mnuabout")->trigger();
    QCOMPARE(Forms::peek<AboutBox>(), box);
    QVERIFY(box->isVisible());
  }

  void keysPressOk_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
  }
  void keysPressOk() {
    QFETCH(int, key);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    auto* box = Forms::get<AboutBox>();
    Forms::showModeless(box);
    box->activateWindow();
    test::settle();
    // The key goes to the native window, not to a chosen widget, so Qt routes it as it would a
    // real key press. The box has to be active first.
    QTest::keyClick(box->windowHandle(), Qt::Key(key));
    test::settle();
    QVERIFY(!box->isVisible());
    // Hidden but still loaded is the expected state for Esc as well as for both Enter keys.
    QVERIFY(Forms::isLoaded<AboutBox>());
    QVERIFY(boxes.shown().isEmpty());
  }

  void altSRunsSystemInformation() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::TestRegistry reg;  // knows no key
    auto* box = Forms::get<AboutBox>();
    Forms::showModeless(box);
    // Qt matches shortcuts against the active window, so Alt+S sent too early would be lost.
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTest::keyClick(box->windowHandle(), Qt::Key_S, Qt::AltModifier);
    // A shortcut presses its button visibly, with a short delay.
    QTRY_COMPARE(boxes.texts(), QStringList{kUnavailable});
    QCOMPARE(boxes.shown().first().title, QStringLiteral("16PF性格特质测试"));
    QCOMPARE(boxes.shown().first().icon, msgbox::Icon::None);
    QVERIFY(box->isVisible());
  }

  void getKeyValue_data() {
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("outcome");  // "true", "false" or "fails"
    QTest::addColumn<QString>("value");
    const QByteArray path = QByteArrayLiteral("C:\\WINDOWS\\msinfo32.exe");
    QTest::newRow("REG_SZ with final zero") << registry::kString << path + '\0' << "true"
                                            << QString::fromLatin1(path);
    QTest::newRow("REG_SZ without final zero") << registry::kString << path << "true"
                                               << QString::fromLatin1(path);
    QTest::newRow("REG_SZ of double-byte text")
        << registry::kString << QStringLiteral("/opt/系统 信息").toLocal8Bit() + '\0' << "true"
        << QStringLiteral("/opt/系统 信息");
    // Expected REG_DWORD texts follow from dropping one final zero byte, then writing the rest
    // from last to first in unpadded hex. 298 is stored as 2A 01 00 00; without the last zero that
    // gives 0, 1, 2A, hence "&h012A". 5 gives 0, 0, 5. In the full value the last byte is 12, so
    // nothing is dropped.
    QTest::newRow("REG_DWORD 298") << registry::kDword << bytes({0x2A, 0x01, 0, 0}) << "true"
                                   << "&h012A";
    QTest::newRow("REG_DWORD 5") << registry::kDword << bytes({5, 0, 0, 0}) << "true" << "&h005";
    QTest::newRow("REG_DWORD full") << registry::kDword << bytes({0x78, 0x56, 0xB4, 0x12})
                                    << "true" << "&h12B45678";
    // Types other than REG_SZ and REG_DWORD count as found but yield empty text. startSysInfo
    // relies on this distinction in its REG_EXPAND_SZ row.
    QTest::newRow("REG_EXPAND_SZ") << registry::kExpandString << path + '\0' << "true" << "";
    QTest::newRow("REG_BINARY") << registry::kBinary << bytes({1, 2, 3}) << "true" << "";
    // The limit counts the final zero: 1023 characters plus the zero are exactly 1024 bytes and
    // pass, while one more character makes 1025 and returns false.
    QTest::newRow("1024 bytes") << registry::kString << QByteArray(1023, 'x') + '\0' << "true"
                                << QString(1023, 'x');
    QTest::newRow("over 1024 bytes") << registry::kString << QByteArray(1024, 'x') + '\0'
                                     << "false" << "";
    QTest::newRow("no data") << registry::kString << QByteArray() << "fails" << "";
  }
  void getKeyValue() {
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, outcome);
    QFETCH(QString, value);
    test::TestRegistry reg;
    reg.setValue(kMsinfo, "PATH", type, data);
    // The preset text shows that the output is overwritten. Without it, the rows expecting an
    // empty value would pass even if getKeyValue never touched its argument.
    QString keyVal = QStringLiteral("left over");
    if (outcome == "fails") {
      QVERIFY_THROWS_EXCEPTION(app::RegistryValueError,
                               AboutBox::getKeyValue(registry::kLocalMachine, kMsinfo, "PATH",
                                                     keyVal));
    } else {
      const bool ok = AboutBox::getKeyValue(registry::kLocalMachine, kMsinfo, "PATH", keyVal);
      QCOMPARE(ok, outcome == "true");
      QCOMPARE(keyVal, value);
    }
    QCOMPARE(reg.lastAccess, 0x2003Fu);
    // These counts are checked after the exception case too, so the key must be closed on the
    // throwing path as well.
    QCOMPARE(reg.opened, 1);
    QCOMPARE(reg.closed, 1);
  }

  // The first call finds the key but no value, so it opens and closes once. The second asks for an
  // unknown key, which adds nothing to either count. Both clear the output.
  void getKeyValueOfMissingKeyOrValue() {
    test::TestRegistry reg;
    reg.addKey(kMsinfo);
    QString keyVal = QStringLiteral("left over");
    QVERIFY(!AboutBox::getKeyValue(registry::kLocalMachine, kMsinfo, "PATH", keyVal));
    QCOMPARE(keyVal, QString());
    QCOMPARE(reg.closed, reg.opened);
    keyVal = QStringLiteral("left over");
    QVERIFY(!AboutBox::getKeyValue(registry::kLocalMachine, kLocation, "MSINFO", keyVal));
    QCOMPARE(keyVal, QString());
    QCOMPARE(reg.opened, 1);
    QCOMPARE(reg.closed, 1);
  }

  // "系统信息(&S)" over registries of the test; the tool is a small program
  // that leaves a mark when it runs.
  void startSysInfo_data() {
    // What decides secondLookup is whether a PATH value exists, not whether it is usable. A
    // missing program, an unsupported type or empty data ends in the message without asking the
    // other key.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("secondLookup");
    QTest::newRow("PATH names the tool") << "path" << true << false;
    QTest::newRow("PATH with double-byte characters") << "path-cjk" << true << false;
    QTest::newRow("PATH names a missing program") << "path-missing" << false << false;
    QTest::newRow("PATH of REG_EXPAND_SZ") << "path-expand" << false << false;
    QTest::newRow("PATH without data") << "path-empty" << false << false;
    QTest::newRow("folder holds MSINFO32.EXE") << "location" << true << true;
    QTest::newRow("folder without MSINFO32.EXE") << "location-missing" << false << true;
    QTest::newRow("no value at all") << "none" << false << true;
  }
  void startSysInfo() {
    QFETCH(QString, setting);
    QFETCH(bool, started);
    QFETCH(bool, secondLookup);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::TestRegistry reg;
    // Both keys exist in each row, so the rows differ only in their values; "none" leaves both
    // keys without one.
    reg.addKey(kMsinfo);
    reg.addKey(kLocation);
    const QString tools = folder.file("tools");
    QString program;
    if (setting == "path" || setting == "path-expand") {
      program = test::makeMarkerProgram(tools + "/sysinfo");
      reg.setValue(kMsinfo, "PATH",
                   setting == "path" ? registry::kString : registry::kExpandString,
                   QFile::encodeName(program) + '\0');
    } else if (setting == "path-cjk") {
      program = test::makeMarkerProgram(tools + QStringLiteral("/系统 信息/工具"));
      reg.setValue(kMsinfo, "PATH", registry::kString, QFile::encodeName(program) + '\0');
    } else if (setting == "path-missing") {
      reg.setValue(kMsinfo, "PATH", registry::kString, QFile::encodeName(tools + "/none") + '\0');
    } else if (setting == "path-empty") {
      reg.setValue(kMsinfo, "PATH", registry::kString, QByteArray());
    }
    if (setting.startsWith("location") || setting.startsWith("path")) {
      // A usable second answer, which must not be used after a PATH value.
      QDir().mkpath(tools + "/msinfo");
      const QString msinfo = test::makeMarkerProgram(tools + "/msinfo/MSINFO32.EXE");
      if (setting == "location") program = msinfo;
      // The program is made and then removed, so the folder named by MSINFO exists and only the
      // file is absent.
      if (setting == "location-missing") QFile::remove(msinfo);
      reg.setValue(kLocation, "MSINFO", registry::kString, QFile::encodeName(tools + "/msinfo"));
    }

    auto* box = Forms::get<AboutBox>();
    Forms::showModeless(box);
    test::click(box, "cmdSysInfo");
    test::settle();
    QCOMPARE(boxes.texts(), started ? QStringList() : QStringList{kUnavailable});
    QCOMPARE(reg.asked.contains(kLocation), secondLookup);
    QCOMPARE(reg.closed, reg.opened);
    // The started tool is a separate process and leaves its mark some time after the click, hence
    // the polling for up to ten seconds.
    if (started) QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(test::markerOf(program)), 10000);
    if (setting.startsWith("path")) QVERIFY(!QFile::exists(tools + "/msinfo/MSINFO32.EXE.started"));
    QVERIFY(box->isVisible());
  }

  // Off Windows, the registry names the first system-information tool found
  // on the search path.
  void systemRegistryNamesTheFirstToolOnThePath_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    // The tools are listed in the reverse of the expected preference, so picking the first one
    // installed would fail this row.
    QTest::newRow("all three") << QStringList{"gnome-system-monitor", "kinfocenter", "hardinfo"}
                               << "hardinfo";
    QTest::newRow("KDE and GNOME") << QStringList{"gnome-system-monitor", "kinfocenter"}
                                   << "kinfocenter";
    QTest::newRow("GNOME") << QStringList{"gnome-system-monitor"} << "gnome-system-monitor";
    QTest::newRow("none") << QStringList{} << "";
  }
  void systemRegistryNamesTheFirstToolOnThePath() {
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    test::ProgramFolder folder;
    const QString bin = folder.file("bin");
    for (const QString& name : installed) test::makeMarkerProgram(bin + "/" + name);
    // Replacing PATH completely keeps tools installed on the test machine out of the search.
    // Otherwise the "none" row could find one. No TestRegistry is set up here, so the program's
    // own registry answers.
    SearchPath path(bin + ":" + folder.file("empty"));
    QString keyVal;
    const bool ok = AboutBox::getKeyValue(registry::kLocalMachine, kMsinfo, "PATH", keyVal);
    QCOMPARE(ok, !expected.isEmpty());
    QCOMPARE(keyVal, expected.isEmpty() ? QString() : bin + "/" + expected);
    // The second key has no answer here even when a tool was found, so PATH is the sole source.
    QVERIFY(!AboutBox::getKeyValue(registry::kLocalMachine, kLocation, "MSINFO", keyVal));
  }
};

PF16_TEST_MAIN(TestAbout)
#include "tst_about.moc"
