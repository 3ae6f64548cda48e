// The first windows of a test: instructions, personal data, mode choice.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "assessment/instructionswindow.h"
#include "assessment/modechoicewindow.h"
#include "assessment/personaldatawindow.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/dates.h"
#include "common/numbers.h"
#include "common/types.h"
#include "testenv.h"

using namespace pf16;

namespace {

// Adds n rows that set just the name: n = 2 gives r0 and r1, n = 0 adds none. QVERIFY in a helper
// returns from the helper alone, so a failed insert is recorded as a failure but the calling test
// still runs on.
void addRecords(int n) {
  db::Connection c;
  QVERIFY(c.ok());
  const QStringList f = testRecordFields();
  for (int i = 0; i < n; ++i)
    QVERIFY(c.exec(QString("INSERT INTO 用户信息 (姓名) VALUES (?)"), {QString("r%1").arg(i)}));
}

QString text(QObject* w, const char* name) { return test::ctl<QLineEdit>(w, name)->text(); }
// Looks the control up as a plain QWidget, so it serves buttons and other controls alike, while
// text() and checked() need the exact class.
bool enabled(QObject* w, const char* name) { return test::ctl<QWidget>(w, name)->isEnabled(); }
bool checked(QObject* w, const char* name) { return test::ctl<QRadioButton>(w, name)->isChecked(); }

// Shows the instructions window as the main window's StartTest does.
InstructionsWindow* startTest() {
  // Gives back the window that is already loaded, or loads a new one. Ticks from an earlier visit
  // therefore survive a second startTest() unless the window was unloaded in between.
  InstructionsWindow* f = Forms::get<InstructionsWindow>();
  Forms::showModeless(f);
  return f;
}

// Fills name and age, chooses a sex.
void fillPersonalData(Form* w, const QString& name = "张三", const QString& age = "30",
                      const char* sex = "Option1") {
  // Name and age must be typed before the sex is clicked: the click checks them and is undone when
  // one is empty, as sexGate shows.
  test::type(w, "Text1", name);
  test::type(w, "Text2", age);
  test::click(w, sex);
}

}  // namespace

// Slots that open windows start with their own ProgramFolder, declared before the message and
// modal helpers so that it is destroyed after them. A slot whose name ends in _data fills the rows
// for the slot it is named after, which Qt Test then runs once per row.
class TestIntake : public QObject {
  Q_OBJECT
 private slots:
  void instructionsWindow() {
    test::ProgramFolder folder;
    InstructionsWindow* w = startTest();
    QCOMPARE(w->windowTitle(), QString("卡特尔性格特质测试须知  "));
    const QString rules = test::ctl<QLabel>(w, "Label1")->text();
    // The length counts UTF-16 units, so a character lost or added in the middle shows up even
    // though only the two ends are compared as text.
    QCOMPARE(rules.size(), 227);
    QVERIFY(rules.startsWith("    1:务必"));
    QVERIFY(rules.endsWith("即\"介于A,C之间\"或\"不确定\"等答案."));
    QVERIFY(!enabled(w, "Command1"));
    QVERIFY(!checked(w, "Option1"));
    test::click(w, "Option1");
    QVERIFY(enabled(w, "Command1"));
    test::click(w, "Command2");  // 退  出
    // Leaving has to unload the window, not just hide it. A hidden one would come back with
    // Option1 still ticked and the button enabled.
    QVERIFY(!Forms::isLoaded<InstructionsWindow>());
    // A new test loads it afresh.
    QVERIFY(!enabled(startTest(), "Command1"));
  }

  // The keyboard as on Windows: Space ticks "我知道了", Tab reaches "确  定",
  // and Return (or Enter) on it goes on to the personal data.
  void keyboardGoesOn_data() {
    // Key and modifiers travel as int because QFETCH must name exactly the type of the column;
    // they are cast back to Qt types where the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Qt reports the keypad's Enter as Key_Enter together with KeypadModifier, so code that
    // accepts only Key_Return, or only an empty set of modifiers, would fail this row.
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  }
  void keyboardGoesOn() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    test::ProgramFolder folder;
    test::ModalDriver modal;
    InstructionsWindow* w = startTest();
    w->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // clicks below go to whatever it returns.
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* ok = test::ctl<QPushButton>(w, "Command1");
    test::ctl<QWidget>(w, "Option1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(checked(w, "Option1"));
    QVERIFY(ok->isEnabled());
    // Return with Ctrl does not press it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus may take a moment to arrive, so this polls for up to ten seconds instead of
    // comparing once.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(ok), 10000);
    QTest::keyClick(ok, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(modal.shownModal().isEmpty());
    bool shown = false;
    // The handler runs while the key click that opened the modal window is still in progress. It
    // has to end that window itself, or the click would not return; for the same reason it can
    // capture the local flag by reference.
    modal.on("formzyl2", [&](Form* f) {
      shown = true;
      test::click(f, "Command2");  // 取  消
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(shown);
    QCOMPARE(modal.shownModal(), QStringList{"formzyl2"});
  }

  // A button that is disabled takes no key.
  void keyboardOnADisabledButton() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    InstructionsWindow* w = startTest();
    // The key goes straight to the button, because a disabled widget cannot be given the focus
    // first.
    QTest::keyClick(test::ctl<QPushButton>(w, "Command1"), Qt::Key_Return);
    QVERIFY(modal.shownModal().isEmpty());
    QVERIFY(w->isVisible());
  }

  void personalDataLoad_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("systemNumber");
    // The system number is the count of stored records plus one, so 0 records give 1 and 41 give
    // 42. It is kept as text because it is compared with the content of a line edit.
    QTest::newRow("empty table") << 0 << "1";
    QTest::newRow("41 records") << 41 << "42";
  }
  void personalDataLoad() {
    QFETCH(int, records);
    QFETCH(QString, systemNumber);
    test::ProgramFolder folder;
    // Records must be in place before the window is loaded, since the number is worked out during
    // the load and not when the window is shown.
    addRecords(records);
    PersonalDataWindow* w = Forms::get<PersonalDataWindow>();
    QCOMPARE(text(w, "Text3"), systemNumber);
    const QDate today = dates::today();
    // Year, month and day are expected without padding: May appears as 5, not 05.
    QCOMPARE(text(w, "Text6"), QString::number(today.year()));
    QCOMPARE(text(w, "Text7"), QString::number(today.month()));
    QCOMPARE(text(w, "Text8"), QString::number(today.day()));
    QVERIFY(!enabled(w, "Command1"));
    QVERIFY(!checked(w, "Option1") && !checked(w, "Option2"));
    auto* education = test::ctl<QComboBox>(w, "Combo1");
    QCOMPARE(education->count(), 9);
    // The same entry stands at index 1 and index 4, so the list must be checked by index; a search
    // by text would stop at the first of the two.
    QCOMPARE(education->itemText(1), QString("初中"));
    QCOMPARE(education->itemText(4), QString("初中"));
    QCOMPARE(education->currentText(), QString("高中"));
    auto* siblings = test::ctl<QComboBox>(w, "Combo2");
    QCOMPARE(siblings->count(), 5);
    QCOMPARE(siblings->currentText(), QString("1"));
    for (const char* name : {"Combo3", "Combo4", "Combo5"}) {
      auto* c = test::ctl<QComboBox>(w, name);
      QCOMPARE(c->count(), 16);
      QCOMPARE(c->currentText(), QString());
    }
    // Three characters are enough for "100" and for "2.5", both of which the age check accepts.
    QCOMPARE(ui::charLimit(test::ctl<QLineEdit>(w, "Text2")), 3);
    QCOMPARE(ui::charLimit(test::ctl<QLineEdit>(w, "Text6")), 4);
    QCOMPARE(ui::charLimit(test::ctl<QLineEdit>(w, "Text7")), 2);
    QCOMPARE(ui::charLimit(test::ctl<QLineEdit>(w, "Text8")), 2);
    // Here 0 means no limit: other tests type names of two characters into this box.
    QCOMPARE(ui::charLimit(test::ctl<QLineEdit>(w, "Text1")), 0);
  }

  void sexGate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("age");
    QTest::addColumn<bool>("passes");
    QTest::newRow("name and age") << "李四" << "20" << true;
    // The gate tests for an empty text without trimming it, so a single blank is enough.
    QTest::newRow("one blank counts as a name") << " " << "20" << true;
    QTest::newRow("no name") << "" << "20" << false;
    QTest::newRow("no age") << "李四" << "" << false;
  }
  void sexGate() {
    QFETCH(QString, name);
    QFETCH(QString, age);
    QFETCH(bool, passes);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    PersonalDataWindow* w = Forms::get<PersonalDataWindow>();
    Forms::showModeless(w);
    test::type(w, "Text1", name);
    test::type(w, "Text2", age);
    // Clicking the sex is what triggers the check. When it fails, the click is taken back, so
    // neither option is left chosen and the button keeps its disabled state.
    test::click(w, "Option2");
    QCOMPARE(enabled(w, "Command1"), passes);
    QCOMPARE(checked(w, "Option2"), passes);
    QVERIFY(!checked(w, "Option1"));
    if (passes) {
      QVERIFY(boxes.shown().isEmpty());
    } else {
      QCOMPARE(boxes.texts(), QStringList{"资料填写不全,请重新填写个人资料！"});
      QCOMPARE(boxes.shown().first().icon, msgbox::Icon::None);
      QCOMPARE(boxes.shown().first().title, kAppTitle);
    }
  }

  // The gate can enable the button but does not disable it again. A refused click after an
  // accepted one clears the sex and warns, yet leaves the button usable, so pressing it has to
  // check the entries once more.
  void sexGateNeverDisables() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    PersonalDataWindow* w = Forms::get<PersonalDataWindow>();
    Forms::showModeless(w);
    fillPersonalData(w);
    QVERIFY(enabled(w, "Command1"));
    test::ctl<QLineEdit>(w, "Text1")->clear();
    test::click(w, "Option2");  // 男 was chosen: now no sex at all
    QVERIFY(!checked(w, "Option1") && !checked(w, "Option2"));
    QVERIFY(enabled(w, "Command1"));
    QCOMPARE(boxes.shown().size(), 1);
  }

  void okChecksNameSexAndAge_data() {
    QTest::addColumn<QString>("age");
    QTest::addColumn<bool>("valid");
    // Accepted ages run from 0 to 100, both ends included, and may have a fraction. 101 and -1 are
    // numbers outside that range; the last three rows are no numbers at all.
    QTest::newRow("0") << "0" << true;
    QTest::newRow("100") << "100" << true;
    QTest::newRow("2.5") << "2.5" << true;
    QTest::newRow("101") << "101" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("lone point") << "." << false;
    QTest::newRow("lone sign") << "-" << false;
  }
  void okChecksNameSexAndAge() {
    QFETCH(QString, age);
    QFETCH(bool, valid);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    bool modeShown = false;
    // The button's click blocks while the mode choice is open, so the state of the personal data
    // at that moment can be seen only from inside this handler.
    modal.on("formzyl21", [&](Form* f) {
      modeShown = true;
      QVERIFY(!Forms::get<PersonalDataWindow>()->isVisible());  // hidden before the next window
      test::click(f, "Command2");
    });
    PersonalDataWindow* w = Forms::get<PersonalDataWindow>();
    Forms::showModeless(w);
    fillPersonalData(w, "王五", age, "Option2");
    test::click(w, "Command1");
    QCOMPARE(modeShown, valid);
    if (valid) {
      QVERIFY(boxes.shown().isEmpty());
      // Leaving the mode choice returns here with the window hidden but loaded, and its entries
      // untouched.
      QVERIFY(Forms::isLoaded<PersonalDataWindow>());
      QCOMPARE(text(w, "Text2"), age);
      return;
    }
    QCOMPARE(boxes.texts(), QStringList{"你输入有错，请从新输入！"});
    QCOMPARE(boxes.shown().first().icon, msgbox::Icon::Information);
    QCOMPARE(boxes.shown().first().title, QString("信息"));
    // Name and age emptied; the sex, the date and "确  定" stay.
    QCOMPARE(text(w, "Text1"), QString());
    QCOMPARE(text(w, "Text2"), QString());
    QVERIFY(checked(w, "Option2"));
    QVERIFY(enabled(w, "Command1"));
    QVERIFY(w->isVisible());
    // A second try right away fails the same way.
    test::click(w, "Command1");
    // After the first refusal name and age are empty but the button is still enabled, so the next
    // click meets empty fields and adds a second message.
    QCOMPARE(boxes.shown().size(), 2);
  }

  void emptyAgeAndNoSexFail() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    PersonalDataWindow* w = Forms::get<PersonalDataWindow>();
    Forms::showModeless(w);
    fillPersonalData(w);
    // The sex was accepted while the age was present, so emptying the age now leaves the button
    // enabled and puts the final check to the test.
    test::ctl<QLineEdit>(w, "Text2")->clear();
    test::click(w, "Command1");
    // Clicking a chosen radio button does not clear it, so the option is reset by code. Name and
    // age are typed again because the failed check emptied them, which leaves the missing sex as
    // the only error.
    ui::setOptionValue(test::ctl<QRadioButton>(w, "Option1"), false);
    test::type(w, "Text1", "x");
    test::type(w, "Text2", "30");
    test::click(w, "Command1");
    QCOMPARE(boxes.texts(), QStringList({"你输入有错，请从新输入！", "你输入有错，请从新输入！"}));
  }

  void typedEducationPassesAsTyped() {
    test::ProgramFolder folder;
    PersonalDataWindow* w = Forms::get<PersonalDataWindow>();
    auto* c = test::ctl<QComboBox>(w, "Combo1");
    // This box starts with 高中, which is removed first so that only the typed word remains. Combo3
    // starts empty and needs no clearing.
    c->lineEdit()->clear();
    test::type(w, "Combo1", "研究生");
    test::type(w, "Combo3", "自由职业");
    QCOMPARE(w->personalData().education, QString("研究生"));
    QCOMPARE(w->personalData().occupation, QString("自由职业"));
  }

  void cancelEndsTheTest() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    modal.on("formzyl2", [](Form* f) { test::click(f, "Command2"); });  // 取  消
    InstructionsWindow* w = startTest();
    test::click(w, "Option1");
    test::click(w, "Command1");
    // Cancel unloads both windows, unlike the close box, which takes away the personal data alone.
    // The pointer w must not be used from here on, so the state is asked through Forms.
    QVERIFY(!Forms::isLoaded<PersonalDataWindow>());
    QVERIFY(!Forms::isLoaded<InstructionsWindow>());
    QVERIFY(!enabled(startTest(), "Command1"));
  }

  void modeChoice() {
    test::ProgramFolder folder;
    ModeChoiceWindow* w = Forms::get<ModeChoiceWindow>();
    Forms::showModeless(w);
    QCOMPARE(w->windowTitle(), QString("16PF人格测验"));
    QVERIFY(!enabled(w, "Command1"));
    test::click(w, "Option1");
    QVERIFY(enabled(w, "Command1"));
    test::click(w, "Option2");
    // Switching from one mode to the other keeps the button enabled.
    QVERIFY(enabled(w, "Command1"));
    test::click(w, "Command2");  // 退 出
    QVERIFY(!Forms::isLoaded<ModeChoiceWindow>());
  }

  // "退 出" on the mode choice: the chain unwinds; the instructions and the
  // personal data stay loaded and are shown again as they were left.
  void exitFromModeChoiceKeepsEntries() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    // Both handlers are queued before the first click because the whole chain of modal windows
    // runs nested inside the single click on "Command1" below.
    modal.on("formzyl2", [](Form* f) {
      fillPersonalData(f);
      test::click(f, "Command1");
    });
    modal.on("formzyl21", [](Form* f) {
      test::click(f, "Option2");
      test::click(f, "Command2");
    });
    InstructionsWindow* w = startTest();
    test::click(w, "Option1");
    test::click(w, "Command1");
    QCOMPARE(modal.pending(), 0);
    // isLoaded is asked first, since Forms::get on an unloaded window would load it and hide the
    // very error being looked for.
    QVERIFY(Forms::isLoaded<InstructionsWindow>() &&
            !Forms::get<InstructionsWindow>()->isVisible());
    QVERIFY(Forms::isLoaded<PersonalDataWindow>() &&
            !Forms::get<PersonalDataWindow>()->isVisible());
    QVERIFY(!Forms::isLoaded<ModeChoiceWindow>());

    addRecords(3);  // not counted again: the window is still loaded
    bool seen = false;
    modal.on("formzyl2", [&](Form* f) {
      seen = true;
      QCOMPARE(text(f, "Text1"), QString("张三"));
      // The table now holds three records, so a fresh load would show 4. The 1 proves that the
      // window kept its state.
      QCOMPARE(text(f, "Text3"), QString("1"));
      QVERIFY(checked(f, "Option1"));
      f->close();
    });
    w = startTest();
    QVERIFY(checked(w, "Option1"));
    QVERIFY(enabled(w, "Command1"));
    test::click(w, "Command1");
    QVERIFY(seen);
  }

  // After the mode choice's window returns, the mode choice hides itself,
  // stays loaded, and shows the last mode again next time.
  void modeChoiceHidesAfterOk() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    modal.on("formzyl2", [](Form* f) {
      fillPersonalData(f);
      test::click(f, "Command1");
    });
    modal.on("formzyl21", [](Form* f) {
      test::click(f, "Option1");
      test::click(f, "Command1");
    });
    // Closing this window lets the mode choice's own click handler continue, and that is the point
    // at which it hides.
    modal.on("formzyl22", [](Form* f) { f->close(); });
    InstructionsWindow* w = startTest();
    test::click(w, "Option1");
    test::click(w, "Command1");
    QCOMPARE(modal.pending(), 0);
    QVERIFY(Forms::isLoaded<ModeChoiceWindow>());
    ModeChoiceWindow* mode = Forms::get<ModeChoiceWindow>();
    QVERIFY(!mode->isVisible());
    QVERIFY(checked(mode, "Option1"));
    QVERIFY(enabled(mode, "Command1"));
  }

  void closeBoxesUnloadOneWindow() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    modal.on("formzyl2", [](Form* f) { f->close(); });
    InstructionsWindow* w = startTest();
    test::click(w, "Option1");
    test::click(w, "Command1");
    QVERIFY(!Forms::isLoaded<PersonalDataWindow>());
    QVERIFY(Forms::isLoaded<InstructionsWindow>());
  }

  void missingDatabaseStopsTheTest() {
    // With false the folder is set up without a database, so the step to the personal data fails
    // before that window can open.
    test::ProgramFolder folder(false);
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    InstructionsWindow* w = startTest();
    test::click(w, "Option1");
    test::click(w, "Command1");
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.shown().first().text.contains(folder.databasePath()));
    QVERIFY(modal.shownModal().isEmpty());
    QVERIFY(!Forms::isLoaded<PersonalDataWindow>());
    // The failure ends the test just as Cancel does: both windows are unloaded, and one message
    // names the path that was tried.
    QVERIFY(!Forms::isLoaded<InstructionsWindow>());
  }

  void readNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "25" << true << 25.0;
    QTest::newRow("fraction") << "25.5" << true << 25.5;
    QTest::newRow("point first") << ".5" << true << 0.5;
    QTest::newRow("point last") << "2." << true << 2.0;
    QTest::newRow("signed") << "-3" << true << -3.0;
    QTest::newRow("blanks") << " 7 " << true << 7.0;
    QTest::newRow("leading zero") << "07" << true << 7.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("point") << "." << false << 0.0;
    QTest::newRow("sign") << "+" << false << 0.0;
    QTest::newRow("exponent") << "1e2" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
  }
  void readNumber() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    // The namespace is needed: inside the class the bare name would find this slot instead of the
    // function.
    const auto v = pf16::readNumber(text);
    QCOMPARE(v.has_value(), isNumber);
    // Reading an empty optional is undefined, so the value is compared only when there is one.
    if (isNumber) QCOMPARE(*v, value);
  }

  void lookAtTheWindows() {
    test::ProgramFolder folder;
    // The casts give the list one element type, which a range-for over braces requires. All three
    // windows are loaded before the first is shown.
    for (Form* f : {static_cast<Form*>(Forms::get<InstructionsWindow>()),
                    static_cast<Form*>(Forms::get<PersonalDataWindow>()),
                    static_cast<Form*>(Forms::get<ModeChoiceWindow>())}) {
      Forms::showModeless(f);
      test::settle();
      // Pictures go to the temporary directory under the window's object name. The test checks
      // that they can be saved, not what they show.
      QVERIFY(test::savePng(f, QDir::temp().filePath(f->objectName() + ".png")));
    }
  }
};

PF16_TEST_MAIN(TestIntake)
#include "tst_intake.moc"
