// The report window: its load, the handover, "计  算", the save and the
// ways it closes.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>

#include "assess_support.h"
#include "assessment/instructionswindow.h"
#include "assessment/personaldatawindow.h"
#include "common/database.h"
#include "common/dates.h"
#include "common/types.h"
#include "common/units.h"
#include "report/reportprintlayout.h"
#include "report/reportwindow.h"
#include "testenv.h"

using namespace pf16;

namespace {

// Drives the report window from the handover of personal data and raw scores through computing,
// saving and closing, and checks captions, button states, stored rows and message boxes. The
// handover shows the window modally and returns only when that ends, so the work on the window is
// registered as a step beforehand and runs inside the call. Labels are read by number in
// consecutive runs, so the order on the sheet, in the expected lists and in the saved row must
// agree. Each test sets up its own program folder before it loads a window, and those that fix
// today's date set it back.
QString caption(Form* w, int number) { return test::ctl<QLabel>(w, labelName(number))->text(); }

// Reads count labels with consecutive numbers, starting at first.
QStringList captions(Form* w, int first, int count) {
  QStringList t;
  for (int i = 0; i < count; ++i) t << caption(w, first + i);
  return t;
}

bool enabled(Form* w, const char* name) { return test::ctl<QWidget>(w, name)->isEnabled(); }

// Button states in the order 计算, 画图, 保存, 打印报告, 结束.
QString buttonStates(Form* w) {
  // For example, "11101" after computing means that everything but printing is enabled, and
  // "11011" after a save that only saving is off.
  QString s;
  // The names are not in numeric order: Command5 saves and Command4 prints, and the digits follow
  // the order given above.
  for (const char* b : {"Command1", "Command2", "Command5", "Command4", "Command3"})
    s += enabled(w, b) ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

// With the college women's norms these raw scores give the standard scores of the "college female"
// row in calculate_data.
const QStringList kProfileRaw = {"10", "7",  "15", "12", "14", "12", "12", "10",
                                 "9",  "13", "10", "11", "10", "10", "12", "13"};

// Hands the personal data and raw scores over to the report window and runs
// step inside its modal showing; a window the step leaves open is hidden.
void withReport(const test::Intake& in, const QStringList& raw,
                const std::function<void(ReportWindow*)>& step) {
  // The driver has to exist before the handover, which blocks while the window is shown.
  test::ModalDriver modal;
  test::loadIntake(in);
  bool ran = false;
  modal.on("formzyl4", [&](Form* f) {
    // Set before the step runs: a failed check inside the step returns from the step alone, and
    // the window was still shown.
    ran = true;
    step(static_cast<ReportWindow*>(f));
    // The step may have closed and unloaded the window, and then f must not be touched. Otherwise
    // hiding it ends the modal showing and lets handOverToReport return.
    if (Forms::isLoaded<ReportWindow>()) f->hide();
  });
  std::array<QString, kFactorCount> scores;
  // value(i) gives an empty string past the end of a shorter list instead of failing.
  for (int i = 0; i < kFactorCount; ++i) scores[i] = raw.value(i);
  handOverToReport(scores);
  // If the window were never shown, none of the checks in the step would run and the test would
  // pass without them.
  QVERIFY(ran);
}

QStringList repeated(const QString& v, int n) {
  QStringList l;
  for (int i = 0; i < n; ++i) l << v;
  return l;
}

}  // namespace

class TestReportWindow : public QObject {
  Q_OBJECT
 private slots:
  // Loads the window without a handover, so it shows the captions it is built with.
  void loadState() {
    test::ProgramFolder folder;
    test::loadIntake({});
    ReportWindow* r = Forms::get<ReportWindow>();
    QCOMPARE(r->windowTitle(), QString("16PF性格特质测试报告  "));
    QCOMPARE(r->size(), QSize(716, 500));
    // Before a calculation only computing and ending are possible.
    QCOMPARE(buttonStates(r), QString("10001"));
    // Standard scores start as "0" but composites start empty, so a sheet not yet computed differs
    // from one without a norm group.
    QCOMPARE(captions(r, kStandardScoreLabelFirst, kFactorCount), repeated("0", kFactorCount));
    QCOMPARE(captions(r, kCompositeScoreLabelFirst, kCompositeCount),
             repeated("", kCompositeCount));
    // Until a handover the raw-score labels show their own numbers; 70 is the first of the sixteen
    // and 85 the last.
    QCOMPARE(caption(r, 70), QString("70"));
    QCOMPARE(caption(r, 85), QString("85"));
    QCOMPARE(captions(r, 38, kFactorCount),
             QStringList({"A", "B", "C", "E", "F", "G", "H", "I", "L", "M", "N", "O", "Q1", "Q2",
                          "Q3", "Q4"}));
    QCOMPARE(caption(r, 22), QString("缄 默 孤 独"));
    QCOMPARE(caption(r, 66), QString("自由,激进"));
    QCOMPARE(caption(r, 68), QString("知己知彼,自律谨严"));
    QCOMPARE(caption(r, 20), QString("0    1     2     3     4     5     6     7     8     9     10"));
    QCOMPARE(caption(r, 19), QString("标            准            分"));
    QVERIFY(caption(r, 132).startsWith("    注释：粗始分为使用套板计算后得出的粗分"));
    // The middle line is the only drawing.
    QCOMPARE(int(r->drawnLines().size()), 1);
    const TwipLine& m = r->drawnLines().front();
    // The order of the end points counts: the line runs from the bottom, 5880, up to 2040.
    QCOMPARE(QList<int>({m.x1, m.y1, m.x2, m.y2}), QList<int>({5910, 5880, 5910, 2040}));
    QCOMPARE(m.color, QColor(100, 0, 125));
    // The hidden boxes; the system number as formzyl2 shows it.
    auto* date = test::ctl<QLineEdit>(r, "Text44");
    auto* number = test::ctl<QLineEdit>(r, "Text46");
    // isHidden tells that the boxes themselves are hidden; isVisible would be false for every
    // control here, as the window has not been shown.
    QVERIFY(date->isHidden() && number->isHidden());
    QCOMPARE(number->text(), QString("1"));
    // The curve's geometry: score 0 at 3180, a step of 550, rows of 240.
    QCOMPARE(r->sheet().curvePoint(1, 0), QPoint(3180, 2170));
    // Row 16 lies 15 steps below the first: 2170 + 15 * 240 = 5770. Score 5 lies at 3180 + 5 * 550
    // = 5930, which is 20 twips to the right of the middle line at 5910.
    QCOMPARE(r->sheet().curvePoint(16, 5), QPoint(5930, 5770));
  }

  // HandOverToReport copies the personal data as typed and today's date, then
  // the manual entry's raw scores as typed, and shows the window modally.
  void handOver() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    dates::setTodayForTesting(QDate(2024, 3, 9));
    test::Intake in;
    // The leading blank must arrive on the report, as must the fraction in the age: the handover
    // neither trims nor reformats.
    in.name = " 王 五";
    in.sex = "女";
    in.age = "2.5";
    in.education = "研究生";
    in.occupation = "自由职业";
    in.siblings = "7";
    PersonalDataWindow* p = test::loadIntake(in);
    // Date boxes edited to another day: the report's test date is still today.
    test::ctl<QLineEdit>(p, "Text6")->setText("1999");
    std::array<QString, kFactorCount> raw;
    // "07" would turn into "7" if the raw scores passed through a number on the way.
    for (int i = 0; i < kFactorCount; ++i) raw[i] = i == 0 ? QString("07") : QString::number(i);
    bool shown = false;
    modal.on("formzyl4", [&](Form* r) {
      shown = true;
      // The labels run name, sex, age, education, occupation, year, month, day, siblings, father's
      // and mother's occupation. The year shows the edited 1999 while month and day keep today's
      // values; the parents' occupations are the intake's defaults.
      QCOMPARE(captions(r, kPersonalDataLabelFirst, kPersonalDataCount),
               QStringList({" 王 五", "女", "2.5", "研究生", "自由职业", "1999", "3", "9", "7",
                            "工人", "医生"}));
      // The hidden date box is filled from today's date and not from the three edited date boxes.
      QCOMPARE(test::ctl<QLineEdit>(r, "Text44")->text(),
               dates::shortDateText(QDate(2024, 3, 9)));
      QCOMPARE(caption(r, 70), QString("07"));
      QCOMPARE(caption(r, 85), QString("15"));
      QVERIFY(r->isModal());
      r->close();  // nothing saved, so the close box asks first
    });
    // Has to exist before the handover, because the close inside the step brings up the question.
    test::MessageBoxes boxes;
    handOverToReport(raw);
    dates::setTodayForTesting(QDate());
    QVERIFY(shown);
    QCOMPARE(boxes.texts(), QStringList{"你真的要提前结束本次测试吗？"});
    // Closing unloads the window and does not merely hide it.
    QVERIFY(!Forms::isLoaded<ReportWindow>());
  }

  // The rows cover a person without a group, a group with all scores found, and a group in which
  // one raw score has no cell.
  void calculate_data() {
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("education");
    QTest::addColumn<QStringList>("raw");
    QTest::addColumn<QStringList>("standard");
    QTest::addColumn<QStringList>("composites");
    // Having no group is not an error: the composites are still computed, from zeros, and equal
    // the "no group" texts of the composites test.
    QTest::newRow("no group") << "女" << "24" << "高中" << kProfileRaw
                              << repeated("0", kFactorCount)
                              << QStringList{"4", "-1.1", "8", "0", "22", "0", "55", "11"};
    QTest::newRow("college female")
        << "女" << "20" << "本科" << kProfileRaw
        << QStringList{"6", "4", "6", "6", "6", "5", "6", "4", "4", "5", "6", "5", "4", "4", "5", "6"}
        << QStringList{"5", "6.5", "7", "4", "23", "52", "70", "19"};
    // Adult men, G above its highest raw score: its standard score stays "0".
    QStringList raw = repeated("10", kFactorCount);
    // Index 5 is factor G, whose adult men's table ends below 21.
    raw[5] = "21";
    // The 0 for G goes into the composites as an ordinary score. The sixth text, for instance, is
    // 34 with G adding nothing to it.
    QTest::newRow("adult male")
        << "男" << "40" << "小学" << raw
        << QStringList{"6", "7", "3", "5", "5", "0", "5", "5", "5", "4", "6", "5", "5", "4", "4", "5"}
        << QStringList{"6", "5.3", "5", "5", "20", "34", "78", "17"};
  }
  void calculate() {
    QFETCH(QString, sex);
    QFETCH(QString, age);
    QFETCH(QString, education);
    QFETCH(QStringList, raw);
    QFETCH(QStringList, standard);
    QFETCH(QStringList, composites);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::Intake in;
    in.sex = sex;
    in.age = age;
    in.education = education;
    withReport(in, raw, [&](ReportWindow* r) {
      for (int run = 0; run < 2; ++run) {  // a second run writes the same captions
        test::click(r, "Command1");
        QCOMPARE(captions(r, kStandardScoreLabelFirst, kFactorCount), standard);
        QCOMPARE(captions(r, kCompositeScoreLabelFirst, kCompositeCount), composites);
        // Computing enables drawing and saving, while printing stays off until a save.
        QCOMPARE(buttonStates(r), QString("11101"));
      }
    });
    // Neither an absent group nor a raw score outside the table brings up a message.
    QVERIFY(boxes.shown().isEmpty());
  }

  // A raw score that is not a number: a message; the factors before it are
  // converted, the rest keep their captions, and no composite is computed.
  void rawScoreThatIsNoNumber() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ProgramEnd end;
    QStringList raw = repeated("10", kFactorCount);
    // Index 2 is factor C, which the message has to name. A and B come before it and are
    // converted.
    raw[2] = "";
    withReport({}, raw, [&](ReportWindow* r) {
      test::click(r, "Command1");
      QCOMPARE(boxes.shown().size(), 1);
      QVERIFY(boxes.shown().first().text.contains("C"));
      QCOMPARE(boxes.shown().first().title, QString("出错信息"));
      QStringList expected = repeated("0", kFactorCount);
      // Raw 10 gives 6 for A and 7 for B, the same values as in the "adult male" row of
      // calculate_data.
      expected[0] = "6";
      expected[1] = "7";
      QCOMPARE(captions(r, kStandardScoreLabelFirst, kFactorCount), expected);
      QCOMPARE(captions(r, kCompositeScoreLabelFirst, kCompositeCount),
               repeated("", kCompositeCount));
      // The buttons stay as at load, so a half-converted result can be neither drawn nor saved.
      QCOMPARE(buttonStates(r), QString("10001"));
      QVERIFY(r->isVisible());
    });
    // The error is reported in the window and must not end the program.
    QCOMPARE(end.count(), 0);
  }

  // 保存 appends the 53 fields as the window shows them; a second 计算 and
  // 保存 append the same row again, 编号 included.
  void save() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    // Today's date becomes part of the stored row, so it has to be fixed for the comparison.
    dates::setTodayForTesting(QDate(2025, 12, 31));
    test::Intake in;
    in.sex = "女";
    in.age = "20";
    in.education = "本科";
    withReport(in, kProfileRaw, [&](ReportWindow* r) {
      test::click(r, "Command1");
      test::click(r, "Command5");
      QCOMPARE(buttonStates(r), QString("11011"));
      // The row is put together from the captions on screen: 11 personal fields, 16 raw and 16
      // standard scores, then the date, the system number and 8 composites, which makes 53.
      QStringList expected = captions(r, kPersonalDataLabelFirst, kPersonalDataCount) +
                             captions(r, kRawScoreLabelFirst, kFactorCount) +
                             captions(r, kStandardScoreLabelFirst, kFactorCount);
      expected << "2025-12-31" << "1" << captions(r, kCompositeScoreLabelFirst, kCompositeCount);
      QCOMPARE(int(expected.size()), 53);
      // Comparing the whole list also proves that exactly one row was stored.
      QCOMPARE(test::storedRecords(), QList<QStringList>{expected});
      QCOMPARE(expected[0], QString("张三"));
      QCOMPARE(expected[1], QString("女"));
      // Fields 0 to 10 are personal and 11 to 26 raw, so 27 is the first standard score. The
      // composites start at 45, after the date at 43 and the number at 44, so 46 is the second of
      // them. These literals guard against captions and row being wrong in the same way.
      QCOMPARE(expected[27], QString("6"));
      QCOMPARE(expected[46], QString("6.5"));

      test::click(r, "Command1");
      // Computing again turns saving back on and leaves printing on, since a save has already
      // taken place.
      QCOMPARE(buttonStates(r), QString("11111"));
      test::click(r, "Command5");
      // Saving appends and does not replace, so the same number may occur in more than one row.
      QCOMPARE(test::storedRecords(), QList<QStringList>({expected, expected}));
    });
    QVERIFY(boxes.shown().isEmpty());
    dates::setTodayForTesting(QDate());
  }

  // A box with a character limit keeps an emoji whole or leaves it out whole,
  // pasted or typed; the stored texts are valid UTF-8.
  void limitedBoxKeepsCharactersWhole_data() {
    // The columns name the box, the text pasted first, the text typed after it, what must remain,
    // and the database column that receives it.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");
    // Four characters fill the box, although the emoji takes two UTF-16 units and the text
    // therefore five.
    QTest::newRow("fits: kept whole") << "Text6" << "abc😀" << "" << "abc😀" << "年";
    QTest::newRow("over: left out whole") << "Text6" << "abcd😀" << "" << "abcd" << "年";
    // The limit counts 2, 0, the emoji and 2 as four characters, so only the last 4 is dropped.
    QTest::newRow("in the middle") << "Text6" << "20😀24" << "" << "20😀2" << "年";
    QTest::newRow("typed into a full box") << "Text6" << "2026" << "😀" << "2026" << "年";
    QTest::newRow("typed into the last place") << "Text6" << "202" << "😀" << "202😀" << "年";
    // The thumb and its skin tone are two code points but count as one character, which leaves one
    // of the two places for the "1" of "12".
    QTest::newRow("a sequence is one character") << "Text8" << "👍🏽" << "12" << "👍🏽1" << "日";
    QTest::newRow("two-place box") << "Text7" << "1😀😀" << "" << "1😀" << "月";
  }
  void limitedBoxKeepsCharactersWhole() {
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    Form* intake = test::loadIntake({});
    auto* edit = test::ctl<QLineEdit>(intake, box);
    QVERIFY(edit);
    edit->clear();
    // paste() reads the system clipboard, so the text has to be put there first.
    QGuiApplication::clipboard()->setText(pasted);
    edit->paste();
    if (!typed.isEmpty()) {
      // Puts the cursor behind the pasted text, so that the typed text is added at the end.
      edit->end(false);
      // The event carries text without a key code and is sent straight to the box, which therefore
      // needs no focus.
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, typed);
      QApplication::sendEvent(edit, &key);
    }
    QCOMPARE(edit->text(), stored);
    modal.on("formzyl4", [&](Form* f) {
      test::click(f, "Command1");
      test::click(f, "Command5");
      // Ends the modal showing, so that the handover below returns.
      f->hide();
    });
    std::array<QString, kFactorCount> scores;
    for (int i = 0; i < kFactorCount; ++i) scores[i] = kProfileRaw.value(i);
    handOverToReport(scores);
    // Shows that the registered step was used, and so that a row was saved before the query.
    QCOMPARE(modal.pending(), 0);
    db::Connection c;
    // The cast fetches the stored bytes. Read as text, they would already be decoded, and a broken
    // sequence might no longer be noticed.
    auto q = c.exec(QStringLiteral("SELECT CAST(\"%1\" AS BLOB) FROM 用户信息").arg(field));
    QVERIFY(q && q->next());
    const QByteArray bytes = q->value(0).toByteArray();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // hasError is meaningful only after the decoding above. Half of a surrogate pair cannot be
    // written as valid UTF-8, so an emoji cut in two would show here; the message gives the bytes
    // in hex.
    QVERIFY2(!utf8.hasError(), bytes.toHex().constData());
    QCOMPARE(text, stored);
  }

  // A report for which no group applies stores "0" standard scores.
  void saveWithoutGroup() {
    test::ProgramFolder folder;
    test::Intake in;
    in.sex = "女";
    in.age = "24";
    withReport(in, kProfileRaw, [&](ReportWindow* r) {
      test::click(r, "Command1");
      test::click(r, "Command5");
    });
    const QList<QStringList> rows = test::storedRecords();
    QCOMPARE(rows.size(), 1);
    // Fields 27 to 42 are the sixteen standard scores.
    QCOMPARE(rows[0].mid(27, kFactorCount), repeated("0", kFactorCount));
    // The eight composites from field 45 to the end are those of the constants alone, the same as
    // in the "no group" row of calculate_data.
    QCOMPARE(rows[0].mid(45), QStringList({"4", "-1.1", "8", "0", "22", "0", "55", "11"}));
  }

  // A failed append leaves no row, says so, and 保存 can be tried again.
  void saveFailure() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    {
      // The inner scope ends this connection before the window saves through its own.
      db::Connection c;
      // The trigger makes SQLite refuse each insert with an error, while the file stays present
      // and readable.
      QVERIFY(c.exec("CREATE TRIGGER refuse BEFORE INSERT ON 用户信息 "
                     "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    }
    withReport({}, kProfileRaw, [&](ReportWindow* r) {
      test::click(r, "Command1");
      test::click(r, "Command5");
      QCOMPARE(boxes.shown().size(), 1);
      QVERIFY(boxes.shown().first().text.contains("没有保存"));
      QCOMPARE(boxes.shown().first().title, QString("出错信息"));
      QVERIFY(test::storedRecords().isEmpty());
      // Saving stays enabled for another attempt, and printing stays off because nothing was
      // stored.
      QCOMPARE(buttonStates(r), QString("11101"));
      {
        db::Connection c;
        QVERIFY(c.exec("DROP TRIGGER refuse"));
      }
      test::click(r, "Command5");
      // A single row shows that the refused attempt left nothing behind and that the second one
      // stored the record once.
      QCOMPARE(test::storedRecords().size(), 1);
      QCOMPARE(buttonStates(r), QString("11011"));
    });
  }

  void saveWithoutDatabaseFile() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    withReport({}, kProfileRaw, [&](ReportWindow* r) {
      test::click(r, "Command1");
      // Removed only after the calculation, so the save is the first step that meets the absent
      // file.
      QVERIFY(QFile::remove(folder.databasePath()));
      test::click(r, "Command5");
      QCOMPARE(boxes.shown().size(), 1);
      // The message has to name the full path, so the user can see which file was expected.
      QVERIFY(boxes.shown().first().text.contains(folder.databasePath()));
      QVERIFY(enabled(r, "Command5"));
    });
    // SQLite by default creates a database file when it opens a path that does not exist, so this
    // has to be checked separately from the message.
    QVERIFY(!QFile::exists(folder.databasePath()));  // never created by the program
  }

  // The places of the report sheet on the window and on print layout 1: the
  // header with the test date (nothing follows the day on the window, "日"
  // on paper), the title, the scale, the first and last table rows, the
  // composite block, the footnote and the footer. A label is named by its
  // caption, or "#n" for Label<n>; x -1: no such caption on that sheet.
  void sheetPlaces_data() {
    QTest::addColumn<bool>("paper");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    struct Place {
      const char* label;
      int x, y;
    };
    // Places are in twips. Rows are 240 apart, so the last table row lies 15 * 240 = 3600 below
    // the first, from 2070 to 5670 here and from 2685 to 6285 on paper.
    const Place window[] = {
        {"16PF性格特质测试报告书", 2880, 240},
        {"姓    名：", 1320, 840}, {"#86", 2280, 840}, {"性别：", 3120, 840}, {"#87", 3720, 840},
        {"年    龄：", 4320, 840}, {"#88", 5280, 840}, {"文化程度：", 6360, 840},
        {"#89", 7320, 840}, {"职    业：", 8160, 840}, {"#90", 9120, 840},
        {"测试日期：", 1320, 1080}, {"#91", 2280, 1080}, {"年", 2760, 1080}, {"#92", 3120, 1080},
        {"月", 3480, 1080}, {"#93", 3840, 1080}, {"日", -1, 0},
        {"兄弟姐妹：    人", 4320, 1080}, {"#94", 5280, 1080}, {"父亲职业：", 6360, 1080},
        {"#95", 7320, 1080}, {"母亲职业：", 8160, 1080}, {"#96", 9120, 1080},
        {"0    1     2     3     4     5     6     7     8     9     10", 3240, 1800},
        {"#38", 465, 2070}, {"#70", 810, 2070}, {"#97", 1155, 2070},
        {"#53", 465, 5670}, {"#85", 810, 5670}, {"#112", 1155, 5670},
        {"适应与焦虑性：", 480, 6000}, {"#124", 1920, 6000},
        {"内向与外向性：", 480, 6240}, {"#125", 1920, 6240},
        {"感情用事与安详机警性：", 2640, 6000}, {"#126", 4680, 6000},
        {"怯懦与果断性：", 2640, 6240}, {"#127", 4680, 6240},
        {"心理健康人格因素：", 5520, 6000}, {"#128", 7200, 6000},
        {"创造力强人格因素：", 5520, 6240}, {"#130", 7200, 6240},
        {"专业成就人格因素：", 7920, 6000}, {"#129", 9600, 6000},
        {"成长能力人格因素：", 7920, 6240}, {"#131", 9600, 6240},
        {"#132", 600, 6480}, {"主试者：", -1, 0}, {"报告日期：", -1, 0},
    };
    // The scale's caption leaves a gap where the 5 would be, unlike the one on the window, so the
    // two texts must not be made equal.
    const Place paper[] = {
        {"16PF 性 格 特 质 测 评 报 告", 3480, 720},
        {"姓    名：", 2880, 1215}, {"#86", 3840, 1215}, {"性    别：", 4920, 1215},
        {"#87", 5880, 1215}, {"年    龄：", 7260, 1215}, {"#88", 8160, 1215},
        {"文化程度：", 2880, 1455}, {"#89", 3840, 1455}, {"职    业：", 4920, 1455},
        {"#90", 5880, 1455}, {"测试日期：", 7260, 1455}, {"#91", 8160, 1455}, {"年", 8580, 1455},
        {"#92", 8775, 1455}, {"月", 9000, 1455}, {"#93", 9240, 1455}, {"日", 9480, 1455},
        {"兄弟姐妹：    人", 2880, 1695}, {"#94", 3960, 1695}, {"父亲职业：", 4920, 1695},
        {"#95", 5880, 1695}, {"母亲职业：", 7260, 1695}, {"#96", 8160, 1695},
        {"0    1     2     3     4          6     7     8     9    10", 3720, 2415},
        {"#38", 975, 2685}, {"#70", 1320, 2685}, {"#97", 1665, 2685},
        {"#53", 975, 6285}, {"#85", 1320, 6285}, {"#112", 1665, 6285},
        {"适应与焦虑性：", 840, 6600}, {"#124", 2280, 6600},
        {"内向与外向性：", 840, 6840}, {"#125", 2280, 6840},
        {"感情用事与安详机警性：", 3000, 6600}, {"#126", 5040, 6600},
        {"怯懦与果断性：", 3000, 6840}, {"#127", 5040, 6840},
        {"心理健康人格因素：", 5880, 6600}, {"#128", 7560, 6600},
        {"创造力强人格因素：", 5880, 6840}, {"#130", 7560, 6840},
        {"专业成就人格因素：", 8280, 6600}, {"#129", 9960, 6600},
        {"成长能力人格因素：", 8280, 6840}, {"#131", 9960, 6840},
        {"#132", 840, 7080}, {"主试者：", 2400, 7680}, {"报告日期：", 5280, 7680},
        {"#1", 6240, 7680},
    };
    // The prefix keeps the row names of the two sheets apart, as many labels occur on both.
    for (const Place& p : window)
      QTest::addRow("window %s", p.label) << false << QString::fromUtf8(p.label) << p.x << p.y;
    for (const Place& p : paper)
      QTest::addRow("paper %s", p.label) << true << QString::fromUtf8(p.label) << p.x << p.y;
  }
  void sheetPlaces() {
    QFETCH(bool, paper);
    QFETCH(QString, label);
    QFETCH(int, x);
    QFETCH(int, y);
    test::ProgramFolder folder;
    test::loadIntake({});
    // The casts give both branches the common type Form*, which the conditional operator needs for
    // two different window classes.
    Form* sheet = paper ? static_cast<Form*>(Forms::get<ReportPrintLayout>())
                        : static_cast<Form*>(Forms::get<ReportWindow>());
    QList<QLabel*> found;
    if (label.startsWith('#')) {
      found << sheet->findChild<QLabel*>(labelName(label.mid(1).toInt()));
    } else {
      // Collects every label with the caption and does not stop at the first, so that a duplicate
      // fails the size check below.
      for (QLabel* l : sheet->findChildren<QLabel*>())
        if (l->text() == label) found << l;
    }
    // findChild gives a null pointer for an unknown number; removing it lets an absent label count
    // as not found.
    found.removeAll(nullptr);
    // For a caption that must not occur the test ends here, as there is no position to compare.
    if (x < 0) {
      QVERIFY(found.isEmpty());
      return;
    }
    QCOMPARE(found.size(), 1);
    // pxPoint turns the twips of the table into the pixels of the label's position.
    QCOMPARE(found.first()->pos(), pxPoint(x, y));
    // The sheet itself has not been shown, so the label's own hidden flag is checked and not its
    // visibility.
    QVERIFY(!found.first()->isHidden());
  }

  // The close box: a question while the result is not saved, none after a
  // save; it unloads the report window alone.
  void closeBox_data() {
    QTest::addColumn<bool>("saveFirst");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("unsaved, OK") << false << true << true << true;
    QTest::newRow("unsaved, Cancel") << false << false << true << false;
    // Cancel is prepared although no question is expected: if one came up all the same, the window
    // would stay open and the row would fail.
    QTest::newRow("saved") << true << false << false << true;
  }
  void closeBox() {
    QFETCH(bool, saveFirst);
    QFETCH(bool, answerOk);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    withReport({}, kProfileRaw, [&](ReportWindow* r) {
      test::click(r, "Command1");
      if (saveFirst) test::click(r, "Command5");
      // The answer has to be ready before close(), which waits for it.
      boxes.answer(answerOk ? msgbox::Result::Ok : msgbox::Result::Cancel);
      // Taken before the close, so that a cancelled close can be shown to have changed nothing.
      const QString states = buttonStates(r);
      const QString first = caption(r, 97);
      r->close();
      if (asked) {
        QCOMPARE(boxes.texts(), QStringList{"你真的要提前结束本次测试吗？"});
        QCOMPARE(boxes.shown().first().title, QString("警告"));
        QCOMPARE(boxes.shown().first().buttons, msgbox::Buttons::OkCancel);
      } else {
        QVERIFY(boxes.shown().isEmpty());
      }
      // Asks the form registry and not r, because after an unload r may no longer be used.
      QCOMPARE(!Forms::isLoaded<ReportWindow>(), closed);
      if (!closed) {
        QVERIFY(r->isVisible());
        QCOMPARE(buttonStates(r), states);
        QCOMPARE(caption(r, 97), first);
      }
      // Closing stores nothing of its own.
      QCOMPARE(test::storedRecords().size(), saveFirst ? 1 : 0);
    });
    QVERIFY(Forms::isLoaded<PersonalDataWindow>());  // the close box unloads no other window
  }

  // 结  束: Cancel changes nothing; OK unloads the report, questionnaire,
  // personal-data and instructions windows, not the mode choice.
  void endTest() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::startTest();
    withReport({}, kProfileRaw, [&](ReportWindow* r) {
      test::click(r, "Command1");
      const QString composite = caption(r, 124);
      // The prepared answer serves the first click alone. The second click gets the default, which
      // confirms, and so the window closes.
      boxes.answer(msgbox::Result::Cancel);
      test::click(r, "Command3");
      QVERIFY(r->isVisible());
      QCOMPARE(buttonStates(r), QString("11101"));
      QCOMPARE(caption(r, 124), composite);
      test::click(r, "Command3");
      // Both clicks asked, so cancelling once does not silence the next question. From here on
      // only the recorded boxes are read, as r may be gone.
      QCOMPARE(boxes.shown().size(), 2);
      QCOMPARE(boxes.shown().last().icon, msgbox::Icon::Information);
    });
    QVERIFY(!Forms::isLoaded<ReportWindow>());
    QVERIFY(!Forms::isLoaded<PersonalDataWindow>());
    QVERIFY(!Forms::isLoaded<InstructionsWindow>());
    // This window is looked up by its form name instead of its class.
    QVERIFY(!Forms::find("formzyl3"));
    // The result was computed but not saved, and ending the test must not store it.
    QVERIFY(test::storedRecords().isEmpty());
    // The next test meets a fresh window.
    test::settle();
    withReport({}, kProfileRaw, [&](ReportWindow* r) {
      // The score, the composite, the buttons and the drawing are back at their load state, so
      // nothing of the ended test is carried over.
      QCOMPARE(caption(r, 97), QString("0"));
      QCOMPARE(caption(r, 124), QString());
      QCOMPARE(buttonStates(r), QString("10001"));
      QCOMPARE(int(r->drawnLines().size()), 1);
    });
  }
};

PF16_TEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
