// Statistics: figures cut to their length, the six sheets computed from the
// database when they are created, the windows' buttons, and the printed
// sheets of each scope.
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QFile>
#include <QTest>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "common/database.h"
#include "common/print.h"
#include "common/units.h"
#include "print_support.h"
#include "records/statistics.h"
#include "records/statisticswindows.h"
#include "statistics_support.h"
#include "testenv.h"

using namespace pf16;
using namespace pf16::records;
using test::ScoreRecord;

namespace {

// The sex texts as the records store them. The scope filters compare 性别 with exactly these two
// strings, so a record holding anything else, or an empty text, belongs to neither the men's nor
// the women's sheet.
const QString kMan = QStringLiteral("男");
const QString kWoman = QStringLiteral("女");

// Reads a label by its number. A sheet without that label yields a text such as <no Label3>, so a
// comparison fails with the number in its output instead of dereferencing a null pointer.
QString caption(Form* f, int number) {
  auto* l = f->control<QLabel>(labelName(number));
  return l ? l->text() : QStringLiteral("<no Label%1>").arg(number);
}

// Records whose factor A scores are given; the other factors score 5.
std::vector<ScoreRecord> factorA(const QString& sex, const QList<int>& scores) {
  std::vector<ScoreRecord> r;
  for (int s : scores) {
    ScoreRecord rec = test::uniformRecord(sex, 5);
    // Index 0 is factor A, whose mean and deviation appear in labels 17 and 18. Keeping the other
    // fifteen factors at 5 means that a query reading the wrong column shows up as a mean of 5.
    rec.scores[0] = s;
    r.push_back(rec);
  }
  return r;
}

// Converts position and size separately from pixels to twips, the unit of the design tables (1440
// to the inch), so that a widget can be compared directly with its designed rectangle.
QRect twipRect(QWidget* w) {
  return QRect(twips(w->x()), twips(w->y()), twips(w->width()), twips(w->height()));
}

}  // namespace

// Tests that open a sheet first write their records into a temporary program folder, then create
// the form and read its labels back by number. A sheet computes its figures once, at creation, so
// the records must be in the database before the form is requested, and new records show only
// after the form has been unloaded and created again. Each message box is caught by a MessageBoxes
// object, which has to exist before the action that may raise one.
class TestStatistics : public QObject {
  Q_OBJECT
 private slots:
  void figureTextIsCutNeverRounded_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    // The length counts characters, the decimal point included. 5/3 is written as 1.66666666666667
    // and its first five characters are 1.666, where rounding would give 1.667.
    QTest::newRow("mean of 1, 2, 2") << QVariant(5.0 / 3.0) << 5 << "1.666";
    QTest::newRow("mean of 1, 2") << QVariant(1.5) << 5 << "1.5";
    QTest::newRow("deviation of 1, 2") << QVariant(std::sqrt(0.5)) << 6 << "0.7071";
    QTest::newRow("deviation of 3, 7") << QVariant(std::sqrt(8.0)) << 6 << "2.8284";
    // Whole values carry no decimal point or trailing zeros, so the cut has nothing to remove: 5.0
    // becomes 5, not 5.000.
    QTest::newRow("whole mean") << QVariant(5.0) << 5 << "5";
    QTest::newRow("zero deviation") << QVariant(0.0) << 6 << "0";
    QTest::newRow("ten") << QVariant(10.0) << 5 << "10";
    // Rounding to three decimals would carry this up to 3.000. Cutting keeps 2.999.
    QTest::newRow("nines are not carried") << QVariant(2.99999) << 5 << "2.999";
    QTest::newRow("below one") << QVariant(0.25) << 5 << "0.25";
    QTest::newRow("count") << QVariant(qlonglong(7)) << 5 << "7";
    // The cut works on the text of any number, so a whole number longer than the length loses its
    // last digits too.
    QTest::newRow("long count cut") << QVariant(qlonglong(123456)) << 5 << "12345";
    // A length of 40 is longer than the text, so this row shows the number format by itself: 15
    // significant digits, with the last one rounded before any cut takes place.
    QTest::newRow("15 significant digits") << QVariant(1.0 / 7.0) << 40 << "0.142857142857143";
    QTest::newRow("no value") << QVariant() << 5 << "";
    // A typed null differs from the invalid variant above: it has the type double and would
    // convert to 0. It has to give an empty text, because 0 is a real result, for example the
    // deviation of equal scores.
    QTest::newRow("NULL of the engine") << QVariant(QMetaType(QMetaType::Double)) << 6 << "";
  }
  void figureTextIsCutNeverRounded() {
    QFETCH(QVariant, value);
    QFETCH(int, length);
    QFETCH(QString, text);
    QCOMPARE(figureText(value, length), text);
  }

  // The query texts of each scope, in the order they run, with the label
  // and the figure length of each.
  void queryTexts_data() {
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QList<int>>("countLabels");
    QTest::addColumn<QString>("filter");
    const QString total = "SELECT count(*) AS [mz1] FROM 用户信息;";
    const QString men = "SELECT count(*) AS [mnan1] FROM 用户信息 where 性别='男';";
    const QString women = "SELECT count(*) AS [mnu1] FROM 用户信息 where 性别='女';";
    // Only the sheet of all records runs three counts, for total, men and women. With 16 means and
    // 16 deviations that makes 3 + 32 = 35 queries; a sheet for one sex has 1 + 32 = 33.
    QTest::newRow("all records: 35") << int(StatisticsScope::All) << QStringList{total, men, women}
                                     << QList<int>{3, 6, 9} << "";
    QTest::newRow("men: 33") << int(StatisticsScope::Men) << QStringList{men} << QList<int>{6}
                             << " where 性别='男'";
    QTest::newRow("women: 33") << int(StatisticsScope::Women) << QStringList{women}
                               << QList<int>{9} << " where 性别='女'";
  }
  // Builds the expected list independently of the code under test and compares it text by text.
  // The mixed upper and lower case of the column names is part of the expected text, so a change
  // of case alone fails here.
  void queryTexts() {
    QFETCH(int, scope);
    QFETCH(QStringList, counts);
    QFETCH(QList<int>, countLabels);
    QFETCH(QString, filter);
    // Column, alias and label of each mean, then of each deviation.
    const QStringList meanColumns = {"A标", "b标", "C标", "e标", "f标", "g标", "h标", "i标",
                                     "l标", "m标", "n标", "o标", "q1标", "q2标", "q3标", "q4标"};
    // Each alias is the factor's code followed by 1. For the last four factors the code itself
    // ends in a digit, so q1 gives q11.
    const QStringList meanAliases = {"a1", "b1", "c1", "e1", "f1", "g1", "h1", "i1",
                                     "l1", "m1", "n1", "o1", "q11", "q21", "q31", "q41"};
    // Means sit on every second label, with the deviation on the number after it. The run breaks
    // between 23 and 38 because 25 is a heading and 26 to 37 are row captions.
    const QList<int> meanLabelNumbers = {17, 19, 21, 23, 38, 40, 42, 44,
                                         46, 48, 50, 52, 54, 56, 58, 60};
    // The order is fixed: the counts, then all means, then all deviations. Counts and means are
    // cut to 5 characters and deviations to 6, which leaves three and four decimals after a single
    // leading digit.
    QList<StatisticsQuery> expected;
    for (int i = 0; i < counts.size(); ++i) expected.append({counts[i], countLabels[i], 5});
    for (int i = 0; i < kFactorCount; ++i)
      expected.append({"SELECT AVG(" + meanColumns[i] + ") AS [" + meanAliases[i] +
                           "] FROM 用户信息" + filter + ";",
                       meanLabelNumbers[i], 5});
    for (int i = 0; i < kFactorCount; ++i) {
      // Dropping the last character turns the alias back into the code: a1 gives a, and q11 gives
      // q1. The deviation of q1 is therefore read from q1标 under the alias q1s1, and goes to label
      // 54 + 1 = 55.
      const QString code = meanAliases[i].chopped(1);
      expected.append({"SELECT stdev(" + code + "标) AS [" + code + "s1] FROM 用户信息" + filter +
                           ";",
                       meanLabelNumbers[i] + 1, 6});
    }
    const std::vector<StatisticsQuery> actual = statisticsQueries(StatisticsScope(scope));
    // The size is checked before the loop because a failed comparison returns from the test, so
    // the loop never indexes past the end of a shorter list.
    QCOMPARE(int(actual.size()), counts.size() == 3 ? 35 : 33);
    for (int i = 0; i < expected.size(); ++i) {
      QCOMPARE(actual[i].sql, expected[i].sql);
      QCOMPARE(actual[i].label, expected[i].label);
      QCOMPARE(actual[i].length, expected[i].length);
    }
  }

  // The worked figures of factor A, through the window of all records.
  void figuresOfFactorA_data() {
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("deviation");
    // The mean is 5/3. The squared distances add up to 4/9 + 1/9 + 1/9 = 2/3, divided by n - 1 = 2
    // this is 1/3, and its root 0.57735 is cut to 0.5773.
    QTest::newRow("1, 2, 2") << QList<int>{1, 2, 2} << "1.666" << "0.5773";
    QTest::newRow("1, 2") << QList<int>{1, 2} << "1.5" << "0.7071";
    // The mean is 5 and the squares add up to 8. Divided by 1 the root is 2.8284; a divisor of n
    // would give 2.
    QTest::newRow("3, 7: divisor n - 1") << QList<int>{3, 7} << "5" << "2.8284";
    QTest::newRow("all 5") << QList<int>{5, 5, 5, 5} << "5" << "0";
    // A score of 0 is a value, not a gap: the mean is 6/3 = 2, and the squares 4 + 4 + 16 = 24
    // over 2 give the root of 12. Skipping the zeros would give a mean of 6 and no deviation.
    QTest::newRow("scores of 0 count") << QList<int>{0, 0, 6} << "2" << "3.4641";
  }
  void figuresOfFactorA() {
    QFETCH(QList<int>, scores);
    QFETCH(QString, mean);
    QFETCH(QString, deviation);
    test::ProgramFolder folder;
    QVERIFY(test::addRecords(folder.databasePath(), factorA(kMan, scores)));
    StatisticsWindowAll* w = Forms::get<StatisticsWindowAll>();
    // Checked before any label is read, so that a sheet whose queries failed is reported as such
    // and not as a wrong figure.
    QVERIFY(w->computed());
    QCOMPARE(caption(w, 17), mean);
    QCOMPARE(caption(w, 18), deviation);
    QCOMPARE(caption(w, 3), QString::number(scores.size()));
  }

  // Every factor reads its own column into its own labels, by scope; a
  // record of neither sex counts only in the total.
  void eachScopeAndFactorFillsItsLabels() {
    test::ProgramFolder folder;
    std::vector<ScoreRecord> records;
    auto rec = [&](const QString& sex, int seed) {
      ScoreRecord r;
      r.sex = sex;
      // Spreads the scores over 0 to 10 so that neighbouring factors differ by 3 modulo 11. For
      // the men, with seeds 1, 2 and 4, factor A gets 7, 3, 6 and the next factor 10, 6, 9, so
      // reading the column beside the right one changes the mean from 5.333 to 8.333.
      for (int i = 0; i < kFactorCount; ++i) r.scores[i] = (seed * 7 + i * 3) % 11;
      records.push_back(r);
    };
    rec(kMan, 1), rec(kMan, 2), rec(kMan, 4);
    rec(kWoman, 3), rec(kWoman, 5);
    // These last two records, one with an empty sex and one with an unknown text, raise the total
    // to 7 while men stay at 3 and women at 2. The total is therefore not the sum of the two.
    rec(QString(), 6);
    rec(QStringLiteral("未知"), 8);
    QVERIFY(test::addRecords(folder.databasePath(), records));

    // Recomputes mean and deviation from the records in memory and compares them with the sheet.
    // With all set, the sex is ignored. Each scope needs at least two records, since the deviation
    // divides by their number less one.
    auto expect = [&](Form* w, const QString& sex, bool all) {
      for (int i = 0; i < kFactorCount; ++i) {
        QList<double> v;
        for (const ScoreRecord& r : records)
          if (all || r.sex == sex) v << r.scores[i];
        double mean = 0;
        for (double x : v) mean += x;
        mean /= v.size();
        double ss = 0;
        for (double x : v) ss += (x - mean) * (x - mean);
        const QString f = kFactorCodes[i];
        // The scores are small whole numbers whose sum is exact in a double in any order, so the
        // mean can be compared as text.
        QCOMPARE(caption(w, meanLabels()[i]), figureText(mean, 5));
        // The engine sums in another order: compare as numbers, to the cut.
        const double dev = std::sqrt(ss / (v.size() - 1));
        // The label is cut to four decimals, which loses less than 0.0001, so the tolerance of
        // 0.001 covers the cut and the rounding of the sums but not a wrong divisor.
        QVERIFY2(std::abs(caption(w, deviationLabels()[i]).toDouble() - dev) < 1e-3,
                 qPrintable(f + QStringLiteral(": ") + caption(w, deviationLabels()[i])));
      }
    };

    StatisticsWindowAll* all = Forms::get<StatisticsWindowAll>();
    QCOMPARE(caption(all, 3), QStringLiteral("7"));
    QCOMPARE(caption(all, 6), QStringLiteral("3"));
    QCOMPARE(caption(all, 9), QStringLiteral("2"));
    expect(all, QString(), true);

    StatisticsWindowMen* men = Forms::get<StatisticsWindowMen>();
    QCOMPARE(caption(men, 6), QStringLiteral("3"));
    // A sheet for one sex lacks the labels of the other counts altogether; they are not merely
    // left blank.
    QVERIFY(!men->control<QLabel>("Label3") && !men->control<QLabel>("Label9"));
    expect(men, kMan, false);

    StatisticsWindowWomen* women = Forms::get<StatisticsWindowWomen>();
    QCOMPARE(caption(women, 9), QStringLiteral("2"));
    QVERIFY(!women->control<QLabel>("Label3") && !women->control<QLabel>("Label6"));
    expect(women, kWoman, false);

    // The layouts compute the same figures.
    for (Form* layout : {static_cast<Form*>(Forms::get<StatisticsPrintLayoutAll>()),
                         static_cast<Form*>(Forms::get<StatisticsPrintLayoutMen>()),
                         static_cast<Form*>(Forms::get<StatisticsPrintLayoutWomen>())}) {
      // Pairs each print layout with the window of the same scope by its object name. Nothing is
      // written to the database in between, so both must show identical texts.
      Form* screen = layout->objectName() == "formzyl16"   ? static_cast<Form*>(all)
                     : layout->objectName() == "formzyl19" ? static_cast<Form*>(men)
                                                           : static_cast<Form*>(women);
      for (int n : {3, 6, 9, 17, 18, 19, 20, 38, 39, 60, 61})
        if (screen->control<QLabel>(labelName(n)))
          QCOMPARE(caption(layout, n), caption(screen, n));
    }
  }

  // A scope emptied after its window opened: empty figures, still printable.
  void aggregateWithoutValueShowsEmpty_data() {
    QTest::addColumn<int>("men");
    QTest::addColumn<bool>("meanEmpty");
    QTest::newRow("no record") << 0 << true;
    QTest::newRow("one record: no deviation") << 1 << false;
  }
  // Opens the men's print layout directly on data with no man or just one. The missing figures
  // must stay blank without a message box, and the sheet must still count as computed.
  void aggregateWithoutValueShowsEmpty() {
    QFETCH(int, men);
    QFETCH(bool, meanEmpty);
    test::ProgramFolder folder;
    std::vector<ScoreRecord> r(men, test::uniformRecord(kMan, 4));
    // The woman's score of 6 keeps the table from being empty and would appear in the means if the
    // filter by sex were lost.
    r.push_back(test::uniformRecord(kWoman, 6));
    QVERIFY(test::addRecords(folder.databasePath(), r));
    test::MessageBoxes boxes;
    StatisticsPrintLayoutMen* layout = Forms::get<StatisticsPrintLayoutMen>();
    QVERIFY(layout->computed());
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(caption(layout, 6), QString::number(men));
    for (int i = 0; i < kFactorCount; ++i) {
      QCOMPARE(caption(layout, meanLabels()[i]), meanEmpty ? QString() : QStringLiteral("4"));
      // Blank in both rows: one record leaves a divisor of 1 - 1 = 0, so there is no sample
      // deviation, just as with no record at all.
      QCOMPARE(caption(layout, deviationLabels()[i]), QString());
    }
  }

  void databaseThatCannotBeUsedOpensNoWindow_data() {
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("detail");
    QTest::newRow("missing file") << true << QStringLiteral("文件不存在");
    QTest::newRow("failed query") << false << QStringLiteral("no such table");
  }
  void databaseThatCannotBeUsedOpensNoWindow() {
    QFETCH(bool, missing);
    QFETCH(QString, detail);
    test::ProgramFolder folder(!missing);
    if (!missing) {
      // The connection lives only inside this block, so it is gone before the window runs its own
      // queries. The file remains and only the table is missing, which makes the first query fail
      // instead of the check for the file.
      db::Connection c(folder.databasePath());
      QVERIFY(c.exec(QStringLiteral("DROP TABLE 用户信息")));
    }
    test::MessageBoxes boxes;
    showStatisticsWindow<StatisticsWindowAll>();
    // A window that could not compute must not stay loaded, otherwise the next request would bring
    // forward a sheet without figures.
    QVERIFY(!Forms::isLoaded<StatisticsWindowAll>());
    QCOMPARE(boxes.shown().size(), 1);
    const msgbox::Request box = boxes.shown().first();
    QCOMPARE(box.title, QStringLiteral("出错信息"));
    QVERIFY2(box.text.startsWith(QStringLiteral("无法进行统计分析：")), qPrintable(box.text));
    // The message has three parts: the fixed opening, the path of the database and the reason,
    // which differs between the two rows.
    QVERIFY2(box.text.contains(folder.databasePath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(detail), qPrintable(box.text));
  }

  // Captions, titles, places and colours of the six sheets.
  void sheetsFollowTheirDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("formzyl14") << "formzyl14";
    QTest::newRow("formzyl16") << "formzyl16";
    QTest::newRow("formzyl17") << "formzyl17";
    QTest::newRow("formzyl18") << "formzyl18";
    QTest::newRow("formzyl19") << "formzyl19";
    QTest::newRow("formzyl20") << "formzyl20";
  }
  // Compares the live widgets with the design tables in twips. The height of 7140, the row step of
  // 240 and the title height of 375 are shared by all six sheets, while positions and widths come
  // from each sheet's own design.
  void sheetsFollowTheirDesign() {
    QFETCH(QString, name);
    test::ProgramFolder folder;
    QVERIFY(test::addRecords(folder.databasePath(),
                             {test::uniformRecord(kMan, 3), test::uniformRecord(kMan, 7),
                              test::uniformRecord(kWoman, 3), test::uniformRecord(kWoman, 7)}));
    Form* f = nullptr;
    StatisticsDesign d;
    if (name == "formzyl14") f = Forms::get<StatisticsWindowAll>(), d = designStatisticsWindowAll();
    if (name == "formzyl16")
      f = Forms::get<StatisticsPrintLayoutAll>(), d = designStatisticsPrintLayoutAll();
    if (name == "formzyl17") f = Forms::get<StatisticsWindowMen>(), d = designStatisticsWindowMen();
    if (name == "formzyl18")
      f = Forms::get<StatisticsWindowWomen>(), d = designStatisticsWindowWomen();
    if (name == "formzyl19")
      f = Forms::get<StatisticsPrintLayoutMen>(), d = designStatisticsPrintLayoutMen();
    if (name == "formzyl20")
      f = Forms::get<StatisticsPrintLayoutWomen>(), d = designStatisticsPrintLayoutWomen();
    QVERIFY(f);
    QCOMPARE(f->objectName(), name);
    QCOMPARE(f->windowTitle(), d.caption);
    QCOMPARE(QSize(twips(f->width()), twips(f->height())), QSize(d.width, 7140));
    QCOMPARE(caption(f, 1), d.title);
    QCOMPARE(twipRect(f->control<QLabel>("Label1")), QRect(d.titleX, d.titleY, d.titleW, 375));
    QCOMPARE(f->control<QLabel>("Label1")->font().pointSizeF(), 14.25);
    QVERIFY(f->control<QLabel>("Label1")->font().bold());

    const QStringList heads = {caption(f, 25), caption(f, 11), caption(f, 12)};
    QCOMPARE(heads, QStringList({"因   子", "平均数", "标准差"}));
    // Captions take 13 to 16 and then 26 to 37, filling the gaps around the figure labels.
    const std::array<int, kFactorCount> rowCaptions = {13, 14, 15, 16, 26, 27, 28, 29,
                                                       30, 31, 32, 33, 34, 35, 36, 37};
    for (int i = 0; i < kFactorCount; ++i) {
      // Rows follow one another at 240 twips, so the sixteenth starts 15 * 240 = 3600 below the
      // first.
      const int y = d.firstRowY + 240 * i;
      QLabel* c = f->control<QLabel>(labelName(rowCaptions[i]));
      QLabel* m = f->control<QLabel>(labelName(meanLabels()[i]));
      QLabel* s = f->control<QLabel>(labelName(deviationLabels()[i]));
      QVERIFY(c && m && s);
      // The first twelve captions have a space after the letter. Q1 to Q4 have none, and the print
      // test searches for both spellings.
      QCOMPARE(c->text(), kFactorCodes[i] + (i < 12 ? " 标准分" : "标准分"));
      QCOMPARE(twipRect(c), QRect(QPoint(d.captionX, y), d.captionSize[i]));
      QCOMPARE(twipRect(m), QRect(QPoint(d.meanX, y), d.meanSize[i]));
      QCOMPARE(twipRect(s), QRect(QPoint(d.deviationX, y), d.deviationSize[i]));
      const QColor text = c->palette().color(QPalette::WindowText);
      // Windows alternate brown and blue by row, starting with brown; print layouts use black
      // throughout.
      if (d.screen)
        QCOMPARE(text, i % 2 == 0 ? QColor(128, 64, 0) : QColor(0, 0, 255));
      else
        QCOMPARE(text, QColor(Qt::black));
    }
    // Every label lies inside the client area; a layout is white.
    if (!d.screen) {
      for (QLabel* l : f->findChildren<QLabel*>())
        QVERIFY2(f->rect().contains(l->geometry()), qPrintable(l->objectName()));
      QCOMPARE(f->backColor(), QColor(Qt::white));
      QVERIFY(!f->control<QPushButton>("Command1"));
    } else {
      QCOMPARE(f->control<QPushButton>("Command1")->text(), QStringLiteral("打印"));
      QCOMPARE(f->control<QPushButton>("Command2")->text(), QStringLiteral("退出"));
      QCOMPARE(twipRect(f->control<QPushButton>("Command2")), QRect(d.exitX, 6120, d.exitW, 375));
    }
  }

  // "退出" and the close box unload the window; opened again, it computes
  // anew and shows records saved in between.
  void reopenedWindowComputesAnew_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("退出") << false;
    QTest::newRow("close box") << true;
  }
  void reopenedWindowComputesAnew() {
    QFETCH(bool, closeBox);
    test::ProgramFolder folder;
    QVERIFY(test::addRecords(folder.databasePath(),
                             {test::uniformRecord(kMan, 2), test::uniformRecord(kMan, 4)}));
    showStatisticsWindow<StatisticsWindowMen>();
    StatisticsWindowMen* w = Forms::peek<StatisticsWindowMen>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(caption(w, 6), QStringLiteral("2"));
    QVERIFY(test::addRecords(folder.databasePath(), {test::uniformRecord(kMan, 9)}));
    showStatisticsWindow<StatisticsWindowMen>();  // open: brought forward as it is
    QCOMPARE(caption(w, 6), QStringLiteral("2"));
    if (closeBox)
      w->close();
    else
      test::click(w, "Command2");
    QVERIFY(!Forms::isLoaded<StatisticsWindowMen>());
    showStatisticsWindow<StatisticsWindowMen>();
    // The pointer is fetched again because the earlier window was unloaded and a new one created.
    // The scores are now 2, 4 and 9: three records with a mean of 5.
    w = Forms::peek<StatisticsWindowMen>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(caption(w, 6), QStringLiteral("3"));
    QCOMPARE(caption(w, 17), QStringLiteral("5"));
  }

  // "打印" of each window through the real queue: its own scope's sheet;
  // a second print after a new record shows the new figures while the
  // window keeps those of its creation.
  void printsItsScopeOnTheRealQueue_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");
    QTest::newRow("formzyl14")
        << "formzyl14" << QStringList{"16PF测试统计分析", "总例数：", "男", "女"} << QStringList{};
    // The unwanted texts are searched for in the whole page, title included, so the single
    // character 女 may not occur anywhere on the men's sheet.
    QTest::newRow("formzyl17") << "formzyl17" << QStringList{"16PF测试男性统计分析", "男"}
                               << QStringList{"总例数", "女"};
    QTest::newRow("formzyl18") << "formzyl18" << QStringList{"16PF测试女性统计分析", "女"}
                               << QStringList{"总例数", "男"};
  }
  void printsItsScopeOnTheRealQueue() {
    QFETCH(QString, window);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);
    const QString problem = test::printQueueProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    // Men score 3 and 7 (mean 5), women 2 and 4 (mean 3).
    QVERIFY(test::addRecords(folder.databasePath(),
                             {test::uniformRecord(kMan, 3), test::uniformRecord(kMan, 7),
                              test::uniformRecord(kWoman, 2), test::uniformRecord(kWoman, 4)}));
    StatisticsSheet* w = nullptr;
    if (window == "formzyl14")
      showStatisticsWindow<StatisticsWindowAll>(), w = Forms::peek<StatisticsWindowAll>();
    if (window == "formzyl17")
      showStatisticsWindow<StatisticsWindowMen>(), w = Forms::peek<StatisticsWindowMen>();
    if (window == "formzyl18")
      showStatisticsWindow<StatisticsWindowWomen>(), w = Forms::peek<StatisticsWindowWomen>();
    QVERIFY(w);
    const QString before = caption(w, meanLabels()[0]);

    // The page the queue wrote, beside the paired layout rendered now
    // straight to PDF (the queue's own PDF keeps no text to read back).
    auto printOnce = [&](QString* text) -> int {
      // Taken before the click, since a changed job number is the only sign here that the print
      // was really submitted.
      const int job = print::lastJobId();
      test::click(w, "Command1");
      if (print::lastJobId() == job) return -1;
      const QString pdf = test::waitForJobPdf(print::lastJobId());
      if (pdf.isEmpty() || test::pdfInfo(pdf).pages != 1) return -1;
      Form* layout =
          window == "formzyl14"   ? static_cast<Form*>(Forms::get<StatisticsPrintLayoutAll>())
          : window == "formzyl17" ? static_cast<Form*>(Forms::get<StatisticsPrintLayoutMen>())
                                  : static_cast<Form*>(Forms::get<StatisticsPrintLayoutWomen>());
      const QString direct = folder.file(QStringLiteral("direct.pdf"));
      // Both calls use the same file name, so the old file is removed to keep the first print's
      // text from being read as the second's.
      QFile::remove(direct);
      // Rendering with the queue's own page layout gives both pages the same paper and margins,
      // without which their ink could not be laid over each other.
      const bool rendered = print::renderToPdf(
          layout, direct, QPrinter(QPrinterInfo::printerInfo(test::kPdfQueue)).pageLayout());
      // Released here so that the later check finds no layout loaded and the second call computes
      // its figures from the database again.
      Forms::unload(layout);
      if (!rendered) return -1;
      *text = test::pdfText(direct);
      return test::unmatchedInk(test::pdfPage(pdf), test::pdfPage(direct));
    };
    QString first;
    const int firstMismatch = printOnce(&first);
    QVERIFY2(firstMismatch >= 0, qPrintable(boxes.texts().join('\n')));
    QVERIFY2(firstMismatch <= test::kSamePageInk, qPrintable(QString::number(firstMismatch)));
    for (const QString& t : printed) QVERIFY2(first.contains(t), qPrintable(t + "\n" + first));
    for (const QString& t : notPrinted) QVERIFY2(!first.contains(t), qPrintable(t + "\n" + first));
    QVERIFY(first.contains(QStringLiteral("Q4标准分")));
    // The layout was released after the print.
    test::settle();
    QVERIFY(!Forms::isLoaded<StatisticsPrintLayoutAll>() &&
            !Forms::isLoaded<StatisticsPrintLayoutMen>() &&
            !Forms::isLoaded<StatisticsPrintLayoutWomen>());

    // A man and a woman scoring 10 change every scope's figures.
    QVERIFY(test::addRecords(folder.databasePath(),
                             {test::uniformRecord(kMan, 10), test::uniformRecord(kWoman, 10)}));
    QString second;
    const int secondMismatch = printOnce(&second);
    QVERIFY(secondMismatch >= 0);
    QVERIFY2(secondMismatch <= test::kSamePageInk, qPrintable(QString::number(secondMismatch)));
    // Finds the row of factor A and reduces the gaps between its columns to single spaces, so that
    // the expected text does not depend on the spacing in the PDF. Without such a row it returns
    // an empty text, which matches no expectation.
    auto figureLine = [](const QString& text) {
      for (const QString& line : text.split('\n'))
        if (line.contains(QStringLiteral("A 标准分"))) return line.simplified();
      return QString();
    };
    // Figures of factor A before and after the two scores of 10. For men, 3 and 7 give 5 and
    // 2.8284; with 10 added the mean is 20/3, cut to 6.666, and the deviation is the root of
    // 24.667/2, cut to 3.5118.
    const QMap<QString, QPair<QString, QString>> expected = {
        {"formzyl14", {"A 标准分 4 2.1602", "A 标准分 6 3.5213"}},
        {"formzyl17", {"A 标准分 5 2.8284", "A 标准分 6.666 3.5118"}},
        {"formzyl18", {"A 标准分 3 1.4142", "A 标准分 5.333 4.1633"}},
    };
    QCOMPARE(figureLine(first), expected[window].first);
    QCOMPARE(figureLine(second), expected[window].second);
    QCOMPARE(caption(w, meanLabels()[0]), before);  // the window keeps its figures
    QVERIFY(boxes.shown().isEmpty());
  }

  // With no printer, a click on 打印 must give exactly one message, leave no print layout loaded and
  // keep the window open.
  void printFailureShowsTheCommonMessage() {
    test::ProgramFolder folder;
    QVERIFY(test::addRecords(folder.databasePath(),
                             {test::uniformRecord(kWoman, 3), test::uniformRecord(kWoman, 7)}));
    test::MessageBoxes boxes;
    showStatisticsWindow<StatisticsWindowWomen>();
    StatisticsWindowWomen* w = Forms::peek<StatisticsWindowWomen>();
    QVERIFY(w);
    {
      // The printers are hidden only while this object lives, so it has to enclose the click.
      test::NoPrinters none;
      test::click(w, "Command1");
    }
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().title, print::kFailureTitle);
    QCOMPARE(boxes.shown().first().text, print::failureMessage(QStringLiteral("没有可用的打印机")));
    QVERIFY(!Forms::isLoaded<StatisticsPrintLayoutWomen>());
    QVERIFY(w->isVisible());
  }
};

PF16_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
