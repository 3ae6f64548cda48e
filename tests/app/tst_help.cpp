// The help file and its viewer: the shipped tarvo.chm at its default page,
// links, back and forward, damaged files, and F1 and the help commands in the
// program's windows.
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <csignal>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "app/aboutbox.h"
#include "app/help.h"
#include "app/helpchm.h"
#include "app/helpviewer.h"
#include "app/mainwindow.h"
#include "assess_support.h"
#include "assessment/instructionswindow.h"
#include "assessment/personaldatawindow.h"
#include "help_support.h"
#include "testenv.h"

using namespace pf16;
using app::MainWindow;
using app::HelpViewer;

namespace {

const QString kStartPage = QStringLiteral("/index.html");

// A window of the program shown modally while F1 is pressed in it.
class ProbeWindow : public Form {
 public:
  ProbeWindow() : Form("probewindow") { setClientSizeTwips(3000, 2000); }
};

// The viewer program starts and answers within this time on a loaded machine.
constexpr int kViewerWait = 20000;

// Whether the viewer has answered n requests to show a page by now.
bool waitShown(const test::HelpViewerProbe& viewer, int n) {
  return QTest::qWaitFor([&] { return viewer.shown.size() >= n; }, kViewerWait);
}

void pressF1(QWidget* w) {
  w->activateWindow();
  test::settle();
  QTest::keyClick(w->windowHandle(), Qt::Key_F1);
  test::settle();
}

// What the personal-data window holds.
test::Intake personalData(Form* w) {
  test::Intake in;
  in.name = test::ctl<QLineEdit>(w, "Text1")->text();
  in.age = test::ctl<QLineEdit>(w, "Text2")->text();
  in.sex = test::ctl<QRadioButton>(w, "Option1")->isChecked()   ? QStringLiteral("男")
           : test::ctl<QRadioButton>(w, "Option2")->isChecked() ? QStringLiteral("女")
                                                                 : QString();
  in.education = test::ctl<QComboBox>(w, "Combo1")->currentText();
  in.occupation = test::ctl<QComboBox>(w, "Combo3")->currentText();
  in.siblings = test::ctl<QComboBox>(w, "Combo2")->currentText();
  in.father = test::ctl<QComboBox>(w, "Combo4")->currentText();
  in.mother = test::ctl<QComboBox>(w, "Combo5")->currentText();
  return in;
}

HelpViewer* shownViewer() {
  HelpViewer* v = Forms::peek<HelpViewer>();
  return v && v->isVisible() ? v : nullptr;
}

// Clicks the link whose text is given, as the user does: through the window
// system, so that a window blocked by a modal one does not take the click.
void clickLink(HelpViewer* v, const QString& text) {
  app::HelpBrowser* b = v->browser();
  QTextCursor c = b->document()->find(text);
  QVERIFY2(!c.isNull(), qPrintable(text));
  c.setPosition(c.selectionStart() + 1);
  const QPoint at = b->viewport()->mapTo(v, b->cursorRect(c).center());
  QTest::mouseClick(v->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  test::settle();
}

// Whether the picture's ground colour is on screen in the page area.
bool showsBannerPicture(HelpViewer* v) {
  const QImage shot = v->browser()->viewport()->grab().toImage();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) == QColor(32, 96, 192)) return true;
  return false;
}

}  // namespace

class TestHelp : public QObject {
  Q_OBJECT
 private slots:
  void shippedFileOpensAtDefaultPage() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    HelpViewer::showDefaultPage(test::copyHelpFile(folder.path()));
    test::settle();
    HelpViewer* v = shownViewer();
    QVERIFY(v);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(v->currentPage(), kStartPage);
    QCOMPARE(v->windowTitle(), QStringLiteral("16PF性格特质测试 使用说明"));
    const QString text = v->browser()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("16PF性格特质测试 使用说明")));
    for (const char* topic : {"上机测试", "手工计分录入", "测试报告", "记录查询与打印", "分类查询",
                              "统计分析", "数据备份与恢复"})
      QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
    QVERIFY(showsBannerPicture(v));
  }

  // Every page, picture and style sheet a page of the shipped file refers to
  // is in the file.
  void shippedFileHasNoBrokenReference() {
    auto file = app::ChmFile::open(test::binDir() + QStringLiteral("/tarvo.chm"));
    QVERIFY(file);
    const QStringList pages = file->pages();
    QCOMPARE(pages.size(), 8);
    static const QRegularExpression ref(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    for (const QString& page : pages) {
      const QString html = app::helpText(file->read(page).value_or(QByteArray()));
      QVERIFY2(!html.isEmpty(), qPrintable(page));
      for (auto m = ref.globalMatch(html); m.hasNext();) {
        const QString target =
            QUrl(QStringLiteral("chm:") + page).resolved(QUrl(m.next().captured(1))).path();
        QVERIFY2(file->contains(target), qPrintable(page + QStringLiteral(" -> ") + target));
      }
    }
  }

  void followsLinksBackAndForward() {
    test::ProgramFolder folder;
    HelpViewer::showDefaultPage(test::copyHelpFile(folder.path()));
    test::settle();
    HelpViewer* v = shownViewer();
    QVERIFY(v);
    auto* back = test::ctl<QPushButton>(v, "cmdBack");
    auto* forward = test::ctl<QPushButton>(v, "cmdForward");
    QVERIFY(!back->isEnabled() && !forward->isEnabled());

    clickLink(v, QStringLiteral("上机测试"));
    QCOMPARE(v->currentPage(), QStringLiteral("/test.html"));
    QVERIFY(v->browser()->toPlainText().contains(QStringLiteral("电脑计分分析法")));
    clickLink(v, QStringLiteral("测试报告"));
    QCOMPARE(v->currentPage(), QStringLiteral("/report.html"));

    test::click(v, "cmdBack");
    QCOMPARE(v->currentPage(), QStringLiteral("/test.html"));
    test::click(v, "cmdBack");
    QCOMPARE(v->currentPage(), kStartPage);
    QVERIFY(!back->isEnabled());
    test::click(v, "cmdForward");
    QCOMPARE(v->currentPage(), QStringLiteral("/test.html"));
    QVERIFY(back->isEnabled() && forward->isEnabled());

    // Asked for again, the viewer goes to the default page.
    HelpViewer::showDefaultPage(folder.file("tarvo.chm"));
    QCOMPARE(v->currentPage(), kStartPage);
    QVERIFY(v->browser()->toPlainText().contains(QStringLiteral("使用说明")));
  }

  void fileWithoutDefaultTopicOpensAtFirstPage() {
    test::ProgramFolder folder;
    HelpViewer::showDefaultPage(test::binDir() + QStringLiteral("/../testdata/nodefault.chm"));
    HelpViewer* v = shownViewer();
    QVERIFY(v);
    QCOMPARE(v->currentPage(), QStringLiteral("/alpha.html"));
    QVERIFY(v->browser()->toPlainText().contains(QStringLiteral("第一页")));
    QCOMPARE(v->windowTitle(), QStringLiteral("帮助"));
  }

  void missingOrDamagedFileIsReported_data() {
    QTest::addColumn<QString>("content");  // "missing", or how the file is made
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("无法打开帮助文件：");
    QTest::newRow("missing") << "missing" << QStringLiteral("找不到帮助文件：");
    QTest::newRow("empty") << "empty" << damaged;
    QTest::newRow("text") << "text" << damaged;
    QTest::newRow("truncated") << "truncated" << damaged;
    QTest::newRow("folder") << "folder" << QStringLiteral("找不到帮助文件：");
    // Files on which chmlib divides by zero, loops or reads past its buffers.
    for (const char* damage : {"chunk size zero", "listing loop", "window size one",
                               "reset block length zero", "control data section"})
      QTest::newRow(damage) << damage << damaged;
  }
  void missingOrDamagedFileIsReported() {
    QFETCH(QString, content);
    QFETCH(QString, message);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    const QString path = folder.file("tarvo.chm");
    if (content == "empty" || content == "text") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      if (content == "text") f.write("这不是帮助文件。\n");
    } else if (content == "truncated") {
      QFile whole(test::binDir() + QStringLiteral("/tarvo.chm"));
      QVERIFY(whole.open(QIODevice::ReadOnly));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(whole.read(whole.size() / 3));
    } else if (content == "folder") {
      QVERIFY(QDir(folder.path()).mkdir("tarvo.chm"));
    } else if (content != "missing") {
      QVERIFY(test::writeDamagedHelpFile(path, content));
    }
    HelpViewer::showDefaultPage(path);
    test::settle();
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY2(boxes.shown().first().text.startsWith(message), qPrintable(boxes.shown().first().text));
    if (message != QStringLiteral("找不到帮助文件：")) QVERIFY(boxes.shown().first().text.contains(QStringLiteral("该文件已损坏")));
    QVERIFY(boxes.shown().first().text.contains(path));
    QCOMPARE(boxes.shown().first().title, QStringLiteral("帮助"));
    QVERIFY(!shownViewer());
  }

  // ShowHelp returns before the key is handled; the key then opens the file
  // in the viewer program.
  void showHelpReturnsBeforeTheKeyIsHandled() {
    test::ProgramFolder folder;
    test::HelpViewerProbe viewer;
    const QString file = test::copyHelpFile(folder.path());
    app::installHelpKey([file] { return file; });
    app::showHelp();
    QCOMPARE(viewer.processId(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.shown, QStringList{kStartPage}, kViewerWait);
    const auto state = viewer.state();
    QCOMPARE(state.page, kStartPage);
    QVERIFY(state.visible);
    QCOMPARE(state.title, QStringLiteral("16PF性格特质测试 使用说明"));
    QVERIFY(!Forms::isLoaded<HelpViewer>());
  }

  // Each help command of the main window opens the default page of the
  // program's help file; one viewer takes every request.
  void helpCommandsOpenDefaultPage_data() {
    QTest::addColumn<QString>("command");
    for (const char* c : {"Command7", "Command9", "Command11", "Command24", "Command8",
                          "mnuexplan", "mnurenew"})
      QTest::newRow(c) << QString(c);
  }
  void helpCommandsOpenDefaultPage() {
    QFETCH(QString, command);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::HelpViewerProbe viewer;
    test::copyHelpFile(folder.path());
    MainWindow* main = test::shownMainWindow();
    for (int i = 1; i <= 2; ++i) {
      test::runCommand(main, command);
      QTRY_COMPARE_WITH_TIMEOUT(viewer.shown.size(), i, kViewerWait);
      QCOMPARE(viewer.shown.last(), kStartPage);
    }
    const qint64 pid = viewer.processId();
    QVERIFY(pid > 0);
    QCOMPARE(viewer.state().page, kStartPage);
    QVERIFY(viewer.state().visible);
    QCOMPARE(viewer.processId(), pid);
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(main->isVisible());
  }

  // The viewer itself reports a missing file; the program shows nothing.
  void helpCommandWithoutHelpFileIsReported() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::HelpViewerProbe viewer;
    MainWindow* main = test::shownMainWindow();
    test::click(main, "Command7");
    QTRY_COMPARE_WITH_TIMEOUT(
        viewer.messages,
        QStringList{QStringLiteral("找不到帮助文件：\n") + folder.file("tarvo.chm")}, kViewerWait);
    QVERIFY(viewer.shown.isEmpty());
    QVERIFY(!viewer.state().visible);
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(main->isVisible());
  }

  // F1 in any window of the program, once the main window is loaded, opens the
  // help file at its default page; the viewer takes clicks while a modal
  // window of the program waits.
  void f1InAnyWindowOpensHelp_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("About box") << "about";
    QTest::newRow("modal window") << "modal";
  }
  void f1InAnyWindowOpensHelp() {
    QFETCH(QString, window);
    test::ProgramFolder folder;
    test::HelpViewerProbe viewer;
    test::copyHelpFile(folder.path());
    MainWindow* main = test::shownMainWindow();
    if (window == "main") {
      pressF1(main);
    } else if (window == "about") {
      auto* about = Forms::get<app::AboutBox>();
      Forms::showModeless(about);
      pressF1(about);
    } else {
      test::ModalDriver driver;
      bool followed = false;
      driver.on("probewindow", [&](Form* probe) {
        pressF1(probe);
        if (waitShown(viewer, 1)) {
          viewer.click(QStringLiteral("分类查询"));
          followed = viewer.state().page == QStringLiteral("/query.html");
          pressF1(probe);
          waitShown(viewer, 2);
        }
        probe->hide();
      });
      Forms::showModal(Forms::get<ProbeWindow>());
      QVERIFY2(followed, "the help viewer did not follow the link");
    }
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.shown.isEmpty(), kViewerWait);
    QCOMPARE(viewer.state().page, kStartPage);
    QVERIFY(viewer.state().visible);
  }

  // A help file on which chmlib divides by zero or loops, asked for from
  // the personal-data window: the viewer reports it damaged, and the program
  // goes on with what was typed.
  void damagedFileLeavesTheProgramRunning_data() {
    QTest::addColumn<QString>("damage");
    for (const char* damage : {"chunk size zero", "listing loop", "window size one",
                               "reset block length zero", "control data section"})
      QTest::newRow(damage) << QString(damage);
  }
  void damagedFileLeavesTheProgramRunning() {
    QFETCH(QString, damage);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::HelpViewerProbe viewer;
    QVERIFY(test::writeDamagedHelpFile(folder.file("tarvo.chm"), damage));
    test::shownMainWindow();
    const test::Intake intake;
    test::ModalDriver modal;
    bool reported = false, typedInPlace = false;
    modal.on("formzyl2", [&](Form* data) {
      test::fillIntake(data, intake);
      pressF1(data);
      reported = QTest::qWaitFor([&] { return !viewer.messages.isEmpty(); }, kViewerWait);
      typedInPlace = data->isVisible() && personalData(data) == intake;
      data->hide();
    });
    Forms::showModeless(test::startTest());
    test::click(Forms::find("formZYl1"), "Option1");
    test::click(Forms::find("formZYl1"), "Command1");
    QVERIFY(reported);
    QVERIFY2(viewer.messages.first().contains(QStringLiteral("该文件已损坏")),
             qPrintable(viewer.messages.first()));
    QVERIFY(typedInPlace);
    QVERIFY(viewer.shown.isEmpty());
    QVERIFY(boxes.shown().isEmpty());
    // The viewer still answers, and opens a sound file next.
    QVERIFY(!viewer.state().visible);
    const qint64 pid = viewer.processId();
    test::copyHelpFile(folder.path());
    app::showHelp();
    QTRY_COMPARE_WITH_TIMEOUT(viewer.shown, QStringList{kStartPage}, kViewerWait);
    QCOMPARE(viewer.processId(), pid);
  }

  // A viewer that has ended is started anew by the next F1; one that stops
  // answering is ended, and the program says the file cannot be read. The
  // personal data typed stays in place.
  void viewerThatEndsOrFreezesLeavesTheProgramRunning_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("ended") << int(SIGKILL);
    QTest::newRow("frozen") << int(SIGSTOP);
  }
  void viewerThatEndsOrFreezesLeavesTheProgramRunning() {
    QFETCH(int, signal);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::HelpViewerProbe viewer;
    const QString file = test::copyHelpFile(folder.path());
    test::shownMainWindow();
    const test::Intake intake;
    PersonalDataWindow* data = test::loadIntake(intake);
    Forms::showModeless(data);
    pressF1(data);
    QVERIFY(waitShown(viewer, 1));
    const qint64 first = viewer.processId();
    QCOMPARE(::kill(pid_t(first), signal), 0);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.processId(), 0, kViewerWait);
    QTRY_VERIFY_WITH_TIMEOUT(test::processEnded(first), kViewerWait);
    if (signal == SIGSTOP)
      QTRY_COMPARE_WITH_TIMEOUT(
          boxes.texts(), QStringList{QStringLiteral("无法读取帮助文件：\n") + file}, kViewerWait);
    else
      QVERIFY(boxes.shown().isEmpty());
    QVERIFY(data->isVisible());
    QCOMPARE(personalData(data), intake);
    pressF1(data);
    QVERIFY(waitShown(viewer, 2));
    QVERIFY(viewer.processId() != first);
    QCOMPARE(viewer.state().page, kStartPage);
  }

  // While the mode choice waits modally, the viewer answers clicks and the
  // mouse wheel, and F1 on the page it shows leaves it at its place.
  void viewerIsUsableWhileModeChoiceWaits() {
    test::ProgramFolder folder;
    test::HelpViewerProbe viewer;
    test::copyHelpFile(folder.path());
    test::shownMainWindow();
    test::ModalDriver modal;
    int scrolled = -1, kept = -1;
    QString keptPage, followed;
    modal.on("formzyl2", [&](Form* data) {
      test::fillIntake(data, test::Intake());
      pressF1(data);
      if (waitShown(viewer, 1)) test::click(data, "Command1");
      data->hide();
    });
    modal.on("formzyl21", [&](Form* mode) {
      viewer.wheel(3);
      scrolled = viewer.state().scroll;
      pressF1(mode);
      if (waitShown(viewer, 2)) {
        kept = viewer.state().scroll;
        keptPage = viewer.state().page;
      }
      viewer.wheel(-3);
      viewer.click(QStringLiteral("上机测试"));
      followed = viewer.state().page;
      mode->hide();
    });
    Forms::showModeless(test::startTest());
    test::click(Forms::find("formZYl1"), "Option1");
    test::click(Forms::find("formZYl1"), "Command1");
    QCOMPARE(modal.shownModal(), (QStringList{"formzyl2", "formzyl21"}));
    QVERIFY2(scrolled > 0, "the wheel did not scroll the page");
    QCOMPARE(keptPage, kStartPage);
    QCOMPARE(kept, scrolled);
    QCOMPARE(followed, QStringLiteral("/test.html"));
  }

  // The viewer ends with the program: at its end, and when it is killed.
  void viewerEndsWithTheProgram() {
    test::ProgramFolder folder;
    test::ProgramEnd end;
    test::HelpViewerProbe viewer;
    test::copyHelpFile(folder.path());
    MainWindow* main = test::shownMainWindow();
    pressF1(main);
    QVERIFY(waitShown(viewer, 1));
    const qint64 pid = viewer.processId();
    Forms::endProgram();
    QCOMPARE(end.count(), 1);
    QCOMPARE(viewer.processId(), 0);
    QVERIFY(test::processEnded(pid));

    // A program killed outright: the viewer started by a shell killed.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec 3<&0; \"$0\" <&3 & echo $!; wait"),
                 test::binDir() + QStringLiteral("/pf16-helpviewer")});
    QVERIFY(shell.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(shell.canReadLine(), kViewerWait);
    const qint64 orphan = shell.readLine().trimmed().toLongLong();
    QVERIFY(orphan > 0);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += shell.readAll()).contains("ready"), kViewerWait);
    QVERIFY(!test::processEnded(orphan));
    ::kill(pid_t(shell.processId()), SIGKILL);
    QVERIFY(shell.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(test::processEnded(orphan), kViewerWait);
  }
};

PF16_TEST_MAIN(TestHelp)
#include "tst_help.moc"
