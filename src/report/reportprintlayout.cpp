/*
 * Describes the printed report in twips, builds it on a form of its own and fills that form from
 * the report window at each print. reportPrintSheet only collects data; the constructor turns it
 * into labels, and load adds the guide line, the record count and the date. printReportSheet then
 * takes the scores from the window, copies four label groups across by number, redraws the curve
 * and prints. The copy works because both sheets number these groups alike. Scores are checked
 * before the layout is fetched, and the layout's load error before anything is copied.
 */
#include "report/reportprintlayout.h"

#include <QLabel>

#include "common/database.h"
#include "common/dates.h"
#include "common/fonts.h"
#include "common/print.h"
#include "report/reportwindow.h"

namespace pf16 {

namespace report {

namespace {
// The scale of the printed sheet has no "5": the middle line stands there.
const QString kPrintScaleDigits =
    QStringLiteral("0    1     2     3     4          6     7     8     9    10");
}  // namespace

SheetDescription reportPrintSheet() {
  SheetDescription d;
  const QColor white(255, 255, 255);
  auto text = [&](const QString& name, const QString& caption, int x, int y) -> SheetText& {
    return d.text(name, caption, x, y);
  };
  // The returned reference points into the vector of texts, which may reallocate when a label is
  // added, so the code below finishes with one label before it asks for another.
  auto sized = [&](const QString& name, const QString& caption, int x, int y, int w,
                   int h) -> SheetText& { return d.text(name, caption, x, y, w, h); };

  SheetText& title = text("Label116(0)", "16PF 性 格 特 质 测 评 报 告", 3480, 720);
  title.font = QStringLiteral("楷体_GB2312");
  title.points = 15.75;
  title.bold = true;

  // Header: three rows, captions at 2880, 4920 and 7260, values at 3840,
  // 5880 and 8160; the test date runs year 年 month 月 day 日.
  const int row1 = 1215, row2 = 1455, row3 = 1695;
  d.captions({
      {"Label3", "姓    名：", 2880, row1},        {"Label4", "性    别：", 4920, row1},
      {"Label5", "年    龄：", 7260, row1},        {"Label6", "文化程度：", 2880, row2},
      {"Label7", "职    业：", 4920, row2},        {"Label8", "测试日期：", 7260, row2},
      {"Label9", "年", 8580, row2},                {"Label10", "月", 9000, row2},
      {"Label11", "日", 9480, row2},               {"Label12", "兄弟姐妹：    人", 2880, row3},
      {"Label13", "父亲职业：", 4920, row3},        {"Label14", "母亲职业：", 7260, row3},
  });
  // The places follow the label numbers from Label86 on, so the sex comes second, and year, month
  // and day take three narrow fields between the captions of row2.
  d.personalDataLabels({{{3840, row1, 1020},
                         {5880, row1, 1320},
                         {8160, row1, 1500},
                         {3840, row2, 1020},
                         {5880, row2, 1320},
                         {8160, row2, 420},
                         {8775, row2, 225},
                         {9240, row2, 240},
                         {3960, row3, 180},
                         {5880, row3, 1320},
                         {8160, row3, 1500}}});

  // Table heads over the band from 1935 to 2655.
  sized("Label15", "因 素", 975, 1995, 210, 600).wrap = true;
  sized("Label16", "粗始分", 1320, 1995, 210, 630).wrap = true;
  sized("Label17", "标准分", 1680, 1995, 210, 630).wrap = true;
  d.centred("Label18", "低 分 者 特 征", 2175, 1950, 3630);
  d.centred("Label19", "标            准            分", 2055, 3630, 9120);
  text("Label20", kPrintScaleDigits, 3720, 2415);
  d.centred("Label21", "高 分 者 特 征", 2175, 9120, 10680);

  // The 16 rows; the printed sheet has its own Q1 and Q3 descriptors.
  std::array<QString, kFactorCount> high = highScoreTraits();
  // high is a copy, so these two changes leave the array used by the report window as it is.
  high[12] = QStringLiteral("自由,批评激进");
  high[14] = QStringLiteral("知己知彼,自律甚严");
  // The last row starts at 2685 + 15 · 240 = 6285, so its labels, 195 high, end at 6480, just
  // above the bottom line at 6495. The two empty colours are invalid, which keeps both score
  // columns in the sheet's text colour.
  d.factorRows({2685, 975, 1320, 1665, 1950, 3630, 9120, 10680, QColor(), QColor()}, high);

  // Composite block, on white: every place 360 right of the report window's,
  // the rows at 6600 and 6840.
  d.compositeBlock({{{840, 2280, 6600},
                     {840, 2280, 6840},
                     {3000, 5040, 6600},
                     {3000, 5040, 6840},
                     {5880, 7560, 6600},
                     {8280, 9960, 6600},
                     {5880, 7560, 6840},
                     {8280, 9960, 6840}}},
                   white);

  SheetText& note = sized("Label132", kFootnote, 840, 7080, 9855, 450);
  note.wrap = true;

  // Footer: the examiner's signature line and the report date; the record
  // number beside "编号：" is hidden and never printed.
  auto footer = [&](const char* name, const char* caption, int x, const char* font) {
    SheetText& t = text(name, caption, x, 7680);
    t.font = QString::fromUtf8(font);
    t.points = 9;
    t.bold = true;
    return &t;
  };
  footer("Label113(0)", "主试者：", 2400, "宋体");
  footer("Label2(0)", "报告日期：", 5280, "宋体");
  // The name has a plain number, so load can write the date with setText(1, ...). The width of
  // 1500 ends at 7740, short of the next caption at 8400.
  sized("Label1", QString(), 6240, 7680, 1500, 210).back = white;
  footer("Label115(0)", "编号：", 8400, "黑体")->visible = false;
  SheetText& number = sized("Label117(0)", QString(), 9000, 7680, 900, 210);
  number.align = Qt::AlignHCenter | Qt::AlignTop;
  number.visible = false;
  d.line(3120, 7800, 4800, 7800);

  // Lines of the factor table.
  d.line(870, 1935, 10710, 1935, Qt::black, 2);
  d.line(870, 6495, 10710, 6495, Qt::black, 2);
  d.line(870, 1935, 870, 6495);
  d.line(10680, 1935, 10680, 6495);
  d.line(3630, 2295, 9120, 2280, Qt::black, 2);
  d.line(870, 2655, 10680, 2655, Qt::black, 2);
  for (int x : {1230, 1590, 1950, 3630, 9120}) d.line(x, 1935, x, 6495);
  for (int y : {2895, 3120, 3375, 3615, 3855, 4080, 4335, 4575, 4815, 5055, 5295, 5535, 5775,
                6015, 6255})
    d.line(870, y, 10680, y, Qt::black, 1, Qt::DotLine);

  // Score 5 of the curve falls at 3660 + 5 · 550 = 6410, next to this guide at 6390. Move the
  // guide and curveOrigin together, or the curve no longer reads against it.
  d.middleScoreLine = TwipLine{6390, 6480, 6390, 2640, QColor(0, 0, 0)};
  // The first point lies 85 below the top of row 1, near the middle of its text. Row 16 follows at
  // 2770 + 15 · 240 = 6370, still inside the table.
  d.curveOrigin = QPoint(3660, 2770);
  return d;
}

}  // namespace report

ReportPrintLayout::ReportPrintLayout() : Form(kDesignName) {
  setCaption(QStringLiteral("16PF性格特质测试打印(1)"));
  setFrame(Border::FixedSingle, false, false);
  setClientSizeTwips(11025, 7935);
  setBackColor(QColor(255, 255, 255));
  setPersistentDrawing(true);
  setFont(designFont(QStringLiteral("宋体"), 9));
  sheet_.build(this, report::reportPrintSheet());
}

void ReportPrintLayout::load() {
  sheet_.drawMiddleScoreLine();
  dataPath_ = db::databasePath();
  QString error;
  // This label is fetched by its full name because "117(0)" does not parse as a number, so the
  // sheet's number table has no entry for it. When the count fails, the label is not written and
  // the error text is kept for loaded().
  if (const std::optional<qint64> count = db::countRecords(&error))
    control<QLabel>(QStringLiteral("Label117(0)"))->setText(QString::number(*count));
  else
    loadError_ = error;
  sheet_.setText(1, dates::shortDateText(dates::today()));
}

// An empty loadError_ stands for success, and *error is written in both cases.
bool ReportPrintLayout::loaded(QString* error) const {
  if (error) *error = loadError_;
  return loadError_.isEmpty();
}

bool printReportSheet(ReportWindow* report) {
  report::ReportSheet& from = report->sheet();
  // Taken before the layout is fetched, so a caption that is no valid score ends the print without
  // loading a layout for it.
  const std::optional<std::array<int, kFactorCount>> scores = from.standardScores();
  if (!scores) {
    print::showFailure(QStringLiteral("标准分不是 0 到 10 的整数"));
    return false;
  }
  ReportPrintLayout* layout = Forms::get<ReportPrintLayout>();
  QString error;
  if (!layout->loaded(&error)) {
    // The next print loads the layout anew.
    Forms::unload(layout);
    print::showFailure(error);
    return false;
  }
  report::ReportSheet& to = layout->sheet();
  // First label number and count of each group to copy. Factor letters and descriptors are left
  // out because the layout's own description already holds them, with its own wording in two rows.
  const int groups[][2] = {{kPersonalDataLabelFirst, kPersonalDataCount},
                           {kRawScoreLabelFirst, kFactorCount},
                           {kStandardScoreLabelFirst, kFactorCount},
                           {kCompositeScoreLabelFirst, kCompositeCount}};
  for (const auto& [first, count] : groups)
    for (int n = first; n < first + count; ++n) to.setText(n, from.text(n));
  // Only the middle line stays of an earlier print.
  layout->clearDrawing();
  // The guide shares the drawing with the curve, so the clearing takes it away too and it has to
  // be drawn again. Drawing it first puts the curve on top.
  to.drawMiddleScoreLine();
  to.drawProfileCurve(*scores, QColor(0, 0, 0));
  return print::printForm(layout);
}

}  // namespace pf16
