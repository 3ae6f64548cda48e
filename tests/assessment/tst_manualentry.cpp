// Manual raw-score entry: the key filter, the check of "确  定", leaving, and
// a whole test entered by hand through the real windows.
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/mainwindow.h"
#include "assess_support.h"
#include "assessment/instructionswindow.h"
#include "assessment/manualentrywindow.h"
#include "assessment/modechoicewindow.h"
#include "assessment/personaldatawindow.h"
#include "common/database.h"
#include "common/dates.h"
#include "common/types.h"
#include "report/reportwindow.h"
#include "testenv.h"

using namespace pf16;

namespace {

// Factors count from 0 and the boxes from 1, so factor 0 is Text1 and factor 15 is Text16.
QLineEdit* box(Form* w, int factor) {
  return test::ctl<QLineEdit>(w, QString("Text%1").arg(factor + 1));
}

// Presses keys in a box: printable characters as typed, and \b Backspace,
// \x7f Delete, \x01 Home, \x02 End, \x03 Left, \x04 Right, \t Tab, \r Return,
// \x05 Ctrl+A.
void press(QLineEdit* b, const QString& keys) {
  // Keys are sent one at a time because the filter reacts to each of them and may empty the box
  // halfway through. They keep going to b even after a Tab has moved the focus.
  for (QChar c : keys) {
    switch (c.unicode()) {
      case '\b': QTest::keyClick(b, Qt::Key_Backspace); break;
      case 0x7f: QTest::keyClick(b, Qt::Key_Delete); break;
      case 0x01: QTest::keyClick(b, Qt::Key_Home); break;
      case 0x02: QTest::keyClick(b, Qt::Key_End); break;
      case 0x03: QTest::keyClick(b, Qt::Key_Left); break;
      case 0x04: QTest::keyClick(b, Qt::Key_Right); break;
      case '\t': QTest::keyClick(b, Qt::Key_Tab); break;
      case '\r': QTest::keyClick(b, Qt::Key_Return); break;
      case 0x05: QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier); break;
      default: QTest::keyClicks(b, QString(c));
    }
  }
}

// One valid raw score per factor, in factor order. B, the second, has the lowest maximum at 13 and
// gets 7; the others stay at or below 15, so a test can replace a single value and know that the
// rest pass.
const QStringList kRaw = {"10", "7",  "15", "12", "14", "12", "12", "10",
                          "9",  "13", "10", "11", "10", "10", "12", "13"};

QString message(int max) { return QString("你输入的方法有误，请重新输入各量表原始份（1-%1）！").arg(max); }
const QString kCheckMessage = "你输入的原始分有误，请重新检查一遍各量表初始值！";

ManualEntryWindow* showEntry() {
  ManualEntryWindow* w = Forms::get<ManualEntryWindow>();
  Forms::showModeless(w);
  return w;
}

}  // namespace

class TestManualEntry : public QObject {
  Q_OBJECT
 private slots:
  void layout() {
    test::ProgramFolder folder;
    ManualEntryWindow* w = showEntry();
    QCOMPARE(w->windowTitle(), QString("16PF人格测验人工计分模式"));
    QCOMPARE(w->size(), QSize(306, 491));
    QCOMPARE(test::ctl<QLabel>(w, "Label1")->text(), QString("16PF人格测验模板人工计分法"));
    for (int k = 0; k < kFactorCount; ++k) {
      QLineEdit* b = box(w, k);
      QCOMPARE(b->text(), QString());  // the load empties the design texts
      // Rows are 24 pixels apart starting at 64, so the last box, k = 15, sits at y = 424. Its
      // label is Label53, since the labels count from 38.
      QCOMPARE(b->pos(), QPoint(136, 64 + 24 * k));
      auto* l = test::ctl<QLabel>(w, QString("Label%1").arg(38 + k));
      QCOMPARE(l->text(), kFactorCodes[k] + "粗分");
      // Labels alternate: odd k is blue, even k keeps the window's normal text colour.
      const QColor expected = k % 2 ? QColor(0, 0, 255) : w->palette().color(QPalette::WindowText);
      QCOMPARE(l->palette().color(QPalette::WindowText), expected);
      QVERIFY(l->geometry().right() < b->x());
    }
  }

  void keyFilter_data() {
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("warnedMax");  // 0: no message
    QTest::newRow("backspace passes") << 0 << "12\b" << "1" << 0;
    QTest::newRow("letter in B") << 1 << "x" << "" << 13;
    QTest::newRow("letter after digits") << 1 << "1x" << "" << 13;
    QTest::newRow("25 in A caught at the 5") << 0 << "25" << "" << 20;
    // The 5 makes 25, above 20, so the box is emptied with one message. The 3 then starts a new
    // entry and passes.
    QTest::newRow("then a digit stands alone") << 0 << "253" << "3" << 20;
    QTest::newRow("21 in G") << 5 << "21" << "" << 20;
    QTest::newRow("21 in I") << 7 << "21" << "" << 20;
    QTest::newRow("20 in I") << 7 << "20" << "20" << 0;
    QTest::newRow("26 in C") << 2 << "26" << "26" << 0;
    QTest::newRow("27 in C") << 2 << "27" << "" << 26;
    QTest::newRow("14 in B") << 1 << "14" << "" << 13;
    // Zero and leading zeros are let through and stay as typed.
    QTest::newRow("0") << 0 << "0" << "0" << 0;
    QTest::newRow("07") << 0 << "07" << "07" << 0;
    QTest::newRow("blank") << 15 << " " << "" << 26;
    // From 12, Home and Right put the cursor after the 1 and Delete removes the 2. End, Left and
    // Return change nothing, so 1 remains without a message.
    QTest::newRow("editing keys") << 0 << "12\x01\x04\x7f\x02\x03\r" << "1" << 0;
    QTest::newRow("tab") << 0 << "9\t" << "9" << 0;
    // The filter judges the text the key would produce, not the digit added at the end: 5 in front
    // of 2 makes 52. The literal is split because \x015 would be read as one hex escape.
    QTest::newRow("digit in front") << 0 << "2\x01" "5" << "" << 20;
    // Ctrl+A selects the 19, so the 9 replaces it. A filter that ignored the selection would see
    // 199 and refuse it.
    QTest::newRow("digit replaces selection") << 0 << "19\x05" "9" << "9" << 0;
  }
  void keyFilter() {
    QFETCH(int, factor);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, warnedMax);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    ManualEntryWindow* w = showEntry();
    QLineEdit* b = box(w, factor);
    b->setFocus();
    press(b, keys);
    QCOMPARE(b->text(), text);
    // Comparing the whole list also proves that a refused key warns once and an accepted one not
    // at all.
    QCOMPARE(boxes.texts(), warnedMax ? QStringList{message(warnedMax)} : QStringList());
    if (warnedMax) {
      QCOMPARE(boxes.shown().first().title, QString("出错信息"));
      QCOMPARE(boxes.shown().first().icon, msgbox::Icon::None);
    }
    // The filter of a box touches no other box.
    for (int k = 0; k < kFactorCount; ++k)
      if (k != factor) QCOMPARE(box(w, k)->text(), QString());
  }

  // "确  定": every box one or more digits, none above its maximum.
  void check_data() {
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty") << 0 << "" << false;
    QTest::newRow("letters") << 3 << "abc" << false;
    QTest::newRow("trailing blank") << 0 << "1 " << false;
    QTest::newRow("sign") << 0 << "+1" << false;
    QTest::newRow("A 21") << 0 << "21" << false;
    QTest::newRow("B 14") << 1 << "14" << false;
    QTest::newRow("C 27") << 2 << "27" << false;
    QTest::newRow("G 21") << 5 << "21" << false;
    // The limit belongs to the factor: 26 is too much for I, whose maximum is 20, but fine for Q4
    // in the next row.
    QTest::newRow("I 26") << 7 << "26" << false;
    QTest::newRow("Q4 26") << 15 << "26" << true;
    QTest::newRow("B 13") << 1 << "13" << true;
    QTest::newRow("I 20") << 7 << "20" << true;
    QTest::newRow("0") << 0 << "0" << true;
    QTest::newRow("07") << 0 << "07" << true;
    // Length does not matter, only the value, which is 5 here.
    QTest::newRow("many zeros") << 0 << "0000000000000000005" << true;
  }
  void check() {
    QFETCH(int, factor);
    QFETCH(QString, value);
    QFETCH(bool, passes);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    // The entry window is opened directly, so the personal data that the intake windows would have
    // gathered are prepared here.
    test::loadIntake({});
    ManualEntryWindow* w = showEntry();
    // setText sends no key events and so gets past the key filter, which is how values such as
    // "abc" reach the final check. Only the box of the tested factor differs from kRaw, so the
    // verdict depends on it alone.
    for (int k = 0; k < kFactorCount; ++k) box(w, k)->setText(k == factor ? value : kRaw[k]);
    QString handed;
    modal.on("formzyl4", [&](Form* r) {
      // Raw-score labels of the report follow the factor order, so the factor is the offset from
      // the first one. In a failing row this handler stays unused and no report is loaded.
      handed = test::ctl<QLabel>(r, labelName(kRawScoreLabelFirst + factor))->text();
      r->hide();
    });
    test::click(w, "Command1");
    if (passes) {
      QVERIFY(boxes.shown().isEmpty());
      QCOMPARE(handed, value);  // as typed
      QVERIFY(!w->isVisible());  // hidden when the report has gone, still loaded
      QVERIFY(Forms::isLoaded<ManualEntryWindow>());
    } else {
      QCOMPARE(boxes.texts(), QStringList{kCheckMessage});
      QCOMPARE(boxes.shown().first().title, QString("出错信息"));
      QVERIFY(!Forms::isLoaded<ReportWindow>());
      QVERIFY(w->isVisible());
      // The final check leaves a wrong value in place to be corrected, whereas the key filter
      // empties the box at once.
      QCOMPARE(box(w, factor)->text(), value);
    }
  }

  // "退 出" unloads the entry, personal-data and instructions windows; the
  // close box unloads the entry alone. The mode choice hides either way.
  void leaving_data() {
    QTest::addColumn<bool>("exitButton");
    QTest::newRow("退 出") << true;
    QTest::newRow("close box") << false;
  }
  void leaving() {
    QFETCH(bool, exitButton);
    test::ProgramFolder folder;
    test::ModalDriver modal;
    // Queues the answers for the personal data and for the mode choice, where Option1 leads to the
    // manual entry. The handler for the entry window comes after them, in the order the windows
    // open.
    test::queueIntake(modal, {}, "Option1");
    modal.on("formzyl22", [&](Form* f) {
      if (exitButton)
        test::click(f, "Command2");
      else
        f->close();
    });
    InstructionsWindow* first = test::startTest();
    test::click(first, "Option1");
    test::click(first, "Command1");
    QCOMPARE(modal.pending(), 0);
    QVERIFY(!Forms::isLoaded<ManualEntryWindow>());
    // Both windows are expected to survive exactly when the close box was used, so the row's flag
    // is negated.
    QCOMPARE(Forms::isLoaded<PersonalDataWindow>(), !exitButton);
    QCOMPARE(Forms::isLoaded<InstructionsWindow>(), !exitButton);
    QVERIFY(Forms::isLoaded<ModeChoiceWindow>());
    QVERIFY(!Forms::get<ModeChoiceWindow>()->isVisible());
    QVERIFY(!Forms::isLoaded<ReportWindow>());
    // The next manual entry loads afresh with empty boxes.
    ManualEntryWindow* w = showEntry();
    QCOMPARE(box(w, 0)->text(), QString());
  }

  // A whole test by hand from the main window: instructions, personal data, "手工计分汇总法", 16
  // raw scores, "计  算", "保  存", "结  束"; then a second manual entry in
  // the same run meets the previous raw scores.
  void wholeManualTest() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    // A fixed day makes the year on the report and the date in the stored record predictable.
    dates::setTodayForTesting(QDate(2024, 5, 20));
    test::Intake in;
    in.name = "李梅";
    in.sex = "女";
    in.age = "20";
    in.education = "本科";
    in.occupation = "学生";
    test::queueIntake(modal, in, "Option1");
    modal.on("formzyl22", [](Form* f) {
      for (int k = 0; k < kFactorCount; ++k)
        test::type(f, QString("Text%1").arg(k + 1), kRaw[k]);
      test::click(f, "Command1");
    });
    QStringList shown;
    // Everything on the report has to be read in here, because it is unloaded by the time the
    // click that opened it returns.
    modal.on("formzyl4", [&](Form* r) {
      auto cap = [&](int n) { return test::ctl<QLabel>(r, labelName(n))->text(); };
      QVERIFY(Forms::get<ManualEntryWindow>()->isVisible());  // stays visible beneath the report
      QCOMPARE(cap(86), QString("李梅"));
      QCOMPARE(cap(87), QString("女"));
      QCOMPARE(cap(89), QString("本科"));
      QCOMPARE(cap(91), QString("2024"));
      // The scores must be calculated before they are saved, and the captions are collected after
      // both steps so that they can be compared with the stored record.
      test::click(r, "Command1");
      test::click(r, "Command5");
      for (int n = kPersonalDataLabelFirst; n < kPersonalDataLabelFirst + kPersonalDataCount; ++n)
        shown << cap(n);
      for (int n = kRawScoreLabelFirst; n < kRawScoreLabelFirst + kFactorCount; ++n) shown << cap(n);
      for (int n = kStandardScoreLabelFirst; n < kStandardScoreLabelFirst + kFactorCount; ++n)
        shown << cap(n);
      // The list is built in the order of the stored fields: personal data, raw scores, standard
      // scores, then the date and "1", then the composite scores.
      shown << "2024-05-20" << "1";
      for (int n = kCompositeScoreLabelFirst; n < kCompositeScoreLabelFirst + kCompositeCount; ++n)
        shown << cap(n);
      test::click(r, "Command3");  // 结  束, answered OK
    });
    app::MainWindow* main = Forms::get<app::MainWindow>();
    Forms::showModeless(main);
    test::click(main, "Command18");  // 开始测试
    InstructionsWindow* first = Forms::get<InstructionsWindow>();
    QVERIFY(first->isVisible());
    test::click(first, "Option1");
    test::click(first, "Command1");
    QCOMPARE(modal.pending(), 0);
    // The fixed day is given up again so that it does not reach the tests that follow.
    dates::setTodayForTesting(QDate());
    QVERIFY(main->isVisible());

    // The personal data take 11 entries and the raw scores 16, so the standard scores begin at 27.
    // They end at 42, the date and "1" fill 43 and 44, and the composite scores start at 45.
    QCOMPARE(shown.mid(27, kFactorCount),
             QStringList({"6", "4", "6", "6", "6", "5", "6", "4", "4", "5", "6", "5", "4", "4", "5", "6"}));
    QCOMPARE(shown.mid(45), QStringList({"5", "6.5", "7", "4", "23", "52", "70", "19"}));
    // Exactly one record is stored, and each of its fields equals what the report displayed.
    QCOMPARE(test::storedRecords(), QList<QStringList>{shown});
    QCOMPARE(boxes.texts(), QStringList{"你真的要提前结束本次测试吗？"});
    QVERIFY(!Forms::isLoaded<ReportWindow>());
    QVERIFY(!Forms::isLoaded<PersonalDataWindow>());
    QVERIFY(!Forms::isLoaded<InstructionsWindow>());
    QVERIFY(!Forms::find("formzyl3"));
    QVERIFY(Forms::isLoaded<ModeChoiceWindow>() && !Forms::get<ModeChoiceWindow>()->isVisible());
    // Unlike after "退 出" or the close box, the entry window is only hidden here. That is why the
    // second round below finds the old scores in it.
    QVERIFY(Forms::isLoaded<ManualEntryWindow>() && !Forms::get<ManualEntryWindow>()->isVisible());

    // Second test of the run: the entry shows the previous raw scores, and
    // the new personal data carry the next system number.
    test::Intake second;
    second.name = "王强";
    // One record has been saved and the personal data were unloaded, so the window loads afresh
    // and counts 1 + 1 = 2.
    modal.on("formzyl2", [&](Form* f) {
      QCOMPARE(test::ctl<QLineEdit>(f, "Text3")->text(), QString("2"));
      test::fillIntake(f, second);
      test::click(f, "Command1");
    });
    modal.on("formzyl21", [](Form* f) {
      QVERIFY(test::ctl<QWidget>(f, "Command1")->isEnabled());  // the last mode is kept
      test::click(f, "Command1");
    });
    QStringList again;
    modal.on("formzyl22", [&](Form* f) {
      // The boxes are read before anything is typed, so they show what the first test left behind.
      for (int k = 0; k < kFactorCount; ++k) again << box(f, k)->text();
      test::click(f, "Command2");
    });
    first = test::startTest();
    test::click(first, "Option1");
    test::click(first, "Command1");
    QCOMPARE(modal.pending(), 0);
    QCOMPARE(again, kRaw);
  }
};

PF16_TEST_MAIN(TestManualEntry)
#include "tst_manualentry.moc"
