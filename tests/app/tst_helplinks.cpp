// The main window's web and mail links: the address each command hands to
// the desktop services, and the upgrade message before the upgrade page.
#include <QTest>

#include "app/addresses.h"
#include "app/mainwindow.h"
#include "help_support.h"
#include "testenv.h"

using namespace pf16;
using app::MainWindow;

// Each data row runs one command of the main window, named by its control or menu item, with its
// own recorders for message boxes and opened addresses. The recorders exist before the window is
// shown and the command runs. The whole list of addresses is compared, so an extra or missing
// opening fails just as a wrong address does.
class TestHelpLinks : public QObject {
  Q_OBJECT
 private slots:
  void commandsHandOverTheirAddress_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QUrl>("address");
    // Built once because two rows, a button and a menu item, expect the same mail address.
    const QUrl mail(QStringLiteral("mailto:") + app::ContactMailAddress);
    QTest::newRow("本站主页") << "Command23" << QUrl(app::HomePageAddress);
    QTest::newRow("picture") << "Image2" << QUrl(app::HomePageAddress);
    QTest::newRow("introduction") << "Label3" << QUrl(app::HomePageAddress);
    QTest::newRow("最佳显示效果") << "Label2" << QUrl(app::SecondSiteAddress);
    QTest::newRow("远程辅导") << "Command28" << QUrl(app::TutoringPageAddress);
    QTest::newRow("升级主页") << "mnuwww" << QUrl(app::UpgradePageAddress);
    QTest::newRow("联系我们") << "Command29" << mail;
    QTest::newRow("邮    件") << "mnuemail" << mail;
  }
  void commandsHandOverTheirAddress() {
    QFETCH(QString, command);
    QFETCH(QUrl, address);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::UrlRecorder urls;
    MainWindow* main = test::shownMainWindow();
    test::runCommand(main, command);
    QCOMPARE(urls.opened, QList<QUrl>{address});
    QVERIFY(boxes.shown().isEmpty());
    // Each click opens the address again.
    test::runCommand(main, command);
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QCOMPARE(urls.opened, (QList<QUrl>{address, address}));
    QVERIFY(main->isVisible());
  }

  void upgradeMessageComesBeforeThePage_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << int(msgbox::Result::Ok);
    QTest::newRow("closed") << int(msgbox::Result::Cancel);
  }
  void upgradeMessageComesBeforeThePage() {
    QFETCH(int, answer);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::UrlRecorder urls;
    // Stays -1 if no box is shown; the callback replaces it with the number of addresses opened by
    // then, so 0 proves the box came first.
    int openedWhileShown = -1;
    boxes.onShown = [&](const msgbox::Request&) { openedWhileShown = int(urls.opened.size()); };
    // Set before the command, since the box appears while the command runs.
    boxes.answer(msgbox::Result(answer));
    MainWindow* main = test::shownMainWindow();
    test::runCommand(main, "Command26");
    QCOMPARE(boxes.shown().size(), 1);
    const msgbox::Request& box = boxes.shown().first();
    QCOMPARE(box.text, QStringLiteral(" 欢迎访问Vondrel，了解心理测验软件最新升级信息！"));
    QCOMPARE(box.title, QStringLiteral("提示"));
    QCOMPARE(box.icon, msgbox::Icon::None);
    QCOMPARE(box.buttons, msgbox::Buttons::Ok);
    QCOMPARE(openedWhileShown, 0);
    // Expected in both rows: closing the box, answered as Cancel, still leads to the page.
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(app::UpgradePageAddress)});
  }
};

PF16_TEST_MAIN(TestHelpLinks)
#include "tst_helplinks.moc"
