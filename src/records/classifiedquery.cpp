/*
 * Lists stored test records in a grid, filtered by one criterion at a time. Choosing one of five
 * option buttons enables the confirm button of that row; pressing it turns the row's input into an
 * SQL text with bound values. Every query then takes the same path: it becomes the record source
 * of the data control, and the grid is refreshed from there. The constructor builds the controls
 * and wires them, but nothing is read from the database until load() has named the file.
 */
#include "records/classifiedquery.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>
#include <optional>

#include "common/appinfo.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/datacontrol.h"
#include "common/dates.h"
#include "common/msgbox.h"
#include "common/types.h"
#include "records/databaseerror.h"

namespace pf16 {

namespace {

const QColor kBack = ui::rgb(224, 224, 224);
const QColor kFrameBack = ui::rgb(128, 128, 255);
const QColor kRowText = ui::rgb(255, 192, 255);
const QColor kHeadText = ui::rgb(255, 192, 128);

// The date boxes are widened where the substituted font needs it (a
// four-digit year, a two-digit month beside the drop-down arrow); the day box
// and the column of "确定" with its head move right by what they grew.
constexpr int kYearW = 735 + 30, kMonthW = 495 + 90, kDayW = 615;
// The 15 twips taken off each time let neighbouring boxes share a border. In numbers: the month
// box starts at 1440 + 765 - 15 = 2190, the day box at 2190 + 585 - 15 = 2760 and the buttons at
// 2760 + 615 - 15 = 3360.
constexpr int kYearX = 1440, kMonthX = kYearX + kYearW - 15, kDayX = kMonthX + kMonthW - 15;
constexpr int kButtonX = kDayX + kDayW - 15;

// Query text pieces.
const QString kSelectAll = QStringLiteral("select * from 用户信息");
const QString kWhere = QStringLiteral(" where ");

// A frame on its own ground; the boxes and buttons inside keep theirs.
void setFrameColours(QGroupBox* frame) {
  // The palette alone is not enough: without the automatic fill Qt would not paint the frame's
  // ground in the Window colour.
  QPalette p = frame->palette();
  p.setColor(QPalette::Window, kFrameBack);
  p.setColor(QPalette::WindowText, kHeadText);
  frame->setPalette(p);
  frame->setAutoFillBackground(true);
}

QLabel* frameLabel(QGroupBox* frame, const char* name, const QString& caption, int x, int y,
                   int w, int h, const QColor& fore) {
  QLabel* l = ui::label(frame, QString::fromUtf8(name), caption, x, y, w, h);
  ui::setForeColor(l, fore);
  return l;
}

// A number of one to four digits, as the date boxes hold them.
std::optional<int> datePart(const QString& text) {
  // The pattern limits the length, so toInt() cannot overflow. It does not judge the value: "0" or
  // "99" passes as a month here and is rejected later, when the date is built.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  return text.toInt();
}

// Stored dates are ISO days; the grid writes them in the short date form.
QString shownDate(const QVariant& v) {
  // A null value is shown as empty, and a text that is no ISO date is shown as stored instead of
  // being hidden.
  const QString stored = v.isNull() ? QString() : v.toString();
  const QDate d = QDate::fromString(stored, Qt::ISODate);
  return d.isValid() ? dates::shortDateText(d) : stored;
}

struct FieldRow {
  const char* field;
  const char* emptyMessage;
};
// The order is that of the first four option rows and of the input readers in the constructor; all
// three are matched by index. The field names go into the SQL text as they are. The fifth row, the
// date, has its own query.
const std::array<FieldRow, 4> kFieldRows = {{
    {"姓名", "请输入欲查询的姓名"},
    {"性别", "请选择查询性别"},
    {"文化程度", "请选择文化类别！"},
    {"职业", "请选择职业类别！"},
}};

}  // namespace

ClassifiedQuery::ClassifiedQuery() : Form(kDesignName) {
  setCaption(QStringLiteral("卡特尔性格特质测试分类查询"));
  setFrame(Border::FixedSingle, false, false);
  setClientSizeTwips(6525, 6765);
  setCentredOnScreen(true);
  setBackColor(kBack);

  QGroupBox* frame = ui::frame(this, QStringLiteral("Frame1"), QStringLiteral("分类查询"), 1080,
                               480, 4335, 3135);
  setFrameColours(frame);
  frameLabel(frame, "Label6", QStringLiteral("分    类"), 960, 480, 735, 255, kHeadText);
  frameLabel(frame, "Label7", QStringLiteral("条  件"), 2160, 480, 615, 255, kHeadText);
  frameLabel(frame, "Label9", QStringLiteral("查  询"), kButtonX, 480, 615, 255, kHeadText);

  struct RowPlace {
    int optionY, optionH, labelY, labelW, inputY;
    const char* caption;
  };
  const std::array<RowPlace, 5> rows = {{
      {840, 375, 960, 735, 960, "姓    名"},
      {1290, 255, 1320, 735, 1320, "性    别"},
      {1620, 375, 1740, 735, 1680, "文    化"},
      {2040, 375, 2160, 735, 2040, "职    业"},
      {2400, 255, 2520, 855, 2400, "日期"},
  }};
  for (int i = 0; i < 5; ++i) {
    const RowPlace& r = rows[i];
    // The caption repeats the control's name, but at 255 twips wide the button has room for little
    // more than its circle; the visible caption is the label beside it.
    QRadioButton* o = ui::option(frame, QStringLiteral("Option%1").arg(i + 1),
                                 QStringLiteral("Option%1").arg(i + 1), 480, r.optionY, 255,
                                 r.optionH);
    ui::setForeColor(o, kRowText);
    options_[i] = o;
    frameLabel(frame, QStringLiteral("Label%1").arg(i + 1).toUtf8().constData(),
               QString::fromUtf8(r.caption), 960, r.labelY, r.labelW, 255, kRowText);
    buttons_[i] = ui::button(frame, QStringLiteral("Command%1").arg(i + 1), QStringLiteral("确定"),
                             kButtonX, r.inputY, 735, 255);
    // toggled also fires for the button being switched off, so only the one switched on may choose
    // the row.
    connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) chooseRow(i);
    });
  }

  text1_ = ui::textBox(frame, QStringLiteral("Text1"), QString(), 2040, 960, 855, 270);
  combo1_ = ui::combo(frame, QStringLiteral("Combo1"), 2040, 1320, 855, 300,
                      {QStringLiteral("男"), QStringLiteral("女")});
  combo2_ = ui::combo(frame, QStringLiteral("Combo2"), 2040, 1680, 855, 300,
                      QStringLiteral("文盲 小学 初中 高中 中专 大专 本科 硕士 博士").split(' '));
  combo3_ = ui::combo(frame, QStringLiteral("Combo3"), 2040, 2040, 855, 300,
                      QStringLiteral("学生 工人 干部 老师 经理 厂长 医生 教师 科技 管理 技术 "
                                     "营销 新闻 电视 工程 其它")
                          .split(' '));
  QStringList years;
  for (int y = 2000; y <= 2020; ++y) years << QString::number(y);
  cboYear_ = ui::combo(frame, QStringLiteral("CboYear"), kYearX, 2400, kYearW, 300, years);
  // The month and day boxes stay empty here; load() fills them.
  cboMonth_ = ui::combo(frame, QStringLiteral("cboMonth"), kMonthX, 2400, kMonthW, 300);
  cboDay_ = ui::combo(frame, QStringLiteral("cboDay"), kDayX, 2400, kDayW, 300);

  // Functions rather than texts, because the input has to be read at the moment of the click, not
  // while the window is built.
  const std::array<std::function<QString()>, 4> inputTexts = {
      [this] { return text1_->text(); }, [this] { return ui::comboText(combo1_); },
      [this] { return ui::comboText(combo2_); }, [this] { return ui::comboText(combo3_); }};
  for (int i = 0; i < 4; ++i) {
    connect(buttons_[i], &QPushButton::clicked, this, [this, i, text = inputTexts[i]] {
      queryByField(QString::fromUtf8(kFieldRows[i].field), text(),
                   QString::fromUtf8(kFieldRows[i].emptyMessage));
    });
  }
  connect(buttons_[4], &QPushButton::clicked, this, [this] { queryByTestDate(); });

  // Data1 holds the database file and the query; the grid reads them.
  data1_ = new db::DataControl(this);
  data1_->setObjectName(QStringLiteral("Data1"));
  // This only notes the table to read. The database name is still missing and follows in load().
  data1_->setRecordSource(kRecordTable);
  grid_ = new ui::DataGrid(this, QStringLiteral("MSFlexGrid1"), 600, 3600, 5295, 2535);
  grid_->setDataSource(data1_);
  // Changes how the date column is displayed; the query for a date works on the stored value.
  grid_->setDisplay(QStringLiteral("测试日期"), shownDate);

  QPushButton* exit = ui::button(this, QStringLiteral("Command7"), QStringLiteral("退   出"), 2640,
                                 6240, 1335, 375);
  connect(exit, &QPushButton::clicked, this, [this] { Forms::unload(this); });
}

void ClassifiedQuery::load() {
  ui::setOptionValue(options_[0], true);
  // Called directly as well, so that the buttons are right even if setting the option emits no
  // toggled signal, as happens with a button that is already on.
  chooseRow(0);
  const QDate today = dates::today();
  ui::setComboText(cboYear_, QString::number(today.year()));
  // The list is filled before today's month is set, so that the number is there to be selected;
  // the same goes for the days.
  for (int m = 1; m <= 12; ++m) cboMonth_->addItem(QString::number(m));
  ui::setComboText(cboMonth_, QString::number(today.month()));
  for (int d = 1; d <= 31; ++d) cboDay_->addItem(QString::number(d));
  ui::setComboText(cboDay_, QString::number(today.day()));
  data1_->setDatabaseName(programFile(QStringLiteral("16pf.mdb")));
  // The design record source: the whole table.
  QString error;
  if (!grid_->refresh(&error)) records::showDatabaseError(error);
}

void ClassifiedQuery::chooseRow(int row) {
  // Leaves exactly one confirm button enabled, that of the given row, counted from 0.
  for (int i = 0; i < 5; ++i) buttons_[i]->setEnabled(i == row);
}

// For the name "abc" the query is: select * from 用户信息 where 姓名 = ?, with "abc" bound. The match is
// exact: no wildcards are added and spaces are not trimmed.
void ClassifiedQuery::queryByField(const QString& field, const QString& text,
                             const QString& emptyMessage) {
  if (text.isEmpty()) {
    msgbox::show(emptyMessage);
    runQuery(kSelectAll, {});
  } else {
    // The field name comes from the row, never from the user; the text is bound.
    runQuery(kSelectAll + kWhere + field + QStringLiteral(" = ?"), {text});
  }
}

void ClassifiedQuery::queryByTestDate() {
  const QString yearText = ui::comboText(cboYear_);
  // datePart() only vets the form of the text; the year actually used comes from
  // dates::typedYear().
  auto y = datePart(yearText);
  if (y) y = dates::typedYear(yearText);
  const auto m = datePart(ui::comboText(cboMonth_));
  const auto d = datePart(ui::comboText(cboDay_));
  // The parts are read only if all three are present. QDate settles the rest: the day box offers
  // 31 for any month, and a choice such as 30 February gives an invalid date and ends in the
  // message below.
  const QDate day = y && m && d ? QDate(*y, *m, *d) : QDate();
  if (!day.isValid()) {
    msgbox::show(QStringLiteral("日期无效，请重新选择！"), msgbox::Icon::Information,
                 msgbox::Buttons::Ok, QStringLiteral("提示"));
    return;
  }
  // The records of that calendar day, whatever time a stored value may carry.
  runQuery(kSelectAll + kWhere + QStringLiteral("date(测试日期) = ?"), {dates::isoText(day)});
}

void ClassifiedQuery::runQuery(const QString& sql, const QVariantList& binds) {
  // Text and values are set together, in the order of the question marks, and before the refresh
  // that runs them.
  data1_->setRecordSource(sql, binds);
  QString error;
  if (!grid_->refresh(&error)) records::showDatabaseError(error);
}

}  // namespace pf16
