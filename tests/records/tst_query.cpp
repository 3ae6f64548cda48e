// The classified query: its load, the criterion rows, the queries by field
// and by test date, the grid, and its life as a single window.
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/mainwindow.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/datacontrol.h"
#include "common/dates.h"
#include "common/types.h"
#include "common/units.h"
#include "records/classifiedquery.h"
#include "records_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

const QDate kToday(2024, 3, 7);

// The names listed in the grid, in its order.
QStringList gridNames(ClassifiedQuery* w) {
  ui::DataGrid* g = w->grid();
  QStringList names;
  const int rows = g->rowCount();
  for (int r = 0; r < rows; ++r) names << g->cell(r, 0);
  return names;
}

QStringList enabledButtons(ClassifiedQuery* w) {
  QStringList on;
  for (int i = 1; i <= 5; ++i)
    if (test::ctl<QPushButton>(w, QString("Command%1").arg(i))->isEnabled())
      on << QString("Command%1").arg(i);
  return on;
}

QComboBox* combo(ClassifiedQuery* w, const char* name) { return test::ctl<QComboBox>(w, name); }

// Replaces the text of an input box by typing, as the user does.
void retype(ClassifiedQuery* w, const QString& name, const QString& text) {
  QLineEdit* e = qobject_cast<QLineEdit*>(w->findChild<QWidget*>(name));
  if (!e) e = combo(w, name.toUtf8().constData())->lineEdit();
  e->clear();
  test::type(w, name, text);
}

test::Record named(int n, const QString& name, const QString& sex, const QString& education,
                   const QString& occupation, const QDate& day = kToday) {
  test::Record r = test::sampleRecord(n, day);
  r["姓名"] = name;
  r["性别"] = sex;
  r["文化程度"] = education;
  r["职业"] = occupation;
  return r;
}

// The query window on the fixture, narrowed to the one record of 李四.
ClassifiedQuery* showNarrowed() {
  ClassifiedQuery* w = test::showQuery();
  retype(w, "Text1", "李四");
  test::click(w, "Command1");
  return w;
}

// The fixture: five people, one with a quote in the name, one stored with an
// education the query's list does not offer, names differing in case and by
// a trailing blank.
bool storeFixture() {
  return test::insertRecords({
      named(0, "张三", "男", "本科", "学生"),
      named(1, "O'Brien", "女", "大学", "医生", kToday.addDays(-1)),
      named(2, "李四", "女", "硕士", "教师"),
      named(3, "ann", "男", "高中", "工人", QDate(2020, 12, 31)),
      named(4, "ANN", "男", "本科", "其它"),
      named(5, "张三 ", "女", "博士", "学生", kToday.addDays(1)),
  });
}

}  // namespace

class TestQuery : public QObject {
  Q_OBJECT
 private slots:
  void init() { dates::setTodayForTesting(kToday); }
  void cleanup() { dates::setTodayForTesting(QDate()); }

  // Opening lists every record with every field, row 1 is chosen and the
  // date boxes show today.
  void loadState() {
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    ClassifiedQuery* w = test::showQuery();
    QCOMPARE(w->windowTitle(), QString("卡特尔性格特质测试分类查询"));
    QCOMPARE(w->size(), pxSize(6525, 6765));
    QVERIFY(test::ctl<QRadioButton>(w, "Option1")->isChecked());
    QCOMPARE(enabledButtons(w), QStringList{"Command1"});
    QCOMPARE(ui::comboText(combo(w, "CboYear")), QString("2024"));
    QCOMPARE(ui::comboText(combo(w, "cboMonth")), QString("3"));
    QCOMPARE(ui::comboText(combo(w, "cboDay")), QString("7"));
    QCOMPARE(combo(w, "cboMonth")->count(), 12);
    QCOMPARE(combo(w, "cboDay")->count(), 31);
    QCOMPARE(combo(w, "CboYear")->count(), 21);
    QCOMPARE(combo(w, "CboYear")->itemText(20), QString("2020"));
    QCOMPARE(combo(w, "Combo2")->count(), 9);
    QCOMPARE(combo(w, "Combo3")->count(), 16);
    for (const char* box : {"Combo1", "Combo2", "Combo3"}) QVERIFY(ui::comboText(combo(w, box)).isEmpty());
    QVERIFY(test::ctl<QLineEdit>(w, "Text1")->text().isEmpty());

    ui::DataGrid* g = w->grid();
    QCOMPARE(g->objectName(), QString("MSFlexGrid1"));
    QCOMPARE(g->columnCount(), 53);
    const QStringList fields = testRecordFields();
    for (int c = 0; c < 53; ++c) QCOMPARE(g->head(c), fields.at(c));
    QCOMPARE(gridNames(w), (QStringList{"张三", "O'Brien", "李四", "ann", "ANN", "张三 "}));
    // Every field as stored; the test date in the short date form.
    const int dateCol = fields.indexOf("测试日期");
    QCOMPARE(g->cell(0, dateCol), dates::shortDateText(kToday));
    QCOMPARE(g->cell(0, fields.indexOf("内向与外向性")), QString("0.5"));
    QCOMPARE(g->cell(3, fields.indexOf("A标")), test::sampleRecord(3).value("A标"));
    // The fixed left column is empty.
    QVERIFY(g->model()->headerData(0, Qt::Vertical).toString().isEmpty());
  }

  // The grid is read-only: an edit attempt changes neither cell nor file.
  void gridIsReadOnly() {
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    ClassifiedQuery* w = test::showQuery();
    ui::DataGrid* g = w->grid();
    const QModelIndex cell = g->model()->index(0, 0);
    QVERIFY(!(g->model()->flags(cell) & Qt::ItemIsEditable));
    QVERIFY(!g->model()->setData(cell, "改"));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QTest::keyClicks(g->viewport(), "xyz");
    QCOMPARE(g->cell(0, 0), QString("张三"));
    QCOMPARE(test::storedValues("姓名").first(), QString("张三"));
  }

  // Each option enables its own "确定" alone.
  void chooseRow_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("row 2") << QStringList{"Option2"} << "Command2";
    QTest::newRow("row 3 then row 5") << QStringList{"Option3", "Option5"} << "Command5";
    QTest::newRow("row 4") << QStringList{"Option4"} << "Command4";
    QTest::newRow("row 5 then row 1") << QStringList{"Option5", "Option1"} << "Command1";
  }
  void chooseRow() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, enabled);
    test::ProgramFolder folder;
    ClassifiedQuery* w = test::showQuery();
    for (const QString& o : clicks) test::click(w, o);
    QCOMPARE(enabledButtons(w), QStringList{enabled});
    int checked = 0;
    for (int i = 1; i <= 5; ++i) checked += test::ctl<QRadioButton>(w, QString("Option%1").arg(i))->isChecked();
    QCOMPARE(checked, 1);
    // The inputs of every row stay usable.
    for (const char* box : {"Text1", "Combo1", "Combo2", "Combo3", "CboYear", "cboMonth", "cboDay"})
      QVERIFY(test::ctl<QWidget>(w, box)->isEnabled());
  }

  // Rows 1 to 4: the typed or picked text, compared exactly with its field.
  void queryByField_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pick");  // chosen from the list rather than typed
    QTest::addColumn<QStringList>("names");
    QTest::newRow("name") << "Option1" << "Text1" << "李四" << false << QStringList{"李四"};
    QTest::newRow("name with a quote") << "Option1" << "Text1" << "O'Brien" << false
                                       << QStringList{"O'Brien"};
    QTest::newRow("name: case counts") << "Option1" << "Text1" << "ann" << false
                                       << QStringList{"ann"};
    QTest::newRow("name: a trailing blank counts") << "Option1" << "Text1" << "张三 " << false
                                                   << QStringList{"张三 "};
    QTest::newRow("name: no wildcard") << "Option1" << "Text1" << "%" << false << QStringList{};
    QTest::newRow("name: SQL text stays text")
        << "Option1" << "Text1" << "x' OR '1'='1" << false << QStringList{};
    QTest::newRow("sex picked") << "Option2" << "Combo1" << "女" << true
                                << QStringList{"O'Brien", "李四", "张三 "};
    QTest::newRow("sex typed") << "Option2" << "Combo1" << "男" << false
                               << QStringList{"张三", "ann", "ANN"};
    QTest::newRow("education picked") << "Option3" << "Combo2" << "本科" << true
                                      << QStringList{"张三", "ANN"};
    QTest::newRow("education typed, not in the list") << "Option3" << "Combo2" << "大学" << false
                                                      << QStringList{"O'Brien"};
    QTest::newRow("occupation picked") << "Option4" << "Combo3" << "学生" << true
                                       << QStringList{"张三", "张三 "};
    QTest::newRow("occupation typed") << "Option4" << "Combo3" << "工人" << false
                                      << QStringList{"ann"};
    QTest::newRow("no match") << "Option4" << "Combo3" << "厂长" << true << QStringList{};
  }
  void queryByField() {
    QFETCH(QString, option);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(bool, pick);
    QFETCH(QStringList, names);
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    test::MessageBoxes boxes;
    ClassifiedQuery* w = test::showQuery();
    test::click(w, option);
    if (pick) {
      QComboBox* c = combo(w, input.toUtf8().constData());
      c->setCurrentIndex(c->findText(text));
      QCOMPARE(c->currentText(), text);
    } else {
      retype(w, input, text);
    }
    test::click(w, QString("Command%1").arg(option.back()));
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(gridNames(w), names);
    // No match still shows the heads.
    QCOMPARE(w->grid()->columnCount(), 53);
    QCOMPARE(w->data()->binds(), QVariantList{text});
    QVERIFY(!w->data()->selectText().contains(text));
  }

  // An empty input: the row's message, then every record again.
  void emptyInput_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << "Option1" << "请输入欲查询的姓名";
    QTest::newRow("sex") << "Option2" << "请选择查询性别";
    QTest::newRow("education") << "Option3" << "请选择文化类别！";
    QTest::newRow("occupation") << "Option4" << "请选择职业类别！";
  }
  void emptyInput() {
    QFETCH(QString, option);
    QFETCH(QString, message);
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    test::MessageBoxes boxes;
    ClassifiedQuery* w = showNarrowed();
    QCOMPARE(gridNames(w).size(), 1);
    retype(w, "Text1", "");
    test::click(w, option);
    test::click(w, QString("Command%1").arg(option.back()));
    QCOMPARE(boxes.shown().size(), 1);
    const msgbox::Request& r = boxes.shown().last();
    QCOMPARE(r.text, message);
    QCOMPARE(r.title, kAppTitle);
    QCOMPARE(r.icon, msgbox::Icon::None);
    QCOMPARE(r.buttons, msgbox::Buttons::Ok);
    QCOMPARE(gridNames(w).size(), 6);
  }

  // Row 5 finds the records of the chosen calendar day.
  void queryByTestDate_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("today as loaded") << "" << "" << "" << QStringList{"张三", "李四", "ANN"};
    QTest::newRow("yesterday") << "2024" << "3" << "6" << QStringList{"O'Brien"};
    QTest::newRow("from the year list") << "2020" << "12" << "31" << QStringList{"ann"};
    QTest::newRow("leading zeros") << "2024" << "03" << "08" << QStringList{"张三 "};
    QTest::newRow("a day with none") << "2023" << "3" << "7" << QStringList{};
  }
  void queryByTestDate() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QStringList, names);
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    test::MessageBoxes boxes;
    ClassifiedQuery* w = test::showQuery();
    test::click(w, "Option5");
    if (!year.isEmpty()) {
      retype(w, "CboYear", year);
      retype(w, "cboMonth", month);
      retype(w, "cboDay", day);
    }
    test::click(w, "Command5");
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(gridNames(w), names);
  }

  // A typed year of one or two digits reads as the Windows date conversion
  // reads it: 0 to 29 in this century, 30 to 99 in the last.
  void twoDigitYear_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("24") << "24" << QStringList{"二〇二四"};
    QTest::newRow("29") << "29" << QStringList{"二〇二九"};
    QTest::newRow("30") << "30" << QStringList{"一九三〇"};
    QTest::newRow("99") << "99" << QStringList{"一九九九"};
    QTest::newRow("00") << "00" << QStringList{"二〇〇〇"};
    QTest::newRow("0") << "0" << QStringList{"二〇〇〇"};
    QTest::newRow("2024 stands") << "2024" << QStringList{"二〇二四"};
  }
  void twoDigitYear() {
    QFETCH(QString, year);
    QFETCH(QStringList, names);
    test::ProgramFolder folder;
    QVERIFY(test::insertRecords({
        named(0, "二〇二四", "男", "本科", "学生", QDate(2024, 5, 6)),
        named(1, "二〇二九", "男", "本科", "学生", QDate(2029, 5, 6)),
        named(2, "一九三〇", "女", "本科", "学生", QDate(1930, 5, 6)),
        named(3, "一九九九", "女", "本科", "学生", QDate(1999, 5, 6)),
        named(4, "二〇〇〇", "女", "本科", "学生", QDate(2000, 5, 6)),
        named(5, "零零二四", "女", "本科", "学生", QDate(24, 5, 6)),
    }));
    test::MessageBoxes boxes;
    ClassifiedQuery* w = test::showQuery();
    test::click(w, "Option5");
    retype(w, "CboYear", year);
    retype(w, "cboMonth", "5");
    retype(w, "cboDay", "6");
    test::click(w, "Command5");
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('|')));
    QCOMPARE(gridNames(w), names);
  }

  // After 2020 the year box shows the current year and the query finds it.
  void yearBeyondTheList() {
    dates::setTodayForTesting(QDate(2031, 1, 2));
    test::ProgramFolder folder;
    QVERIFY(test::insertRecords({named(0, "甲", "男", "本科", "学生", QDate(2031, 1, 2)),
                                 named(1, "乙", "女", "本科", "学生", QDate(2030, 1, 2))}));
    ClassifiedQuery* w = test::showQuery();
    QCOMPARE(ui::comboText(combo(w, "CboYear")), QString("2031"));
    test::click(w, "Option5");
    test::click(w, "Command5");
    QCOMPARE(gridNames(w), QStringList{"甲"});
  }

  // An invalid date: the message, no query, the grid keeps its rows.
  void invalidDate_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::newRow("31 April") << "2024" << "4" << "31";
    QTest::newRow("30 February") << "2024" << "2" << "30";
    QTest::newRow("29 February of 2023") << "2023" << "2" << "29";
    QTest::newRow("month 13") << "2024" << "13" << "1";
    QTest::newRow("day 0") << "2024" << "1" << "0";
    QTest::newRow("empty year") << "" << "3" << "7";
    QTest::newRow("empty day") << "2024" << "3" << "";
    QTest::newRow("not a number") << "二〇二四" << "3" << "7";
    QTest::newRow("letters") << "2024" << "x" << "7";
    QTest::newRow("sign") << "2024" << "-3" << "7";
  }
  void invalidDate() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    test::MessageBoxes boxes;
    ClassifiedQuery* w = showNarrowed();
    const QString before = w->data()->selectText();
    test::click(w, "Option5");
    retype(w, "CboYear", year);
    retype(w, "cboMonth", month);
    retype(w, "cboDay", day);
    test::click(w, "Command5");
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text, QString("日期无效，请重新选择！"));
    QCOMPARE(boxes.shown().first().title, QString("提示"));
    QCOMPARE(gridNames(w), QStringList{"李四"});
    QCOMPARE(w->data()->selectText(), before);
    QCOMPARE(w->data()->binds(), QVariantList{"李四"});
    QVERIFY(w->isVisible());
    // The window stays usable.
    retype(w, "cboMonth", "3");
    retype(w, "cboDay", "6");
    retype(w, "CboYear", "2024");
    test::click(w, "Command5");
    QCOMPARE(gridNames(w), QStringList{"O'Brien"});
  }

  // A record saved while the window is open shows after the next query.
  void recordSavedWhileOpen() {
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    ClassifiedQuery* w = test::showQuery();
    // A test saved by the report window meanwhile: the grid shows the
    // result as it stood when its query ran.
    test::Intake in;
    in.name = "王五";
    in.sex = "女";
    in.education = "大学";
    QVERIFY(test::saveThroughReport(in, test::repeated("8", kFactorCount)));
    QCOMPARE(gridNames(w).size(), 6);
    // The next query finds it by today's date and by each text criterion.
    test::click(w, "Option5");
    test::click(w, "Command5");
    QCOMPARE(gridNames(w), (QStringList{"张三", "李四", "ANN", "王五"}));
    const QStringList fields = testRecordFields();
    QCOMPARE(w->grid()->cell(3, fields.indexOf("测试日期")), dates::shortDateText(kToday));
    QCOMPARE(w->grid()->cell(3, fields.indexOf("A原")), QString("8"));
    const std::tuple<const char*, const char*, const char*, QStringList> rows[] = {
        {"Option1", "Text1", "王五", {"王五"}},
        {"Option2", "Combo1", "女", {"O'Brien", "李四", "张三 ", "王五"}},
        {"Option3", "Combo2", "大学", {"O'Brien", "王五"}},
        {"Option4", "Combo3", "教师", {"李四", "王五"}},
    };
    for (const auto& [option, input, text, names] : rows) {
      test::click(w, option);
      retype(w, input, QString::fromUtf8(text));
      test::click(w, QString("Command%1").arg(QString(option).back()));
      QCOMPARE(gridNames(w), names);
    }
  }

  // "退   出" and the close box unload it; the next showing starts afresh.
  void reopenResets_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("退   出") << false;
    QTest::newRow("close box") << true;
  }
  void reopenResets() {
    QFETCH(bool, closeBox);
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    ClassifiedQuery* w = test::showQuery();
    test::click(w, "Option5");
    retype(w, "cboDay", "6");
    test::click(w, "Command5");
    QCOMPARE(gridNames(w).size(), 1);
    if (closeBox)
      w->close();
    else
      test::click(w, "Command7");
    QVERIFY(!Forms::isLoaded<ClassifiedQuery>());
    test::settle();
    w = test::showQuery();
    QVERIFY(test::ctl<QRadioButton>(w, "Option1")->isChecked());
    QCOMPARE(enabledButtons(w), QStringList{"Command1"});
    QCOMPARE(ui::comboText(combo(w, "cboDay")), QString("7"));
    QCOMPARE(combo(w, "cboMonth")->count(), 12);
    QCOMPARE(combo(w, "cboDay")->count(), 31);
    QCOMPARE(gridNames(w).size(), 6);
  }

  // 分类查询 of the main window shows the one query window, modeless.
  void mainWindowCommand() {
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    auto* m = Forms::get<app::MainWindow>();
    Forms::showModeless(m);
    QAction* a = m->findChild<QAction*>("mnuseek");
    QVERIFY(a);
    a->trigger();
    ClassifiedQuery* w = Forms::peek<ClassifiedQuery>();
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(Forms::modalDepth(), 0);
    test::click(w, "Option3");
    a->trigger();
    QCOMPARE(Forms::peek<ClassifiedQuery>(), w);
    QVERIFY(test::ctl<QRadioButton>(w, "Option3")->isChecked());
  }

  // A database file that is missing or is no database: a message naming
  // it; the window opens empty and stays usable.
  void unusableDatabase_data() { test::unusableDatabaseCases(); }
  void unusableDatabase() {
    QFETCH(bool, present);
    test::ProgramFolder folder(false);
    QVERIFY(test::makeUnusableDatabase(folder.databasePath(), present));
    test::MessageBoxes boxes;
    ClassifiedQuery* w = test::showQuery();
    QVERIFY(w->isVisible());
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(test::isDatabaseMessage(boxes.shown().first(), folder.databasePath()));
    QCOMPARE(w->grid()->columnCount(), 0);
    // A query meets the same message; nothing else changes.
    retype(w, "Text1", "张三");
    test::click(w, "Command1");
    QCOMPARE(boxes.shown().size(), 2);
    QVERIFY(test::isDatabaseMessage(boxes.shown().last(), folder.databasePath()));
    QCOMPARE(w->grid()->columnCount(), 0);
    // Once the file is there, the next query lists its records.
    QFile::remove(folder.databasePath());
    QVERIFY(test::makeDatabase(folder.databasePath()));
    QVERIFY(storeFixture());
    test::click(w, "Command1");
    QCOMPARE(gridNames(w), QStringList{"张三"});
  }

  // A file that goes missing while the window shows a result: the message,
  // and the grid keeps its rows.
  void databaseGoneAtQuery() {
    test::ProgramFolder folder;
    QVERIFY(storeFixture());
    test::MessageBoxes boxes;
    ClassifiedQuery* w = test::showQuery();
    QVERIFY(QFile::rename(folder.databasePath(), folder.file("elsewhere.mdb")));
    retype(w, "Text1", "李四");
    test::click(w, "Command1");
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(test::isDatabaseMessage(boxes.shown().first(), folder.databasePath()));
    QCOMPARE(gridNames(w).size(), 6);
  }
};

PF16_TEST_MAIN(TestQuery)
#include "tst_query.moc"
