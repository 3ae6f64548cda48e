// The statistics menu of the main window: each item counts its scope's
// records anew and opens its window only for two or more.
#include <QAction>
#include <QLabel>
#include <QTest>

#include "app/mainwindow.h"
#include "common/appinfo.h"
#include "records/statisticswindows.h"
#include "statistics_support.h"
#include "testenv.h"

using namespace pf16;
using app::MainWindow;
using namespace pf16::records;

namespace {

// The values of the sex field by which the men's and women's items count. Other values, including
// an empty one, count only in the total.
const QString kMan = QStringLiteral("男");
const QString kWoman = QStringLiteral("女");

// The refusals of the three items, compared in full and punctuation included: the first ends in an
// exclamation mark, the other two do not.
const QString kAllTooFew = QStringLiteral("数据库中的男女记录必须均多于2人才能进行统计分析!");
const QString kMenTooFew = QStringLiteral("数据库中的男性记录必须多于2人才能进行统计分析");
const QString kWomenTooFew = QStringLiteral("数据库中的女性记录必须多于2人才能进行统计分析");

void trigger(MainWindow* main, const char* item) {
  auto* a = main->findChild<QAction*>(QString::fromLatin1(item));
  // On failure QVERIFY2 returns from this helper only. The test is marked as failed with the
  // item's name, but the caller carries on.
  QVERIFY2(a, item);
  a->trigger();
}

// What one menu item did: the design name of the window now shown, or the
// message it showed.
QString outcome(MainWindow* main, const char* item, test::MessageBoxes& boxes) {
  // Forgets the boxes of earlier items, so that the result describes this click alone.
  boxes.clear();
  // The names of the windows visible before the click. Windows in this list are left out of the
  // result, so an item that only brings its open window forward gives an empty string.
  const QStringList before = [] {
    QStringList v;
    for (Form* f : Forms::loaded())
      if (f->isVisible()) v << f->objectName();
    return v;
  }();
  trigger(main, item);
  QStringList result;
  for (const msgbox::Request& r : boxes.shown()) {
    // No icon, OK only, the application's title.
    if (r.icon != msgbox::Icon::None || r.buttons != msgbox::Buttons::Ok || r.title != kAppTitle)
      result << QStringLiteral("<box of another kind>");
    result << r.text;
  }
  for (Form* f : Forms::loaded())
    if (f->isVisible() && !before.contains(f->objectName())) result << f->objectName();
  // Several effects are joined, so a message followed by a window gives "message|formzyl14", which
  // equals no expected value and fails the comparison.
  return result.join(QLatin1Char('|'));
}

// Reads a figure by its label number. In these windows 6 is the count of men; in formzyl14, 3 is
// the total and 9 the count of women.
QString caption(Form* f, int number) { return f->control<QLabel>(labelName(number))->text(); }

}  // namespace

// Fills the database, triggers the three statistics items of the main window and compares what
// outcome() reports with the expected window or message. One test works through a table of counts,
// two change the records while a statistics window is open, and the last one runs without a
// database file.
class TestSampleSize : public QObject {
  Q_OBJECT
 private slots:
  void thresholds_data() {
    QTest::addColumn<QStringList>("sexes");
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("men");
    QTest::addColumn<QString>("women");
    QTest::newRow("no record") << QStringList{} << kAllTooFew << kMenTooFew << kWomenTooFew;
    QTest::newRow("one man") << QStringList{kMan} << kAllTooFew << kMenTooFew << kWomenTooFew;
    QTest::newRow("a man and a woman")
        << QStringList{kMan, kWoman} << "formzyl14" << kMenTooFew << kWomenTooFew;
    // The total and the men's count are both 2, so two windows open, while the women's count of 0
    // is refused.
    QTest::newRow("two men: 2 is enough")
        << QStringList{kMan, kMan} << "formzyl14" << "formzyl17" << kWomenTooFew;
    QTest::newRow("two women") << QStringList{kWoman, kWoman} << "formzyl14" << kMenTooFew
                               << "formzyl18";
    // Three records but only one man and no woman: the total of 3 opens formzyl14 and both
    // single-sex items refuse.
    QTest::newRow("neither sex counts only in the total")
        << QStringList{"", "未知", kMan} << "formzyl14" << kMenTooFew << kWomenTooFew;
  }
  void thresholds() {
    QFETCH(QStringList, sexes);
    QFETCH(QString, all);
    QFETCH(QString, men);
    QFETCH(QString, women);
    test::ProgramFolder folder;
    std::vector<test::ScoreRecord> records;
    // Only the sex matters for the thresholds; the score of 5 is the same in all the records.
    for (const QString& s : sexes) records.push_back(test::uniformRecord(s, 5));
    QVERIFY(test::addRecords(folder.databasePath(), records));
    test::MessageBoxes boxes;
    MainWindow* main = Forms::get<MainWindow>();
    Forms::showModeless(main);
    // The items run one after another on the same main window. formzyl14 may still be open when
    // the next item is triggered, but outcome() then counts it as shown before.
    QCOMPARE(outcome(main, "exampl", boxes), all);
    QCOMPARE(outcome(main, "adverg", boxes), men);
    QCOMPARE(outcome(main, "sd", boxes), women);
    // Refused scopes loaded no window.
    QCOMPARE(Forms::isLoaded<StatisticsWindowMen>(), men == "formzyl17");
    // outcome() sees visible windows only; isLoaded also catches one that was loaded and left
    // hidden.
    QCOMPARE(Forms::isLoaded<StatisticsWindowWomen>(), women == "formzyl18");
  }

  // Records saved by real tests from the main window decide the next click.
  void recordsOfRealTests() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    MainWindow* main = Forms::get<MainWindow>();
    Forms::showModeless(main);
    const QStringList raw = {"10", "7", "15", "12", "14", "12", "12", "10",
                             "9",  "13", "10", "11", "10", "10", "12", "13"};
    // Only the name is set. The counts below rely on the default sex of an Intake being a man.
    test::Intake man;
    man.name = QStringLiteral("王强");
    test::saveManualTest(main, man, raw);
    // One record in the database is below the limit of two.
    QCOMPARE(outcome(main, "exampl", boxes), kAllTooFew);

    test::Intake woman;
    woman.name = QStringLiteral("李梅");
    woman.sex = kWoman;
    woman.age = QStringLiteral("20");
    woman.education = QStringLiteral("本科");
    test::saveManualTest(main, woman, raw);
    // Two records, one of each sex, are enough for the total but not for the men's item tried
    // below.
    QCOMPARE(outcome(main, "exampl", boxes), QStringLiteral("formzyl14"));
    StatisticsWindowAll* all = Forms::peek<StatisticsWindowAll>();
    QCOMPARE(caption(all, 3), QStringLiteral("2"));
    QCOMPARE(caption(all, 6), QStringLiteral("1"));
    QCOMPARE(caption(all, 9), QStringLiteral("1"));
    QCOMPARE(outcome(main, "adverg", boxes), kMenTooFew);

    // The same man is saved again and counts as a second record, which brings the men to 2 and the
    // total to 3.
    test::saveManualTest(main, man, raw);
    QCOMPARE(outcome(main, "adverg", boxes), QStringLiteral("formzyl17"));
    QCOMPARE(caption(Forms::peek<StatisticsWindowMen>(), 6), QStringLiteral("2"));
    // formzyl14 is open still, with the figures of its creation.
    QVERIFY(all->isVisible());
    QCOMPARE(caption(all, 3), QStringLiteral("2"));
    // The empty result means neither a message nor a new window. The total still reads 2 although
    // the database now holds 3 records, because the open window is not filled again.
    QCOMPARE(outcome(main, "exampl", boxes), QString());  // brought forward as it is
    QCOMPARE(caption(all, 3), QStringLiteral("2"));
  }

  // formzyl17 is open; records are deleted until one man is left: the item
  // refuses and the open window keeps its figures.
  void openWindowStaysWhenTheScopeShrinks() {
    test::ProgramFolder folder;
    // The scores 3, 7 and 8 give a mean of 18 / 3 = 6, the figure expected in label 17 at the end.
    QVERIFY(test::addRecords(folder.databasePath(),
                             {test::uniformRecord(kMan, 3), test::uniformRecord(kMan, 7),
                              test::uniformRecord(kMan, 8)}));
    test::MessageBoxes boxes;
    MainWindow* main = Forms::get<MainWindow>();
    Forms::showModeless(main);
    QCOMPARE(outcome(main, "adverg", boxes), QStringLiteral("formzyl17"));
    StatisticsWindowMen* men = Forms::peek<StatisticsWindowMen>();
    QVERIFY(test::deleteRecords(folder.databasePath(), kMan));
    // The new man has a score of 1, so a window that had been refilled would show a count of 1 and
    // a mean of 1 instead of 3 and 6.
    QVERIFY(test::addRecords(folder.databasePath(), {test::uniformRecord(kMan, 1)}));
    QCOMPARE(outcome(main, "adverg", boxes), kMenTooFew);
    // The same pointer means that the window was not unloaded and loaded anew.
    QCOMPARE(Forms::peek<StatisticsWindowMen>(), men);
    QVERIFY(men->isVisible());
    QCOMPARE(caption(men, 6), QStringLiteral("3"));
    QCOMPARE(caption(men, 17), QStringLiteral("6"));
  }

  void databaseThatCannotBeUsed() {
    test::ProgramFolder folder(false);
    test::MessageBoxes boxes;
    MainWindow* main = Forms::get<MainWindow>();
    Forms::showModeless(main);
    for (const char* item : {"exampl", "adverg", "sd"}) {
      // The item is triggered directly because outcome() marks a box whose title is not the
      // application's, and this error has a title of its own.
      boxes.clear();
      trigger(main, item);
      // Exactly one box: the failure must not be followed by a message about too few records.
      QCOMPARE(boxes.shown().size(), 1);
      QCOMPARE(boxes.shown().first().title, QStringLiteral("出错信息"));
      QVERIFY2(boxes.shown().first().text.contains(folder.databasePath()),
               qPrintable(boxes.shown().first().text));
    }
    QVERIFY(!Forms::isLoaded<StatisticsWindowAll>() && !Forms::isLoaded<StatisticsWindowMen>() &&
            !Forms::isLoaded<StatisticsWindowWomen>());
  }
};

PF16_TEST_MAIN(TestSampleSize)
#include "tst_samplesize.moc"
