// The record browser: its sheet, the records it shows, the four moves with
// their messages and button states, deletion, the profile, its life as a
// single window and the five commands that show it.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>

#include "app/mainwindow.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/datacontrol.h"
#include "common/dates.h"
#include "common/types.h"
#include "common/units.h"
#include "print_support.h"
#include "records/recordbrowser.h"
#include "records/reprintlayout.h"
#include "records_support.h"
#include "testenv.h"

using namespace pf16;
using test::caption;
using test::repeated;

namespace {

const QDate kToday(2024, 5, 20);

// The 51 bound labels of the sheet, in the order 86..96, 70..85, 97..112, 124..131.
QList<int> boundLabels() {
  QList<int> n;
  for (int i = 0; i < kPersonalDataCount; ++i) n << kPersonalDataLabelFirst + i;
  for (int i = 0; i < kFactorCount; ++i) n << kRawScoreLabelFirst + i;
  for (int i = 0; i < kFactorCount; ++i) n << kStandardScoreLabelFirst + i;
  for (int i = 0; i < kCompositeCount; ++i) n << kCompositeScoreLabelFirst + i;
  return n;
}

// The fields of those labels.
QStringList boundFields() {
  QStringList f;
  for (const QString& p : kPersonalDataFields) f << p;
  for (int i = 0; i < kFactorCount; ++i) f << rawScoreField(i);
  for (int i = 0; i < kFactorCount; ++i) f << standardScoreField(i);
  for (const QString& c : kCompositeNames) f << c;
  return f;
}

QStringList shownValues(Form* w) {
  QStringList v;
  for (int n : boundLabels()) v << caption(w, n);
  return v;
}

QStringList recordValues(const test::Record& r) {
  QStringList v;
  for (const QString& f : boundFields()) v << r.value(f);
  return v;
}

// The four navigation buttons: "1" enabled, "0" disabled.
QString navButtons(Form* w) {
  QString s;
  for (const char* b : {"Command1", "Command5", "Command7", "Command8"})
    s += test::ctl<QPushButton>(w, b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

QString shownName(Form* w) { return caption(w, kPersonalDataLabelFirst); }

// The drawn curve's points: the start of each red segment and the end of the last.
QList<QPoint> curvePoints(Form* w) {
  QList<QPoint> pts;
  for (const TwipLine& l : w->drawnLines())
    if (l.color == QColor(255, 0, 0)) {
      if (pts.isEmpty()) pts << QPoint(l.x1, l.y1);
      if (pts.last() != QPoint(l.x1, l.y1)) return {};  // not one connected curve
      pts << QPoint(l.x2, l.y2);
    }
  return pts;
}

int middleLines(Form* w) {
  int n = 0;
  for (const TwipLine& l : w->drawnLines())
    if (l.color == QColor(0, 0, 0) && l.x1 == 5910 && l.x2 == 5910 && l.y1 == 6120 && l.y2 == 2280)
      ++n;
  return n;
}

}  // namespace

class TestBrowser : public QObject {
  Q_OBJECT
 private slots:
  void init() { dates::setTodayForTesting(kToday); }
  void cleanup() { dates::setTodayForTesting(QDate()); }

  // The window, its buttons and the fixed texts of its sheet.
  void layout() {
    test::ProgramFolder folder;
    RecordBrowser* w = test::showBrowser();
    QCOMPARE(w->windowTitle(), QString("16PF性格特质报告查询"));
    QCOMPARE(w->size(), pxSize(10740, 7560));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!w->persistentDrawing());
    const std::pair<const char*, QString> buttons[] = {
        {"Command1", "首  条"},  {"Command5", "<<<<"},     {"Command7", ">>>>"},
        {"Command8", "末  条"},  {"Command2", "画   图"},  {"Command6", "删除记录"},
        {"Command4", "打印报告"}, {"Command3", "结  束"}};
    int x = 0;
    for (const auto& [name, text] : buttons) {
      auto* b = test::ctl<QPushButton>(w, name);
      QCOMPARE(b->text(), text);
      QCOMPARE(b->y(), px(7200));
      QVERIFY(b->x() > x);
      x = b->x();
      QVERIFY(b->isEnabled());
    }
    QCOMPARE(caption(w, 1), QString("卡氏性格特质测试报告书"));
    QCOMPARE(test::ctl<QLabel>(w, "Label1")->pos(), pxPoint(3600, 360));
    QCOMPARE(caption(w, 20), QString("0    1     2     3     4     5     6     7     8     9     10"));
    QCOMPARE(caption(w, 11), QString("兄弟姐妹    人"));
    QCOMPARE(caption(w, 10), QString("日"));
    // High-score descriptors of Q1 and Q3 as the printed sheet has them.
    QCOMPARE(caption(w, 54 + 12), QString("自由,批评激进"));
    QCOMPARE(caption(w, 54 + 14), QString("知己知彼,自律甚严"));
    QVERIFY(caption(w, 132).startsWith("    注释：粗始分为使用套板计算得出的粗分"));
    // The value colours of the sheet.
    auto color = [&](int n) {
      return test::ctl<QLabel>(w, labelName(n))->palette().color(QPalette::WindowText);
    };
    QCOMPARE(color(86), QColor(192, 0, 0));
    QCOMPARE(color(70), QColor(255, 0, 0));
    QCOMPARE(color(97), QColor(255, 0, 255));
    QCOMPARE(color(22), QColor(0, 0, 255));
    QCOMPARE(color(1), QColor(0, 0, 128));
    // The first row of the table: its labels 30 twips below the line at 2280.
    QCOMPARE(test::ctl<QLabel>(w, "Label70")->y(), px(2310));
    QCOMPARE(test::ctl<QLabel>(w, "Label112")->y(), px(2310 + 15 * 240));
    if (qEnvironmentVariableIsSet("PF16_PNG")) {
      QVERIFY(test::insertSampleRecords(1));
      test::click(w, "Command1");
      test::click(w, "Command2");
      test::savePng(w, qEnvironmentVariable("PF16_PNG") + "_formzyl6.png");
      test::click(w, "Command4");
      test::savePng(Forms::get<ReprintLayout>(),
                    qEnvironmentVariable("PF16_PNG") + "_formzyl7.png");
    }
  }

  // Records saved through the report window show in table order, every
  // bound label with its field as stored; 编号 and 测试日期 never show.
  void showsSavedRecords() {
    test::ProgramFolder folder;
    test::Intake a;
    a.name = "王小明";
    a.sex = "男";
    a.age = "30";
    test::Intake b;
    b.name = "李丽";
    b.sex = "女";
    b.age = "19";
    b.education = "高中";
    QVERIFY(test::saveThroughReport(a, {"10", "7", "15", "12", "14", "12", "12", "10", "9", "13",
                                        "10", "11", "10", "10", "12", "13"}));
    QVERIFY(test::saveThroughReport(b, repeated("5", kFactorCount)));
    const QList<QStringList> stored = test::storedRecords();
    QCOMPARE(stored.size(), 2);
    const QStringList fields = testRecordFields();
    RecordBrowser* w = test::showBrowser();
    for (int row = 0; row < 2; ++row) {
      if (row) test::click(w, "Command7");
      QStringList expected;
      for (const QString& f : boundFields()) expected << stored[row].at(fields.indexOf(f));
      QCOMPARE(shownValues(w), expected);
    }
    QCOMPARE(shownName(w), QString("李丽"));
    const QString date = stored[1].at(fields.indexOf("测试日期"));
    QCOMPARE(date, dates::isoText(kToday));
    for (QLabel* l : w->findChildren<QLabel*>()) {
      QVERIFY(!l->text().contains(date));
      QVERIFY(!l->text().contains(dates::shortDateText(kToday)));
    }
  }

  // The four moves: rows shown, boundary messages and button states.
  void navigation_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("clicks");    // F 首条, P <<<<, N >>>>, L 末条
    QTest::addColumn<int>("shown");         // row shown after, -1 none
    QTest::addColumn<QString>("buttons");   // 首条, <<<<, >>>>, 末条
    QTest::addColumn<QStringList>("messages");
    const QString first = "已经到了第一条记录!", last = "已经到了最后一条记录!",
                  empty = "数据库中的记录为空!";
    QTest::newRow("as loaded") << 3 << "" << 0 << "1111" << QStringList{};
    QTest::newRow("首条") << 3 << "F" << 0 << "0011" << QStringList{};
    QTest::newRow("<<<< on the first row") << 3 << "P" << 0 << "0011" << QStringList{first};
    QTest::newRow(">>>>") << 3 << "N" << 1 << "1111" << QStringList{};
    QTest::newRow("首条 >>>>") << 3 << "FN" << 1 << "1111" << QStringList{};
    QTest::newRow(">>>> to the last") << 3 << "NN" << 2 << "1111" << QStringList{};
    QTest::newRow(">>>> past the last") << 3 << "NNN" << 2 << "1100" << QStringList{last};
    QTest::newRow("末条") << 3 << "L" << 2 << "1100" << QStringList{};
    QTest::newRow("末条 <<<<") << 3 << "LP" << 1 << "1111" << QStringList{};
    QTest::newRow("末条 <<<< <<<< <<<<") << 3 << "LPPP" << 0 << "0011" << QStringList{first};
    QTest::newRow("<<<< >>>> past both ends") << 3 << "PNNN" << 2 << "1100"
                                               << QStringList{first, last};
    QTest::newRow("one row: 首条") << 1 << "F" << 0 << "0011" << QStringList{};
    QTest::newRow("one row: 首条 >>>>") << 1 << "FN" << 0 << "1100" << QStringList{last};
    QTest::newRow("one row: <<<<") << 1 << "P" << 0 << "0011" << QStringList{first};
    QTest::newRow("empty: 首条") << 0 << "F" << -1 << "1111" << QStringList{empty};
    QTest::newRow("empty: <<<<") << 0 << "P" << -1 << "1111" << QStringList{empty};
    QTest::newRow("empty: >>>>") << 0 << "N" << -1 << "1111" << QStringList{empty};
    QTest::newRow("empty: 末条") << 0 << "L" << -1 << "1111" << QStringList{empty};
  }
  void navigation() {
    QFETCH(int, rows);
    QFETCH(QString, clicks);
    QFETCH(int, shown);
    QFETCH(QString, buttons);
    QFETCH(QStringList, messages);
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(rows));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    for (const QChar c : clicks) {
      const char* b = c == 'F' ? "Command1" : c == 'P' ? "Command5" : c == 'N' ? "Command7" : "Command8";
      QVERIFY(test::ctl<QPushButton>(w, b)->isEnabled());
      test::click(w, b);
    }
    QCOMPARE(boxes.texts(), messages);
    for (const msgbox::Request& r : boxes.shown()) {
      QCOMPARE(r.title, kAppTitle);
      QCOMPARE(r.icon, msgbox::Icon::None);
      QCOMPARE(r.buttons, msgbox::Buttons::Ok);
    }
    QCOMPARE(navButtons(w), buttons);
    if (shown < 0)
      QCOMPARE(shownValues(w), repeated(QString(), 51));
    else
      QCOMPARE(shownValues(w), recordValues(test::sampleRecord(shown)));
    // The other four buttons never change.
    for (const char* b : {"Command2", "Command6", "Command4", "Command3"})
      QVERIFY(test::ctl<QPushButton>(w, b)->isEnabled());
  }

  // An empty table: an empty sheet, and each command says so or does nothing.
  void emptyTable() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    QCOMPARE(shownValues(w), repeated(QString(), 51));
    test::click(w, "Command2");
    QCOMPARE(boxes.texts(), QStringList{"数据库记录为空，不能作图！"});
    QCOMPARE(boxes.shown().last().title, QString("警告"));
    QVERIFY(w->drawnLines().empty());
    boxes.clear();
    test::click(w, "Command6");
    QCOMPARE(boxes.texts(), QStringList{"你真的想删除这条记录吗？"});
    QCOMPARE(navButtons(w), QString("1111"));
    QVERIFY(w->isVisible());
  }

  // Deletion after the question; the first remaining row is shown next.
  void deletion_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("before");      // moves before the deletion
    QTest::addColumn<bool>("ok");             // OK or Cancel
    QTest::addColumn<QList<int>>("left");     // sample rows left in the table
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("the first of three") << 3 << "" << true << QList<int>{1, 2} << 1 << "1111";
    QTest::newRow("the middle one") << 3 << "N" << true << QList<int>{0, 2} << 0 << "1111";
    QTest::newRow("the last shown row") << 3 << "L" << true << QList<int>{0, 1} << 0 << "1100";
    QTest::newRow("the only row") << 1 << "" << true << QList<int>{} << -1 << "1111";
    QTest::newRow("Cancel") << 3 << "N" << false << QList<int>{0, 1, 2} << 1 << "1111";
  }
  void deletion() {
    QFETCH(int, rows);
    QFETCH(QString, before);
    QFETCH(bool, ok);
    QFETCH(QList<int>, left);
    QFETCH(int, shown);
    QFETCH(QString, buttons);
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(rows));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    for (const QChar c : before) test::click(w, c == 'N' ? "Command7" : "Command8");
    test::click(w, "Command2");
    QCOMPARE(w->drawnLines().size(), size_t(16));
    boxes.clear();
    boxes.answer(ok ? msgbox::Result::Ok : msgbox::Result::Cancel);
    test::click(w, "Command6");
    QCOMPARE(boxes.shown().size(), 1);
    const msgbox::Request q = boxes.shown().first();
    QCOMPARE(q.text, QString("你真的想删除这条记录吗？"));
    QCOMPARE(q.icon, msgbox::Icon::Information);
    QCOMPARE(q.buttons, msgbox::Buttons::OkCancel);
    QCOMPARE(q.title, QString("询问"));
    QStringList names;
    for (int i : left) names << test::sampleRecord(i).value("姓名");
    QCOMPARE(test::storedValues("姓名"), names);
    if (shown < 0)
      QCOMPARE(shownValues(w), repeated(QString(), 51));
    else
      QCOMPARE(shownValues(w), recordValues(test::sampleRecord(shown)));
    QCOMPARE(navButtons(w), buttons);
    QVERIFY(w->isVisible());
    if (rows == 1) {
      // Nothing left: a move says so, and a second deletion changes nothing.
      boxes.clear();
      test::click(w, "Command1");
      QCOMPARE(boxes.texts(), QStringList{"数据库中的记录为空!"});
      test::click(w, "Command6");
      QCOMPARE(test::storedValues("姓名"), QStringList{});
    }
  }

  // A deletion the database refuses leaves the row and says so.
  void deletionFailure() {
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(2));
    {
      db::Connection c;
      QVERIFY(c.exec("CREATE TRIGGER keep BEFORE DELETE ON 用户信息 "
                     "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    }
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command7");
    test::click(w, "Command6");
    QCOMPARE(boxes.shown().size(), 2);
    const msgbox::Request m = boxes.shown().last();
    QVERIFY(m.text.startsWith("这条记录没有删除。"));
    QVERIFY(m.text.contains(folder.databasePath()));
    QCOMPARE(m.title, QString("出错信息"));
    QCOMPARE(test::storedValues("姓名").size(), 2);
    QCOMPARE(shownValues(w), recordValues(test::sampleRecord(1)));
    test::click(w, "Command1");
    test::click(w, "Command7");
    QCOMPARE(shownValues(w), recordValues(test::sampleRecord(1)));
  }

  // "画   图": the curve of the shown scores in red, then the middle line.
  void profile_data() {
    QTest::addColumn<QStringList>("scores");
    QTest::newRow("varied") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                          "9", "8", "7", "6", "5", "4"};
    QTest::newRow("0 and 10 at the ends of the scale")
        << QStringList{"0", "10", "0", "10", "0", "10", "0", "10", "0", "10", "0", "10", "0",
                       "10", "0", "10"};
  }
  void profile() {
    QFETCH(QStringList, scores);
    test::ProgramFolder folder;
    QVERIFY(test::insertRecords({test::withStandardScores(0, scores), test::withStandardScores(1, repeated("5", 16))}));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    for (int click = 0; click < 2; ++click) {
      test::click(w, "Command2");
      QVERIFY(boxes.shown().isEmpty());
      // One curve and one middle line, however often it is drawn.
      QCOMPARE(w->drawnLines().size(), size_t(16));
      QCOMPARE(middleLines(w), 1);
      QCOMPARE(w->drawnLines().back().color, QColor(0, 0, 0));
      const QList<QPoint> pts = curvePoints(w);
      QCOMPARE(pts.size(), 16);
      for (int k = 0; k < 16; ++k)
        QCOMPARE(pts[k], QPoint(3180 + 550 * scores[k].toInt(), 2410 + 240 * k));
    }
    // On screen: red where the curve passes row A.
    const QImage img = w->grab().toImage();
    const QPoint a = pxPoint(3180 + 550 * scores[0].toInt(), 2410);
    QVERIFY(test::countPixels(img, QRect(a - QPoint(2, 2), QSize(5, 5)), [](QRgb p) {
              return test::isNear(p, QColor(255, 0, 0), 30);
            }) > 0);
    // A move shows another row without a curve; 画图 then draws its own.
    test::click(w, "Command7");
    QVERIFY(w->drawnLines().empty());
    test::click(w, "Command2");
    QCOMPARE(curvePoints(w).first(), QPoint(5930, 2410));
    QCOMPARE(curvePoints(w).last(), QPoint(5930, 6010));
  }

  // The window keeps no image: a repaint by the system removes the curve.
  void repaintRemovesCurve() {
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(1));
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command2");
    QCOMPARE(w->drawnLines().size(), size_t(16));
    w->resize(w->size() + QSize(40, 20));
    test::settle();
    QVERIFY(w->drawnLines().empty());
    // The controls keep their places.
    QCOMPARE(test::ctl<QPushButton>(w, "Command3")->pos(), pxPoint(9120, 7200));
    test::click(w, "Command2");
    w->hide();
    Forms::showModeless(w);
    QVERIFY(w->drawnLines().empty());
  }

  // A stored standard score that is no whole number from 0 to 10: a clear
  // message, and nothing is drawn.
  void profileOfBadScore_data() {
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("score");
    QTest::newRow("a fraction") << 3 << "5.5";
    QTest::newRow("text") << 0 << "abc";
    QTest::newRow("above 10") << 15 << "11";
    QTest::newRow("negative") << 8 << "-1";
    QTest::newRow("empty, not the first") << 4 << "";
  }
  void profileOfBadScore() {
    QFETCH(int, factor);
    QFETCH(QString, score);
    test::ProgramFolder folder;
    QStringList scores = repeated("5", 16);
    scores[factor] = score;
    QVERIFY(test::insertRecords({test::withStandardScores(0, repeated("5", 16)), test::withStandardScores(1, scores)}));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command2");
    test::click(w, "Command7");
    test::click(w, "Command2");
    QCOMPARE(boxes.shown().size(), 1);
    const msgbox::Request m = boxes.shown().first();
    QCOMPARE(m.text, QString("因素 %1 的标准分“%2”不是 0 到 10 之间的整数，不能作图！")
                         .arg(kFactorCodes[factor], score));
    QCOMPARE(m.title, QString("警告"));
    QVERIFY(w->drawnLines().empty());
  }

  // Rows saved after the window opened on an empty table: a move reads
  // the set again and shows them.
  void rowsSavedAfterOpening_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("messages");
    QTest::newRow("首条") << "Command1" << "0011" << 0;
    QTest::newRow("<<<<") << "Command5" << "0011" << 1;
    QTest::newRow(">>>>") << "Command7" << "1111" << 0;
    QTest::newRow("末条") << "Command8" << "1100" << 0;
  }
  void rowsSavedAfterOpening() {
    QFETCH(QString, button);
    QFETCH(QString, buttons);
    QFETCH(int, messages);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    test::Intake in;
    in.name = "赵六";
    QVERIFY(test::saveThroughReport(in, repeated("10", kFactorCount)));
    QVERIFY(test::saveThroughReport(in, repeated("12", kFactorCount)));
    QCOMPARE(shownName(w), QString());
    test::click(w, button);
    QCOMPARE(boxes.shown().size(), messages);
    QCOMPARE(shownName(w), QString("赵六"));
    // The set is read again at its first row, then the move is made.
    const bool second = button == "Command8" || button == "Command7";
    QCOMPARE(caption(w, 70), second ? QString("12") : QString("10"));
    QCOMPARE(navButtons(w), buttons);
  }

  // "结  束" and the close box unload it; the next showing starts afresh.
  void closeAndReopen_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("结  束") << false;
    QTest::newRow("close box") << true;
  }
  void closeAndReopen() {
    QFETCH(bool, closeBox);
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(3));
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command8");
    test::click(w, "Command2");
    if (closeBox)
      w->close();
    else
      test::click(w, "Command3");
    QVERIFY(!Forms::isLoaded<RecordBrowser>());
    test::settle();
    w = test::showBrowser();
    QCOMPARE(shownValues(w), recordValues(test::sampleRecord(0)));
    QCOMPARE(navButtons(w), QString("1111"));
    QVERIFY(w->drawnLines().empty());
  }

  // The five commands of the main window show the one browser, modeless; a
  // second command brings it forward with the record it shows.
  void mainWindowCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("again");
    QTest::newRow("查  询") << "Command3" << "mnuprint";
    QTest::newRow("打  印") << "Command4" << "Command19";
    QTest::newRow("记录查询") << "Command19" << "mnufind";
    QTest::newRow("普通查询") << "mnufind" << "Command3";
    QTest::newRow("报告打印") << "mnuprint" << "Command4";
  }
  void mainWindowCommands() {
    QFETCH(QString, command);
    QFETCH(QString, again);
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(3));
    auto* m = Forms::get<app::MainWindow>();
    Forms::showModeless(m);
    auto run = [&](const QString& name) {
      if (auto* a = m->findChild<QAction*>(name))
        a->trigger();
      else
        test::click(m, name);
    };
    run(command);
    RecordBrowser* w = Forms::peek<RecordBrowser>();
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(Forms::modalDepth(), 0);
    test::click(w, "Command8");
    run(again);
    QCOMPARE(Forms::peek<RecordBrowser>(), w);
    QCOMPARE(shownValues(w), recordValues(test::sampleRecord(2)));
    QCOMPARE(navButtons(w), QString("1100"));
  }

  // A database file that is missing or no database: a message naming it,
  // an empty sheet, and the moves say so too.
  void unusableDatabase_data() { test::unusableDatabaseCases(); }
  void unusableDatabase() {
    QFETCH(bool, present);
    test::ProgramFolder folder(false);
    QVERIFY(test::makeUnusableDatabase(folder.databasePath(), present));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    QVERIFY(w->isVisible());
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(test::isDatabaseMessage(boxes.shown().first(), folder.databasePath()));
    QCOMPARE(shownValues(w), repeated(QString(), 51));
    test::click(w, "Command7");
    QCOMPARE(boxes.shown().size(), 2);
    QVERIFY(test::isDatabaseMessage(boxes.shown().last(), folder.databasePath()));
    QCOMPARE(navButtons(w), QString("1111"));
    // Once the file is there, a move reads it.
    QFile::remove(folder.databasePath());
    QVERIFY(test::makeDatabase(folder.databasePath()));
    QVERIFY(test::insertSampleRecords(2));
    test::click(w, "Command8");
    QCOMPARE(shownValues(w), recordValues(test::sampleRecord(1)));
  }
};

PF16_TEST_MAIN(TestBrowser)
#include "tst_browser.moc"
