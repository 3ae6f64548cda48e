/*
 * Describes two report sheets as data: texts, label places, lines and colours, all in twips. Each
 * function fills a fresh description from top to bottom and returns it; drawing and filling in
 * values happen elsewhere. The two layouts share the trait texts, the narrow column heads and the
 * dotted row lines, but have their own coordinates. Texts, rows and lines are placed independently
 * of each other, so moving a table means changing all the numbers that belong to it.
 */
#include "records/browsersheets.h"

#include <QApplication>
#include <QPalette>

#include "common/controls.h"

namespace pf16::records {

using report::SheetDescription;
using report::SheetText;

namespace {

// High-score descriptors of the browsed and printed sheets: those of Q1 and
// Q3 differ from the report window's.
std::array<QString, kFactorCount> browsedHighTraits() {
  // Works on a copy, so the report window's own list stays unchanged. Indexes count from 0: 12 is
  // Q1 and 14 is Q3.
  std::array<QString, kFactorCount> t = report::highScoreTraits();
  t[12] = QStringLiteral("自由,批评激进");
  t[14] = QStringLiteral("知己知彼,自律甚严");
  return t;
}

// A narrow table head, written one character under the other.
void narrowHead(SheetDescription& d, const char* name, const char* caption, int x, int y, int h) {
  // At 210 twips the column has room for about one character, so wrapping is what stacks the
  // caption vertically.
  d.text(QString::fromUtf8(name), QString::fromUtf8(caption), x, y, 210, h).wrap = true;
}

// The factor table's dotted lines between its 16 rows.
void rowLines(SheetDescription& d, int firstY, int left, int right) {
  // Sixteen rows need 15 dividers, hence the count less one. firstY is the bottom of the first
  // row, not its top: in the browser sheet the head ends at 2280 and the first divider is at 2520.
  for (int j = 0; j < kFactorCount - 1; ++j)
    d.line(left, firstY + report::kRowTwips * j, right, firstY + report::kRowTwips * j, Qt::black,
           1, Qt::DotLine);
}

}  // namespace

SheetDescription browserSheet() {
  SheetDescription d;
  // text() hands back the entry kept in the sheet, so the assignments below restyle the title
  // itself.
  SheetText& title = d.text("Label1", "卡氏性格特质测试报告书", 3600, 360);
  title.font = QStringLiteral("楷体_GB2312");
  title.points = 21.75;
  title.bold = true;
  title.fore = ui::vbColor(0x800000);

  // Fixed captions. Their gaps are sized for the value labels placed next: the name caption starts
  // at 1800, its value runs from 2400 to 3240, and the caption for sex begins at 3240.
  d.captions({
      {"Label2", "姓名：", 1800, 960},         {"Label3", "性别：", 3240, 960},
      {"Label4", "年    龄：", 4560, 960},     {"Label5", "文化程度：", 6120, 960},
      {"Label6", "职    业：", 8040, 960},     {"Label7", "测试日期：", 1800, 1200},
      {"Label8", "年", 3120, 1200},            {"Label9", "月", 3540, 1200},
      {"Label10", "日", 4005, 1200},           {"Label11", "兄弟姐妹    人", 4560, 1200},
      {"Label12", "父亲职业：", 6120, 1200},   {"Label13", "母亲职业：", 8040, 1200},
  });
  // The bound labels: their design captions give way to the data source's
  // values as soon as they are bound.
  d.personalDataLabels({{{2400, 960, 840},
                         {3840, 960, 720},
                         {5520, 960, 600},
                         {7080, 960, 960},
                         {9000, 960, 1440},
                         {2760, 1200, 360},
                         {3315, 1200, 225},
                         {3780, 1200, 225},
                         {5400, 1185, 240},
                         {7080, 1200, 960},
                         {9000, 1200, 1440}}},
                       ui::vbColor(0x0000C0));

  // The three heads stand in the columns bounded by the vertical lines at 360, 720, 1080 and 1440
  // drawn below.
  narrowHead(d, "Label15", "因   素", 480, 1680, 600);
  narrowHead(d, "Label16", "粗始分", 840, 1680, 630);
  narrowHead(d, "Label17", "标准分", 1200, 1680, 630);
  d.text("Label18", "低 分 者 特 征", 1680, 1800);
  d.text("Label19", "标            准            分", 4320, 1680);
  d.text("Label20", report::kScaleDigits, 3240, 2040);
  d.text("Label21", "高 分 者 特 征", 9000, 1920);

  // The first value is the top of the first row, 30 twips under the head's line at 2280. 1440 and
  // 3120 are the sides of the low-score column, 8760 and 10440 those of the high-score column;
  // they repeat the vertical lines below and have to move with them.
  SheetDescription::FactorRows rows{2310,
                                    465,
                                    810,
                                    1200,
                                    1440,
                                    3120,
                                    8760,
                                    10440,
                                    ui::vbColor(0x0000FF),
                                    ui::vbColor(0xFF00FF)};
  // The settings from here on are given by name and adjust the rows before factorRows() reads
  // them; set after that call they would have no effect.
  rows.traitColor = ui::vbColor(0xFF0000);
  rows.rawAlign = Qt::AlignRight | Qt::AlignTop;
  rows.standardW = 240;
  // The limits for the left edge of the trait texts lie inside their columns: 1515 to 1680 between
  // 1440 and 3120, and 8850 to 9060 between 8760 and 10440.
  rows.lowMinLeft = 1515;
  rows.lowMaxLeft = 1680;
  rows.highMinLeft = 8850;
  rows.highMaxLeft = 9060;
  d.factorRows(rows, browsedHighTraits());

  // Eight composites in two lines, at y 6240 and 6480. The first four entries go down the columns
  // (x 360 twice, then 2400 twice), the last four go across (5400, 8040, then 5400, 8040 again).
  // The places are matched by position, so the order matters.
  d.compositeBlock({{{360, 1680, 6240, 2160},
                     {360, 1680, 6480, 2160},
                     {2400, 4560, 6240, 4920},
                     {2400, 4560, 6480, 4920},
                     {5400, 7080, 6240, 7440},
                     {8040, 9720, 6240, 10080},
                     {5400, 7080, 6480, 7440},
                     {8040, 9720, 6480, 10080}}});

  SheetText& note = d.text("Label132",
                           QStringLiteral(
                               "    注释：粗始分为使用套板计算得出的粗分，标准分是根据年龄文化因素换算后的得分，"
                               "标准分以5为中值，标准分越高，表明其某项因子人格因素越趋向高分特征，"
                               "标准分越低，表明其某项因子人格因素越趋向低分特征。"),
                           360, 6720, 9855, 375);
  note.wrap = true;
  // The system's active-border colour.
  note.back = QApplication::palette().color(QPalette::Active, QPalette::Button);

  // The factor table, its frame from (360, 1560) to (10440, 6120).
  d.line(360, 1560, 10440, 1560);
  // The frame's height fits the rows: from the head's line at 2280 to 6120 there are 3840 twips,
  // or 16 rows of 240.
  d.line(360, 6120, 10440, 6120);
  d.line(360, 1560, 360, 6120);
  d.line(10440, 1560, 10440, 6120);
  // This line crosses the middle column alone, parting its caption from the scale digits below.
  d.line(3120, 1920, 8760, 1920);
  d.line(360, 2280, 10440, 2280);
  for (int x : {720, 1080, 1440, 3120, 8760}) d.line(x, 1560, x, 6120);
  rowLines(d, 2520, 360, 10440);

  // The line and the origin are only stored here. They come into use when the browser asks its
  // sheet for the curve and the middle score line.
  d.middleScoreLine = TwipLine{5910, 6120, 5910, 2280, Qt::black};
  d.curveOrigin = QPoint(3180, 2410);
  return d;
}

// The paper version of the sheet, with the same kinds of parts as the browser's but its own
// places, mostly black on white. The record browser fills it by copying label texts by number.
SheetDescription reprintSheet() {
  SheetDescription d;
  SheetText& title = d.text("Label116", "性 格 特 质 测 试 报 告", 3960, 1080);
  title.font = QStringLiteral("楷体_GB2312");
  title.points = 15.75;
  title.bold = true;

  d.captions({
      {"Label3", "姓    名：", 2760, 1575},     {"Label4", "性    别：", 4800, 1575},
      {"Label5", "年    龄：", 7140, 1575},     {"Label6", "文化程度：", 2760, 1800},
      {"Label7", "职    业：", 4800, 1815},     {"Label8", "测试日期：", 7140, 1815},
      {"Label9", "年", 8340, 1815},             {"Label10", "月", 8760, 1815},
      {"Label11", "日", 9240, 1800},            {"Label12", "兄弟姐妹：    人", 2760, 2040},
      {"Label13", "父亲职业：", 4800, 2055},    {"Label14", "母亲职业：", 7140, 2055},
  });
  d.personalDataLabels({{{3720, 1575, 1080},
                         {5760, 1575, 1080},
                         {8040, 1560, 900},
                         {3720, 1815, 1080},
                         {5760, 1815, 1320},
                         {7980, 1815, 360},
                         {8535, 1815, 225},
                         {9000, 1800, 240},
                         {3840, 2040, 240},
                         {5760, 2055, 1320},
                         {8040, 2055, 1500}}});

  narrowHead(d, "Label15", "因 素", 990, 2415, 600);
  narrowHead(d, "Label16", "粗始分", 1350, 2415, 630);
  narrowHead(d, "Label17", "标准分", 1710, 2415, 630);
  d.text("Label18", "低 分 者 特 征", 2190, 2535);
  d.text("Label19", "标            准            分", 4830, 2415);
  d.text("Label20", "0     1     2     3     4     5     6     7     8     9    10", 3720, 2760);
  d.text("Label21", "高 分 者 特 征", 9480, 2655);

  // Starts from the browser's texts, so the changed Q1 text carries over. Index 14 is replaced
  // once more, by the same words without the comma.
  std::array<QString, kFactorCount> high = browsedHighTraits();
  high[11] = QStringLiteral("忧虑抑郁烦恼多端");
  high[14] = QStringLiteral("知己知彼自律甚严");
  // The two colours at the end are left at their defaults, because every text is set to black
  // further down.
  SheetDescription::FactorRows rows{3045, 975, 1320, 1665, 1950, 3630, 9360, 10800, {}, {}};
  rows.rawAlign = Qt::AlignRight | Qt::AlignTop;
  rows.standardW = 240;
  rows.lowMinLeft = 2025;
  rows.lowMaxLeft = 2190;
  rows.highMinLeft = 9480;
  rows.highMaxLeft = 9570;
  d.factorRows(rows, high);

  // Laid out in the same order as in the browser sheet, at y 6960 and 7200. Here each entry also
  // names its two labels, as their names on this sheet follow no regular sequence.
  d.compositeBlock({{{840, 2280, 6960, 2640, "Label134", "Label114"},
                     {840, 2280, 7200, 2640, "Label133", "Label117"},
                     {3000, 5040, 6960, 5400, "Label132", "Label118(0)"},
                     {3000, 5040, 7200, 5400, "Label115", "Label118(1)"},
                     {5880, 7560, 6960, 7920, "Label120", "Label118(4)"},
                     {8400, 10080, 6960, 10440, "Label121", "Label118(2)"},
                     {5880, 7560, 7200, 7920, "Label122", "Label118(3)"},
                     {8400, 10080, 7200, 10440, "Label123", "Label119"}}},
                   Qt::white);

  SheetText& note = d.text("Label135", report::kFootnote, 840, 7440, 9855, 375);
  note.wrap = true;
  note.back = Qt::white;

  // Both captions share the line at y 7920 and the larger bold type, so only name, caption and x
  // vary.
  for (auto [name, caption, x] : {std::tuple{"Label113", "主 试 者：", 4320},
                                  std::tuple{"Label2", "报告日期：", 6960}}) {
    SheetText& t = d.text(name, caption, x, 7920);
    t.points = 10.5;
    t.bold = true;
  }
  // An empty box beside the report date caption, with a size of its own since it has no text to be
  // measured by. Texts have to be added above the loop that follows, which blackens just those
  // already in the list.
  d.text("Label1", QString(), 8280, 7920, 1335, 255).back = Qt::white;

  // Everything black on white.
  for (SheetText& t : d.texts) t.fore = Qt::black;

  // The factor table: no border line at its left or right end.
  d.line(870, 2295, 10710, 2295, Qt::black, 2);
  d.line(3630, 2655, 9360, 2655, Qt::black, 2);
  d.line(870, 3015, 10710, 3015, Qt::black, 2);
  d.line(840, 6855, 10800, 6855, Qt::black, 2);
  // Inner dividers only; with the horizontal lines they leave both sides of the table open.
  for (int x : {1230, 1590, 1950, 3630, 9360}) d.line(x, 2295, x, 6855);
  rowLines(d, 3255, 870, 10710);
  // The examiner's signature line.
  d.line(5400, 8160, 6720, 8160);

  // Runs from the bottom to the top of the rows, 15 twips above the table's lines at 6855 and
  // 3015.
  d.middleScoreLine = TwipLine{6540, 6840, 6540, 3000, Qt::black};
  d.curveOrigin = QPoint(3790, 3130);
  return d;
}

}  // namespace pf16::records
