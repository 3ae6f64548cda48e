// The help file and its viewer: the shipped tarvo.chm at its default page,
// links, back and forward, damaged files, and F1 and the help commands in the
// program's windows.
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "app/formzyl8.h"
#include "app/formzylmain.h"
#include "app/help.h"
#include "app/helpchm.h"
#include "app/helpviewer.h"
#include "help_support.h"
#include "testenv.h"

using namespace pf16;
using app::HelpViewer;

namespace {

const QString kStartPage = QStringLiteral("/index.html");

// A window of the program shown modally while F1 is pressed in it.
class ProbeWindow : public Form {
 public:
  ProbeWindow() : Form("probewindow") { setClientSizeTwips(3000, 2000); }
};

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
    }
    HelpViewer::showDefaultPage(path);
    test::settle();
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY2(boxes.shown().first().text.startsWith(message), qPrintable(boxes.shown().first().text));
    QVERIFY(boxes.shown().first().text.contains(path));
    QCOMPARE(boxes.shown().first().title, QStringLiteral("帮助"));
    QVERIFY(!shownViewer());
  }

  // ShowHelp returns before the key is handled; the key then opens the file.
  void showHelpReturnsBeforeTheKeyIsHandled() {
    test::ProgramFolder folder;
    const QString file = test::copyHelpFile(folder.path());
    app::installHelpKey([file] { return file; });
    app::showHelp();
    QVERIFY(!Forms::isLoaded<HelpViewer>());
    test::settle();
    QVERIFY(shownViewer());
    QCOMPARE(shownViewer()->currentPage(), kStartPage);
  }

  // Each help command of the main window opens the default page of the
  // program's help file.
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
    test::copyHelpFile(folder.path());
    auto* main = Forms::get<app::FormZylMain>();
    Forms::showModeless(main);
    test::settle();
    if (auto* item = main->findChild<QAction*>(command))
      item->trigger();
    else
      test::click(main, command);
    test::settle();
    HelpViewer* v = shownViewer();
    QVERIFY(v);
    QCOMPARE(v->currentPage(), kStartPage);
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(main->isVisible());
  }

  void helpCommandWithoutHelpFileIsReported() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    auto* main = Forms::get<app::FormZylMain>();
    Forms::showModeless(main);
    test::click(main, "Command7");
    test::settle();
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("找不到帮助文件：\n") + folder.file("tarvo.chm")});
    QVERIFY(!shownViewer());
    QVERIFY(main->isVisible());
  }

  // F1 in any window of the program, once the main window is loaded, opens the
  // help file at its default page; a help window from a modal window can be
  // used while that window waits.
  void f1InAnyWindowOpensHelp_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("About box") << "about";
    QTest::newRow("modal window") << "modal";
  }
  void f1InAnyWindowOpensHelp() {
    QFETCH(QString, window);
    test::ProgramFolder folder;
    test::copyHelpFile(folder.path());
    auto* main = Forms::get<app::FormZylMain>();
    Forms::showModeless(main);
    test::settle();
    auto pressF1 = [](QWidget* w) {
      w->activateWindow();
      test::settle();
      QTest::keyClick(w->windowHandle(), Qt::Key_F1);
      test::settle();
    };
    if (window == "main") {
      pressF1(main);
    } else if (window == "about") {
      auto* about = Forms::get<app::FormZyl8>();
      Forms::showModeless(about);
      pressF1(about);
    } else {
      test::ModalDriver driver;
      bool followed = false;
      driver.on("probewindow", [&](Form* probe) {
        pressF1(probe);
        if (HelpViewer* v = shownViewer()) {
          clickLink(v, QStringLiteral("分类查询"));
          followed = v->currentPage() == QStringLiteral("/query.html");
          HelpViewer::showDefaultPage(folder.file("tarvo.chm"));
        }
        probe->hide();
      });
      Forms::showModal(Forms::get<ProbeWindow>());
      QVERIFY2(followed, "the help window was blocked by the modal window");
    }
    HelpViewer* v = shownViewer();
    QVERIFY(v);
    QCOMPARE(v->currentPage(), kStartPage);
  }
};

PF16_TEST_MAIN(TestHelp)
#include "tst_help.moc"
