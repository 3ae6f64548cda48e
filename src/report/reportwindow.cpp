/*
 * Shows one test result, turns its raw scores into standard and composite scores, and draws, saves
 * or prints it. handOverToReport fills the labels and opens the window; after that the labels
 * themselves are the store, since each step reads its input from captions and writes its results
 * back to them. The buttons enforce the order: a successful calculation enables drawing and
 * saving, and a successful save enables printing. The save also sets saved_, which lets the window
 * close without a question.
 */
#include "report/reportwindow.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/controls.h"
#include "common/database.h"
#include "common/dates.h"
#include "common/fonts.h"
#include "common/msgbox.h"
#include "common/numbers.h"
#include "common/types.h"
#include "report/composites.h"
#include "report/reportprintlayout.h"
#include "report/testchain.h"

namespace pf16 {

namespace {

const QString kEndQuestion = QStringLiteral("你真的要提前结束本次测试吗？");

}  // namespace

ReportWindow::ReportWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("16PF性格特质测试报告  "));
  setFrame(Border::Sizable, true, false);
  setClientSizeTwips(10740, 7500);
  setCentredOnScreen(true);
  setPersistentDrawing(true);
  setFont(designFont(QStringLiteral("宋体"), 9));

  sheet_.build(this, report::reportWindowSheet());

  // This box and the next stay hidden and only carry values for saveTestRecord, so their identical
  // places do not matter.
  testDate_ = ui::textBox(this, QStringLiteral("Text44"), QString(), 120, 7080, 1215, 270);
  testDate_->setVisible(false);
  systemNumber_ = ui::textBox(this, QStringLiteral("Text46"), QString(), 120, 7080, 1215, 270);
  systemNumber_->setVisible(false);

  calc_ = ui::button(this, QStringLiteral("Command1"), QStringLiteral("计  算"), 1560, 7020, 1095, 375);
  draw_ = ui::button(this, QStringLiteral("Command2"), QStringLiteral("画  图"), 3240, 7020, 1095, 375);
  save_ = ui::button(this, QStringLiteral("Command5"), QStringLiteral("保  存"), 4920, 7020, 1095, 375);
  print_ = ui::button(this, QStringLiteral("Command4"), QStringLiteral("打印报告"), 6600, 7020, 1095, 375);
  end_ = ui::button(this, QStringLiteral("Command3"), QStringLiteral("结  束"), 8280, 7020, 1095, 375);
  connect(calc_, &QPushButton::clicked, this, &ReportWindow::calculate);
  connect(draw_, &QPushButton::clicked, this, &ReportWindow::drawProfile);
  connect(save_, &QPushButton::clicked, this, [this] { saveTestRecord(); });
  connect(print_, &QPushButton::clicked, this, &ReportWindow::printReport);
  connect(end_, &QPushButton::clicked, this, [this] {
    if (askEndTest()) closeTestChain();
  });
}

void ReportWindow::load() {
  sheet_.drawMiddleScoreLine();
  // The description gives these labels their own numbers as captions, such as "124", which could
  // be taken for scores before the first calculation.
  for (int i = 0; i < kCompositeCount; ++i) sheet_.setText(kCompositeScoreLabelFirst + i, QString());
  dataPath_ = db::databasePath();
  draw_->setEnabled(false);
  print_->setEnabled(false);
  save_->setEnabled(false);
  systemNumber_->setText(testchain::testTaker().systemNumber);
}

norms::NormGroup ReportWindow::selectNormGroup() const {
  const PersonalData p = testchain::testTaker();
  // The sex has to equal one of these two characters exactly; any other text passes false for
  // both.
  return norms::selectNormGroup(p.sex == QStringLiteral("男"), p.sex == QStringLiteral("女"), p.age,
                                p.education);
}

// Having no norm group counts as success: the standard scores stay as they are and calculate goes
// on to the composites. A raw score that is no number stops the loop, with the factors before it
// already updated.
bool ReportWindow::applyNormTable(norms::NormGroup group, int* failedFactor) {
  if (group == norms::NormGroup::None) return true;
  const norms::NormTable& table = norms::normTable(group);
  for (int f = 0; f < kFactorCount; ++f) {
    const std::optional<double> raw = readNumber(sheet_.rawScore(f)->text());
    if (!raw) {
      if (failedFactor) *failedFactor = f;
      return false;
    }
    // Where no test matches, the label keeps its caption, which is "0" on a fresh sheet or else
    // the result of an earlier calculation.
    if (const std::optional<int> s = norms::standardScore(table, f, *raw))
      sheet_.setText(kStandardScoreLabelFirst + f, QString::number(*s));
  }
  return true;
}

bool ReportWindow::computeCompositeScores() {
  composites::StandardScores s{};
  for (int f = 0; f < kFactorCount; ++f) {
    bool ok = false;
    // toShort refuses an empty text or a fraction. All scores are read before any composite label
    // changes, so a failure leaves the composites as they were.
    s[f] = sheet_.standardScore(f)->text().toShort(&ok);
    if (!ok) return false;
  }
  const auto texts = composites::compositeTexts(s);
  for (int i = 0; i < kCompositeCount; ++i)
    sheet_.setText(kCompositeScoreLabelFirst + i, texts[i]);
  draw_->setEnabled(true);
  save_->setEnabled(true);
  return true;
}

void ReportWindow::calculate() {
  int failed = -1;
  // failed holds a valid factor index whenever this call returns false, so the starting -1 never
  // reaches kFactorCodes.
  if (!applyNormTable(selectNormGroup(), &failed)) {
    msgbox::show(QStringLiteral("因素 %1 的粗始分“%2”不是数字，无法换算标准分。请检查粗始分后重新计算。")
                     .arg(kFactorCodes[failed], sheet_.rawScore(failed)->text()),
                 msgbox::Icon::Warning, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
    return;
  }
  if (!computeCompositeScores()) {
    msgbox::show(QStringLiteral("标准分不是整数，无法计算综合分。"), msgbox::Icon::Warning,
                 msgbox::Buttons::Ok, QStringLiteral("出错信息"));
  }
}

// DrawProfileCurve: the red curve of the standard scores, over what is
// drawn already.
void ReportWindow::drawProfile() {
  // If any standard score is not a whole number from 0 to 10, nothing is drawn and no message
  // appears.
  if (const auto scores = sheet_.standardScores())
    sheet_.drawProfileCurve(*scores, QColor(255, 0, 0));
}

void ReportWindow::printReport() { printReportSheet(this); }

bool ReportWindow::saveTestRecord() {
  // Values are bound by position, so their order must match testRecordFields(): 11 personal data,
  // 16 raw scores, 16 standard scores, the date, the system number and 8 composites, 53 in all.
  QVariantList values;
  for (int i = 0; i < kPersonalDataCount; ++i) values << sheet_.personalData(i)->text();
  for (int f = 0; f < kFactorCount; ++f) values << sheet_.rawScore(f)->text();
  for (int f = 0; f < kFactorCount; ++f) values << sheet_.standardScore(f)->text();
  // 测试日期 is stored as a calendar date; the box holds it in the short format.
  const QDate date = dates::parseShortDate(testDate_->text());
  // A text that does not parse as a date is stored as it stands.
  values << (date.isValid() ? dates::isoText(date) : testDate_->text());
  values << systemNumber_->text();
  for (int i = 0; i < kCompositeCount; ++i) values << sheet_.composite(i)->text();

  const QStringList fields = testRecordFields();
  QStringList quoted, marks;
  for (const QString& f : fields) {
    // Names cannot be bound to a placeholder, so they are written into the statement in quotes,
    // with one ? for each field to take its value.
    quoted << QLatin1Char('"') + f + QLatin1Char('"');
    marks << QStringLiteral("?");
  }
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(kRecordTable, quoted.join(QLatin1Char(',')),
                               marks.join(QLatin1Char(',')));
  db::Connection c(dataPath_);
  // A connection that did not open skips the transaction. The message below asks c for the error
  // text, so c has to stay in scope until then.
  const bool ok = c.ok() && c.transaction([&] { return c.exec(sql, values).has_value(); });
  if (!ok) {
    msgbox::show(QStringLiteral("测试结果没有保存，请稍后再按“保  存”。\n") + c.error(),
                 msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
    return false;
  }
  // Reached only after the insert succeeded. On failure saved_ and the buttons keep their state,
  // so saving can be tried again.
  saved_ = true;
  save_->setEnabled(false);
  print_->setEnabled(true);
  return true;
}

// Any answer other than Ok counts as a wish to stay.
bool ReportWindow::askEndTest() {
  return msgbox::show(kEndQuestion, msgbox::Icon::Information, msgbox::Buttons::OkCancel,
                      QStringLiteral("警告")) == msgbox::Result::Ok;
}

void ReportWindow::closeTestChain() {
  // The call after this one uses no member of the window, so it does not depend on the window
  // still existing.
  Forms::unload(this);
  testchain::unloadEarlierWindows();
}

bool ReportWindow::queryClose() {
  // A result that is not saved is not lost to one click of the close box.
  return saved_ || askEndTest();
}

void handOverToReport(const std::optional<std::array<QString, kFactorCount>>& rawScores) {
  ReportWindow* r = Forms::get<ReportWindow>();
  report::ReportSheet& s = r->sheet();
  const PersonalData p = testchain::testTaker();
  // An empty sex leaves label 87 untouched, unlike the ten values below, which are written even
  // when empty.
  if (!p.sex.isEmpty()) s.setText(87, p.sex);
  const QString values[] = {p.name,     p.age,   p.education, p.occupation,
                            p.year,     p.month, p.day,       p.siblings,
                            p.fatherOccupation, p.motherOccupation};
  // Runs parallel to values, entry by entry; 87 is absent because the sex is handled above.
  const int labels[] = {86, 88, 89, 90, 91, 92, 93, 94, 95, 96};
  for (int i = 0; i < 10; ++i) s.setText(labels[i], values[i]);
  r->testDate_->setText(dates::shortDateText(dates::today()));
  // Without raw scores the raw score labels keep the captions they have.
  if (rawScores)
    for (int f = 0; f < kFactorCount; ++f)
      s.setText(kRawScoreLabelFirst + f, (*rawScores)[f]);
  // The modal call returns only once the window is closed, so all filling has to come before it.
  Forms::showModal(r);
}

}  // namespace pf16
