/*
 * Shows stored test records one at a time on a report sheet, with buttons to move, delete, draw
 * the score curve and print. A data control holds the current row and writes its fields into the
 * bound labels, and drawing and printing take their scores from those labels, not from the
 * database. Moves first pass a common check that the database can be read and has records, which
 * also removes the curve of the row before. Printing copies the label texts to a separate layout
 * window, so the paper shows what the screen shows.
 */
#include "records/recordbrowser.h"

#include <QPushButton>

#include "common/appinfo.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/datacontrol.h"
#include "common/msgbox.h"
#include "common/print.h"
#include "common/types.h"
#include "records/browsersheets.h"
#include "records/databaseerror.h"
#include "records/reprintlayout.h"

namespace pf16 {

namespace {

const QString kWarning = QStringLiteral("警告");

// The field shown by each bound label of the sheet.
std::vector<std::pair<int, QString>> boundFields() {
  // Label numbers run on without gaps within each of the four groups, so field i of a group
  // belongs to the group's first number plus i. The field lists must therefore keep the order of
  // the labels on the sheet.
  std::vector<std::pair<int, QString>> b;
  for (int i = 0; i < kPersonalDataCount; ++i)
    b.emplace_back(kPersonalDataLabelFirst + i, kPersonalDataFields[i]);
  for (int k = 0; k < kFactorCount; ++k) b.emplace_back(kRawScoreLabelFirst + k, rawScoreField(k));
  for (int k = 0; k < kFactorCount; ++k)
    b.emplace_back(kStandardScoreLabelFirst + k, standardScoreField(k));
  for (int i = 0; i < kCompositeCount; ++i)
    b.emplace_back(kCompositeScoreLabelFirst + i, kCompositeNames[i]);
  return b;
}

// Why the shown standard score of a factor cannot be drawn.
QString badScore(const report::ReportSheet& sheet, int factor) {
  // The factor has to be a valid index, such as the one standardScores() reports on failure; the
  // text is quoted as the label shows it.
  return QStringLiteral("因素 %1 的标准分“%2”不是 0 到 10 之间的整数")
      .arg(kFactorCodes[factor], sheet.standardScore(factor)->text());
}

}  // namespace

RecordBrowser::RecordBrowser() : Form(kDesignName) {
  setCaption(QStringLiteral("16PF性格特质报告查询"));
  setFrame(Border::Sizable, true, false);
  setClientSizeTwips(10740, 7560);
  setCentredOnScreen(true);
  // The window keeps no image of what is drawn on it.
  setPersistentDrawing(false);
  // The sheet must be built before the binding below, which looks up its labels by number.
  sheet_.build(this, records::browserSheet());

  data1_ = new db::DataControl(this);
  data1_->setObjectName(QStringLiteral("Data1"));
  data1_->setRecordSource(kRecordTable);
  for (const auto& [number, field] : boundFields()) data1_->bind(sheet_.label(number), field);

  struct Button {
    const char* name;
    const char* caption;
    int x, w;
    void (RecordBrowser::*action)();
  };
  // The names follow no order, so go by the action: Command5 steps back and Command7 steps
  // forward.
  const Button buttons[] = {
      {"Command1", "首  条", 720, 975, &RecordBrowser::moveFirst},
      {"Command5", "<<<<", 1920, 975, &RecordBrowser::movePrevious},
      {"Command7", ">>>>", 3120, 975, &RecordBrowser::moveNext},
      {"Command8", "末  条", 4320, 975, &RecordBrowser::moveLast},
      {"Command2", "画   图", 5520, 930, &RecordBrowser::drawProfile},
      {"Command6", "删除记录", 6600, 975, &RecordBrowser::deleteRecord},
      {"Command4", "打印报告", 7800, 1050, &RecordBrowser::printReport},
  };
  for (const Button& b : buttons) {
    QPushButton* p = ui::button(this, QString::fromUtf8(b.name), QString::fromUtf8(b.caption), b.x,
                                7200, b.w, 375);
    connect(p, &QPushButton::clicked, this, b.action);
  }
  // These four are kept because the moves switch them on and off; the other buttons stay as they
  // are.
  first_ = control<QPushButton>(QStringLiteral("Command1"));
  previous_ = control<QPushButton>(QStringLiteral("Command5"));
  next_ = control<QPushButton>(QStringLiteral("Command7"));
  last_ = control<QPushButton>(QStringLiteral("Command8"));
  QPushButton* end =
      ui::button(this, QStringLiteral("Command3"), QStringLiteral("结  束"), 9120, 7200, 930, 375);
  connect(end, &QPushButton::clicked, this, [this] { Forms::unload(this); });
}

RecordBrowser::~RecordBrowser() = default;

void RecordBrowser::load() {
  data1_->setDatabaseName(programFile(QStringLiteral("16pf.mdb")));
  // On failure the user is told and the window stays open; beginMove() tries again while the set
  // is empty.
  if (!data1_->refresh()) showOpenError();
}

void RecordBrowser::showOpenError() { records::showDatabaseError(data1_->error()); }

// Has to succeed before any move. It counts the records in the database itself, not in the set
// already loaded, and gives up with a message if the count fails or is zero.
bool RecordBrowser::beginMove() {
  QString error;
  const auto count = db::countRecords(&error);
  if (!count) {
    records::showDatabaseError(error);
    return false;
  }
  if (*count < 1) {
    msgbox::show(QStringLiteral("数据库中的记录为空!"));
    return false;
  }
  // Rows saved after the window opened: the set is read again.
  if (data1_->recordCount() == 0 && !data1_->refresh()) {
    showOpenError();
    return false;
  }
  // A move shows another row: a curve drawn for the row before goes.
  clearDrawing();
  return true;
}

void RecordBrowser::setButtons(QPushButton* a, QPushButton* b, bool enabled) {
  a->setEnabled(enabled);
  b->setEnabled(enabled);
}

void RecordBrowser::moveFirst() {
  if (!beginMove()) return;
  data1_->moveFirst();
  // At the first row there is nothing further back, so both backward buttons go off and both
  // forward ones on.
  setButtons(first_, previous_, false);
  setButtons(next_, last_, true);
}

void RecordBrowser::movePrevious() { step(false); }

void RecordBrowser::moveNext() { step(true); }

// An end is noticed only by stepping past it. With three records and the third shown, a step
// forward reaches eof, the message appears, moveLast() brings the third back and the two forward
// buttons are disabled. Arriving at the third record leaves them enabled.
void RecordBrowser::step(bool forward) {
  if (!beginMove()) return;
  // The buttons towards the other end are enabled; past this end the row at
  // this end is shown and the two buttons towards it are disabled.
  QPushButton* away[] = {next_, last_};
  QPushButton* toward[] = {first_, previous_};
  // The arrays are named for a step back; going forward, the two pairs change places.
  if (forward) std::swap(away, toward);
  setButtons(away[0], away[1], true);
  forward ? data1_->moveNext() : data1_->movePrevious();
  if (forward ? data1_->eof() : data1_->bof()) {
    msgbox::show(forward ? QStringLiteral("已经到了最后一条记录!")
                         : QStringLiteral("已经到了第一条记录!"));
    // Past the end there is no current row, so the move back onto the last or first one is what
    // gives the labels a record to show.
    forward ? data1_->moveLast() : data1_->moveFirst();
    setButtons(toward[0], toward[1], false);
  }
}

void RecordBrowser::moveLast() {
  if (!beginMove()) return;
  setButtons(first_, previous_, true);
  data1_->moveLast();
  setButtons(next_, last_, false);
}

void RecordBrowser::deleteRecord() {
  if (msgbox::show(QStringLiteral("你真的想删除这条记录吗？"), msgbox::Icon::Information,
                   msgbox::Buttons::OkCancel, QStringLiteral("询问")) != msgbox::Result::Ok)
    return;
  // With no current row there is nothing to delete, and the request ends without a message.
  if (!data1_->hasCurrent()) return;
  if (!data1_->deleteCurrent()) {
    msgbox::show(QStringLiteral("这条记录没有删除。\n") + data1_->error(), msgbox::Icon::Critical,
                 msgbox::Buttons::Ok, QStringLiteral("出错信息"));
    return;
  }
  clearDrawing();
  // The deleted row can no longer be shown, so the browser goes to the first of those left.
  data1_->moveFirst();
}

void RecordBrowser::drawProfile() {
  // The window is painted anew at once: what was drawn before goes.
  clearDrawing();
  // repaint() acts immediately, whereas update() would wait for the event loop; the old curve is
  // thus gone before a message box can open.
  repaint();
  // An empty first standard score is taken as a sign that no record is shown.
  if (sheet_.standardScore(0)->text().isEmpty()) {
    msgbox::show(QStringLiteral("数据库记录为空，不能作图！"), msgbox::Icon::None,
                 msgbox::Buttons::Ok, kWarning);
    return;
  }
  // Receives the index of a factor whose score cannot be used, and is read only when no scores
  // come back.
  int bad = -1;
  const auto s = sheet_.standardScores(&bad);
  if (!s) {
    msgbox::show(badScore(sheet_, bad) + QStringLiteral("，不能作图！"), msgbox::Icon::None,
                 msgbox::Buttons::Ok, kWarning);
    return;
  }
  sheet_.drawProfileCurve(*s, QColor(255, 0, 0));
  sheet_.drawMiddleScoreLine();
}

void RecordBrowser::printReport() {
  if (sheet_.standardScore(0)->text().isEmpty()) {
    msgbox::show(QStringLiteral("数据库记录为空，不能打印！"), msgbox::Icon::None,
                 msgbox::Buttons::Ok, kWarning);
    return;
  }
  // The scores are read before the layout is touched.
  int bad = -1;
  const auto s = sheet_.standardScores(&bad);
  if (!s) {
    print::showFailure(badScore(sheet_, bad));
    return;
  }
  // A fresh layout for each print.
  Forms::unload<ReprintLayout>();
  // The old layout was unloaded just before, so this creates a new one, free of texts and curves
  // from an earlier print.
  ReprintLayout* layout = Forms::get<ReprintLayout>();
  report::ReportSheet& paper = layout->sheet();
  // Works by label number alone, which relies on both sheets using the same numbers for the same
  // values.
  auto copy = [&](int first, int count) {
    for (int n = first; n < first + count; ++n) paper.setText(n, sheet_.text(n));
  };
  // In this order: the personal data, the raw and standard scores, the
  // curve, then the composites.
  copy(kPersonalDataLabelFirst, kPersonalDataCount);
  copy(kRawScoreLabelFirst, kFactorCount);
  copy(kStandardScoreLabelFirst, kFactorCount);
  paper.drawProfileCurve(*s, Qt::black);
  copy(kCompositeScoreLabelFirst, kCompositeCount);
  // Comes last, since the layout is printed as it stands at this point.
  print::printForm(layout);
}

}  // namespace pf16
