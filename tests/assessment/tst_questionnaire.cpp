// The questionnaire: points by item type, the letter written back, the back
// step, the end of the test, a bank that cannot be used, and whole tests
// taken on screen.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/mainwindow.h"
#include "assess_support.h"
#include "assessment/instructionswindow.h"
#include "assessment/modechoicewindow.h"
#include "assessment/personaldatawindow.h"
#include "assessment/questionnairewindow.h"
#include "assessment/scoring.h"
#include "common/database.h"
#include "common/datacontrol.h"
#include "common/types.h"
#include "report/reportwindow.h"
#include "testenv.h"

using namespace pf16;

namespace {

void sql(const QString& statement, const QVariantList& binds = {}) {
  db::Connection c;
  QVERIFY2(c.exec(statement, binds), qPrintable(c.error()));
}

// Keeps the first n items of the bank.
void keepItems(int n) { sql("DELETE FROM 个性因素 WHERE rowid > ?", {n}); }

QString storedLetter(int item) {
  db::Connection c;
  return c.scalar("SELECT 答案 FROM 个性因素 WHERE 题号 = ?", {item})->toString();
}

QLabel* label(Form* w, const char* name) { return test::ctl<QLabel>(w, name); }
bool visible(Form* w, const char* name) { return !test::ctl<QWidget>(w, name)->isHidden(); }
bool backEnabled(Form* w) { return test::ctl<QWidget>(w, "Command1")->isEnabled(); }
QString itemNo(Form* w) { return label(w, "Label12")->text(); }

void press(Form* w, char letter) {
  test::click(w, letter == 'A' ? "Command2" : letter == 'B' ? "Command3" : "Command4");
}

// The questionnaire shown modeless, as the tests of its own steps need it.
QuestionnaireWindow* showQuestionnaire() {
  QuestionnaireWindow* q = Forms::get<QuestionnaireWindow>();
  Forms::showModeless(q);
  return q;
}

// What the window shows: item display or end prompt.
bool showsEndPrompt(Form* w) {
  return visible(w, "Label8") && !visible(w, "Label3") && !visible(w, "Label4");
}
bool showsItem(Form* w) {
  return !visible(w, "Label8") && visible(w, "Label3") && visible(w, "Label4");
}

}  // namespace

class TestQuestionnaire : public QObject {
  Q_OBJECT
 private slots:
  void load() {
    test::ProgramFolder folder;
    QuestionnaireWindow* q = showQuestionnaire();
    QVERIFY(q->opened());
    QCOMPARE(q->windowTitle(), QString("Lumatra系列软件之16PF性格特质测试 VER 2.8   "));
    QCOMPARE(itemNo(q), QString("1"));
    QVERIFY(label(q, "Label1")->text().contains("第 1 题"));
    QCOMPARE(label(q, "Label5")->text(), QString("【占位】答案二"));  // 答案二 on the first row
    QCOMPARE(label(q, "Label6")->text(), QString("【占位】答案一"));
    QCOMPARE(label(q, "Label7")->text(), QString("【占位】答案三"));
    QVERIFY(!visible(q, "Label13"));
    QVERIFY(!visible(q, "Label9") && !visible(q, "Label10"));
    QVERIFY(showsItem(q));
    QVERIFY(!backEnabled(q));
    QCOMPARE(label(q, "Panel1")->text(), QString("第 1 题 / 共 187 题"));
    QCOMPARE(label(q, "Panel2")->text(), QString("已答 0 题"));
    for (int i = 0; i <= kItemCount; ++i) QCOMPARE(q->answerScores()[i], qint16(0));
  }

  void itemPoints_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("points");  // of A, B, C; "-" for none
    QTest::newRow("1") << 1 << "210";
    QTest::newRow("2") << 2 << "012";
    QTest::newRow("3") << 3 << "100";
    QTest::newRow("4") << 4 << "010";
    QTest::newRow("5") << 5 << "001";
    QTest::newRow("6") << 6 << "000";
    QTest::newRow("0") << 0 << "---";
    QTest::newRow("7") << 7 << "---";
    QTest::newRow("-1") << -1 << "---";
  }
  // Through the window: the item of type t answered A, B or C in turn; an
  // unknown type leaves the entry as an earlier answer left it.
  void itemPoints() {
    QFETCH(int, type);
    QFETCH(QString, points);
    test::ProgramFolder folder;
    sql("UPDATE 个性因素 SET 题型 = 1 WHERE 题号 = 2");
    QuestionnaireWindow* q = showQuestionnaire();
    press(q, 'A');
    press(q, 'A');  // item 2, type 1: two points
    QCOMPARE(q->answerScores()[2], qint16(2));
    sql("UPDATE 个性因素 SET 题型 = ? WHERE 题号 = 2", {type});
    for (int i = 0; i < 3; ++i) {
      const char letter = "ABC"[i];
      test::click(q, "Command1");  // back to item 2, its type read anew
      QCOMPARE(itemNo(q), QString("2"));
      press(q, letter);
      QCOMPARE(storedLetter(2), QString(letter));  // the letter is saved whatever the type
      const int expected = points[i] == '-' ? 2 : points[i].digitValue();
      QCOMPARE(q->answerScores()[2], qint16(expected));
      QCOMPARE(scoring::itemPoints(type, QLatin1Char(letter)),
               points[i] == '-' ? std::nullopt : std::optional<int>(expected));
    }
    QCOMPARE(scoring::itemPoints(1, QLatin1Char('D')), std::nullopt);
  }

  // A row whose 题号 is not a whole number from 1 to 187, or whose 题型 is no
  // whole number, is shown and its letter saved, but scores nothing.
  void malformedRows_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("type");
    QTest::newRow("number 0") << "0" << "1";
    QTest::newRow("number 188") << "188" << "1";
    QTest::newRow("number text") << "x" << "1";
    QTest::newRow("number fraction") << "2.5" << "1";
    QTest::newRow("number empty") << "" << "1";
    QTest::newRow("type text") << "1" << "A";
    QTest::newRow("type fraction") << "1" << "1.5";
  }
  void malformedRows() {
    QFETCH(QString, number);
    QFETCH(QString, type);
    test::ProgramFolder folder;
    sql("UPDATE 个性因素 SET 题号 = ?, 题型 = ? WHERE rowid = 1", {number, type});
    QuestionnaireWindow* q = showQuestionnaire();
    QCOMPARE(itemNo(q), number);
    press(q, 'A');
    db::Connection c;
    QCOMPARE(c.scalar("SELECT 答案 FROM 个性因素 WHERE rowid = 1")->toString(), QString("A"));
    for (int i = 0; i <= kItemCount; ++i) QCOMPARE(q->answerScores()[i], qint16(0));
    QCOMPARE(itemNo(q), QString("2"));
  }

  // The back step: its button's states, the letter it shows, and answering
  // again from there.
  void backStep() {
    test::ProgramFolder folder;
    sql("UPDATE 个性因素 SET 题型 = 1");
    QuestionnaireWindow* q = showQuestionnaire();
    QVERIFY(!backEnabled(q));
    press(q, 'A');
    QVERIFY(backEnabled(q));
    QCOMPARE(itemNo(q), QString("2"));
    QVERIFY(!visible(q, "Label10"));  // never shown while answering forward
    test::click(q, "Command1");
    QCOMPARE(itemNo(q), QString("1"));
    QVERIFY(!backEnabled(q));
    QVERIFY(visible(q, "Label9") && visible(q, "Label10"));
    QCOMPARE(label(q, "Label10")->text(), QString("A"));
    QVERIFY(showsItem(q));

    press(q, 'A');  // 1
    press(q, 'B');  // 2
    press(q, 'A');  // 3
    press(q, 'B');  // 4
    QCOMPARE(itemNo(q), QString("5"));
    QCOMPARE(label(q, "Panel2")->text(), QString("已答 4 题"));
    test::click(q, "Command1");
    test::click(q, "Command1");
    QCOMPARE(itemNo(q), QString("3"));
    QVERIFY(backEnabled(q));  // unchanged away from item 1
    QCOMPARE(label(q, "Label10")->text(), QString("A"));
    press(q, 'C');
    QCOMPARE(storedLetter(3), QString("C"));
    QCOMPARE(q->answerScores()[3], qint16(0));
    QCOMPARE(itemNo(q), QString("4"));
    QVERIFY(!visible(q, "Label9") && !visible(q, "Label10"));
    QCOMPARE(storedLetter(4), QString("B"));  // item 4 keeps its old letter and points
    QCOMPARE(q->answerScores()[4], qint16(1));
    QCOMPARE(label(q, "Panel2")->text(), QString("已答 4 题"));
  }

  // The last answer shows the end prompt; a back step from there shows the
  // last item with its letter; only the click after the last answer ends.
  void endOfTheBank() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    keepItems(3);
    sql("UPDATE 个性因素 SET 题型 = 1");
    QuestionnaireWindow* q = showQuestionnaire();
    press(q, 'A');
    press(q, 'B');
    press(q, 'C');
    QVERIFY(showsEndPrompt(q));
    QCOMPARE(itemNo(q), QString());  // no item is current
    QVERIFY(backEnabled(q));
    QCOMPARE(label(q, "Panel1")->text(), QString("已答完 / 共 3 题"));
    test::click(q, "Command1");
    QVERIFY(showsItem(q));
    QCOMPARE(itemNo(q), QString("3"));
    QCOMPARE(label(q, "Label10")->text(), QString("C"));
    QVERIFY(visible(q, "Label10"));
    press(q, 'A');
    QVERIFY(showsEndPrompt(q));
    QCOMPARE(q->answerScores()[3], qint16(2));
    QVERIFY(!Forms::isLoaded<ReportWindow>());

    // The click after the last answer: whatever its letter, the test ends.
    test::loadIntake({});
    QStringList raw;
    modal.on("formzyl4", [&](Form* r) {
      QVERIFY(!q->isVisible());
      QCOMPARE(itemNo(q), QString("1"));
      QVERIFY(!backEnabled(q));
      QVERIFY(showsItem(q));
      for (int i = 0; i < kFactorCount; ++i) raw << label(r, qPrintable(labelName(70 + i)))->text();
      r->hide();
    });
    press(q, 'C');
    QCOMPARE(modal.pending(), 0);
    QCOMPARE(raw.size(), kFactorCount);
    QCOMPARE(raw[0], QString("2"));  // item 3 belongs to A
    QCOMPARE(storedLetter(3), QString("A"));  // the end click saves no letter
    for (int i = 0; i <= kItemCount; ++i) QCOMPARE(q->answerScores()[i], qint16(0));
  }

  // Writing the letter is part of the answer: when it fails, a message, and
  // the test stays on that item without points.
  void letterNotSaved() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    sql("UPDATE 个性因素 SET 题型 = 1");
    QuestionnaireWindow* q = showQuestionnaire();
    press(q, 'A');
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON 个性因素 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    press(q, 'A');
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.shown().first().text.contains("disk I/O error"));
    QCOMPARE(boxes.shown().first().title, QString("出错信息"));
    QCOMPARE(itemNo(q), QString("2"));
    QCOMPARE(q->answerScores()[2], qint16(0));
    QCOMPARE(storedLetter(2), QString());
    sql("DROP TRIGGER refuse");
    press(q, 'A');
    QCOMPARE(itemNo(q), QString("3"));
    QCOMPARE(q->answerScores()[2], qint16(2));
  }

  // A bank that cannot be used: a message naming the problem; the
  // questionnaire does not open and the mode choice stays usable.
  void bankCannotBeUsed_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named");
    QTest::newRow("no table") << "DROP TABLE 个性因素" << "个性因素";
    QTest::newRow("no rows") << "DELETE FROM 个性因素" << "个性因素";
    QTest::newRow("no file") << "" << "16pf.mdb";
  }
  void bankCannotBeUsed() {
    QFETCH(QString, damage);
    QFETCH(QString, named);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    test::loadIntake({});
    if (damage.isEmpty())
      QVERIFY(QFile::remove(folder.databasePath()));
    else
      sql(damage);
    boxes.clear();
    ModeChoiceWindow* mode = Forms::get<ModeChoiceWindow>();
    Forms::showModeless(mode);
    test::click(mode, "Option2");
    test::click(mode, "Command1");
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY2(boxes.shown().first().text.contains(named), qPrintable(boxes.shown().first().text));
    QVERIFY(modal.shownModal().isEmpty());
    QVERIFY(!Forms::isLoaded<QuestionnaireWindow>());
    QVERIFY(mode->isVisible());
    modal.on("formzyl22", [](Form* f) { f->close(); });
    test::click(mode, "Option1");
    test::click(mode, "Command1");
    QCOMPARE(modal.shownModal(), QStringList{"formzyl22"});
  }

  void closeBoxEndsTheTest() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    test::queueIntake(modal, {}, "Option2");
    modal.on("formzyl3", [](Form* q) {
      press(static_cast<Form*>(q), 'B');
      q->close();
    });
    InstructionsWindow* first = test::startTest();
    test::click(first, "Option1");
    test::click(first, "Command1");
    QCOMPARE(modal.pending(), 0);
    QVERIFY(!Forms::isLoaded<QuestionnaireWindow>());
    QVERIFY(!Forms::isLoaded<ReportWindow>());
    QVERIFY(!Forms::get<ModeChoiceWindow>()->isVisible());
    QCOMPARE(storedLetter(1), QString("B"));
  }

  void rawScoreKey_data() {
    QTest::addColumn<QList<int>>("items");  // items with points
    QTest::addColumn<int>("points");
    QTest::addColumn<QList<int>>("raw");
    QTest::newRow("zeros") << QList<int>{} << 0 << QList<int>(kFactorCount, 0);
    QTest::newRow("items 1, 2, 187") << QList<int>{1, 2, 187} << 2 << QList<int>(kFactorCount, 0);
    QList<int> all;
    for (int i = 1; i <= kItemCount; ++i) all << i;
    QTest::newRow("two everywhere")
        << all << 2
        << QList<int>{20, 26, 26, 26, 26, 20, 26, 20, 20, 26, 20, 26, 20, 20, 20, 26};
    QList<int> b(kFactorCount, 0);
    b[1] = 1;
    QTest::newRow("item 77") << QList<int>{77} << 1 << b;
  }
  // SumRawScores writes the report window's raw-score labels, loading it
  // hidden when it is not loaded.
  void rawScoreKey() {
    QFETCH(QList<int>, items);
    QFETCH(int, points);
    QFETCH(QList<int>, raw);
    test::ProgramFolder folder;
    scoring::AnswerScores a{};
    for (int i : items) a[i] = qint16(points);
    QVERIFY(!Forms::isLoaded<ReportWindow>());
    scoring::sumRawScores(a);
    ReportWindow* r = Forms::peek<ReportWindow>();
    QVERIFY(r && !r->isVisible());
    QCOMPARE(r->drawnLines().size(), size_t(1));  // its load ran
    for (int f = 0; f < kFactorCount; ++f)
      QCOMPARE(r->sheet().rawScore(f)->text(), QString::number(raw[f]));
    // Each of the 184 keyed items belongs to one factor; 1, 2 and 187 to none.
    QSet<int> keyed;
    for (const auto& factor : scoring::rawScoreKey())
      for (int item : factor) {
        QVERIFY(!keyed.contains(item));
        keyed.insert(item);
      }
    QCOMPARE(keyed.size(), 184);
    QVERIFY(!keyed.contains(1) && !keyed.contains(2) && !keyed.contains(187));
  }

  // Two whole tests on screen from the main window. The first answers every
  // item A on a bank whose items all score A with 2 points, computes and
  // saves, and closes the report by its close box; the second, in the same
  // run, meets the questionnaire at item 1 and no points from the first.
  void wholeTests() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    sql("UPDATE 个性因素 SET 题型 = 1");
    test::queueIntake(modal, {}, "Option2");
    auto answerAll = [](char letter) {
      return [letter](Form* q) {
        for (int i = 0; i < kItemCount; ++i) press(q, letter);
        QVERIFY(showsEndPrompt(q));
        press(q, 'B');  // the extra click
      };
    };
    modal.on("formzyl3", answerAll('A'));
    QStringList raw, saved;
    modal.on("formzyl4", [&](Form* r) {
      for (int i = 0; i < kFactorCount; ++i) raw << label(r, qPrintable(labelName(70 + i)))->text();
      test::click(r, "Command1");
      test::click(r, "Command5");
      saved = test::storedRecords().value(0);
      r->close();  // saved: closes without a question
    });
    app::MainWindow* main = Forms::get<app::MainWindow>();
    Forms::showModeless(main);
    test::click(main, "Command18");
    InstructionsWindow* first = Forms::get<InstructionsWindow>();
    test::click(first, "Option1");
    test::click(first, "Command1");
    QCOMPARE(modal.pending(), 0);
    QCOMPARE(raw, QStringList({"20", "26", "26", "26", "26", "20", "26", "20", "20", "26", "20",
                               "26", "20", "20", "20", "26"}));
    QCOMPARE(saved.mid(11, kFactorCount), raw);
    QCOMPARE(saved.value(27), QString("10"));  // A 20 for a man of 30
    QVERIFY(boxes.shown().isEmpty());
    for (int i = 1; i <= kItemCount; ++i) QCOMPARE(storedLetter(i), QString("A"));
    // The report's close box unloaded it alone.
    QVERIFY(!Forms::isLoaded<ReportWindow>());
    QVERIFY(Forms::isLoaded<QuestionnaireWindow>() && Forms::isLoaded<PersonalDataWindow>());

    // Second test: item 3 (factor A) now has a type that scores nothing.
    sql("UPDATE 个性因素 SET 题型 = 7 WHERE 题号 = 3");
    modal.on("formzyl2", [](Form* f) {
      QCOMPARE(test::ctl<QLineEdit>(f, "Text1")->text(), QString("张三"));  // as left
      test::click(f, "Command1");
    });
    modal.on("formzyl21", [](Form* f) {
      QVERIFY(test::ctl<QRadioButton>(f, "Option2")->isChecked());
      test::click(f, "Command1");
    });
    modal.on("formzyl3", [&](Form* q) {
      QCOMPARE(itemNo(q), QString("1"));
      QVERIFY(!backEnabled(q));
      QVERIFY(showsItem(q));
      answerAll('A')(q);
    });
    raw.clear();
    modal.on("formzyl4", [&](Form* r) {
      for (int i = 0; i < kFactorCount; ++i) raw << label(r, qPrintable(labelName(70 + i)))->text();
      test::click(r, "Command3");  // 结  束, OK
    });
    test::click(main, "Command18");
    test::click(Forms::get<InstructionsWindow>(), "Command1");
    QCOMPARE(modal.pending(), 0);
    QCOMPARE(raw.value(0), QString("18"));
    QCOMPARE(raw.value(1), QString("26"));
    QVERIFY(!Forms::isLoaded<QuestionnaireWindow>());
    QVERIFY(!Forms::isLoaded<PersonalDataWindow>());
  }
};

PF16_TEST_MAIN(TestQuestionnaire)
#include "tst_questionnaire.moc"
