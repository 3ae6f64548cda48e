#include "records/browsersheets.h"

#include <QApplication>
#include <QPalette>

#include "common/controls.h"

namespace pf16::records {

using report::SheetDescription;
using report::SheetText;

namespace {

SheetText& text(SheetDescription& d, const QString& name, const QString& caption, int x, int y,
                int w = -1, int h = -1) {
  SheetText t;
  t.name = name;
  t.caption = caption;
  t.x = x;
  t.y = y;
  t.w = w;
  t.h = h;
  return d.add(t);
}

// A label that sizes itself and stands centred in a column, its left edge
// kept between minLeft and maxLeft.
SheetText& centred(SheetDescription& d, const QString& name, const QString& caption, int y,
                   int columnLeft, int columnRight, int minLeft, int maxLeft) {
  SheetText& t = text(d, name, caption, minLeft, y);
  t.centreLeft = columnLeft;
  t.centreRight = columnRight;
  t.minLeft = minLeft;
  t.maxLeft = maxLeft;
  return t;
}

// A narrow head written one character under the other.
void narrowHead(SheetDescription& d, const char* name, const char* caption, int x, int y, int h) {
  SheetText& t = text(d, QString::fromUtf8(name), QString::fromUtf8(caption), x, y, 210, h);
  t.wrap = true;
}

// One column of the factor table: where its labels stand.
struct Column {
  int left, right;        // the column between its lines
  int minLeft, maxLeft;   // the labels' left edges
};

// The 16 rows of the factor table.
struct FactorRows {
  int firstTop;           // top of the first row's labels
  Column letter;
  int rawX;               // raw scores, right-aligned in a label from here
  int standardX;
  Column low, high;
  std::array<QString, kFactorCount> highTraits;
  QColor raw, standard, traits;  // invalid: the sheet's colour
  bool designCaptions;    // the scores' design captions, else empty ones
};

void addFactorRows(SheetDescription& d, const FactorRows& r) {
  for (int k = 0; k < kFactorCount; ++k) {
    const int top = r.firstTop + report::kRowTwips * k;
    centred(d, labelName(report::kFactorLetterFirst + k), report::factorLetters()[k], top,
            r.letter.left, r.letter.right, r.letter.minLeft, r.letter.maxLeft);
    const int rawNo = kRawScoreLabelFirst + k;
    SheetText& raw = text(d, labelName(rawNo), r.designCaptions ? QString::number(rawNo) : QString(),
                          r.rawX, top, 255, 195);
    raw.align = Qt::AlignRight | Qt::AlignTop;
    raw.fore = r.raw;
    text(d, labelName(kStandardScoreLabelFirst + k),
         r.designCaptions ? QStringLiteral("0") : QString(), r.standardX, top, 240, 195)
        .fore = r.standard;
    centred(d, labelName(report::kLowTraitFirst + k), report::lowScoreTraits()[k], top,
            r.low.left, r.low.right, r.low.minLeft, r.low.maxLeft)
        .fore = r.traits;
    centred(d, labelName(report::kHighTraitFirst + k), r.highTraits[k], top, r.high.left,
            r.high.right, r.high.minLeft, r.high.maxLeft)
        .fore = r.traits;
  }
}

// One composite score: its caption, value and "分" labels.
struct Composite {
  const char* captionName;
  const char* caption;
  int captionX;
  int number;             // Label124 .. Label131
  int valueX;
  const char* unitName;
  int unitX, y;
};

// With design captions, the values show their own numbers until written.
void addComposites(SheetDescription& d, const std::vector<Composite>& comps, const QColor& back,
                   bool designCaptions) {
  for (const Composite& c : comps) {
    text(d, QString::fromUtf8(c.captionName), QString::fromUtf8(c.caption), c.captionX, c.y).back =
        back;
    text(d, labelName(c.number), designCaptions ? QString::number(c.number) : QString(), c.valueX,
         c.y, c.unitX - c.valueX, 210)
        .back = back;
    text(d, QString::fromUtf8(c.unitName), QStringLiteral("分"), c.unitX, c.y).back = back;
  }
}

// High-score descriptors of the browsed and printed sheets: those of Q1 and
// Q3 differ from the report window's.
std::array<QString, kFactorCount> browsedHighTraits() {
  std::array<QString, kFactorCount> t = report::highScoreTraits();
  t[12] = QStringLiteral("自由,批评激进");
  t[14] = QStringLiteral("知己知彼,自律甚严");
  return t;
}

}  // namespace

SheetDescription browserSheet() {
  SheetDescription d;
  SheetText& title = text(d, "Label1", "卡氏性格特质测试报告书", 3600, 360);
  title.font = QStringLiteral("楷体_GB2312");
  title.points = 21.75;
  title.bold = true;
  title.fore = ui::vbColor(0x800000);

  struct Caption {
    const char* name;
    const char* caption;
    int x, y;
  };
  for (const Caption& c : std::initializer_list<Caption>{
           {"Label2", "姓名：", 1800, 960},         {"Label3", "性别：", 3240, 960},
           {"Label4", "年    龄：", 4560, 960},     {"Label5", "文化程度：", 6120, 960},
           {"Label6", "职    业：", 8040, 960},     {"Label7", "测试日期：", 1800, 1200},
           {"Label8", "年", 3120, 1200},            {"Label9", "月", 3540, 1200},
           {"Label10", "日", 4005, 1200},           {"Label11", "兄弟姐妹    人", 4560, 1200},
           {"Label12", "父亲职业：", 6120, 1200},   {"Label13", "母亲职业：", 8040, 1200}})
    text(d, QString::fromUtf8(c.name), QString::fromUtf8(c.caption), c.x, c.y);

  // The personal data: empty until the data source shows a record.
  struct Value {
    int x, y, w;
  };
  const Value values[kPersonalDataCount] = {
      {2400, 960, 840},  {3840, 960, 720},   {5520, 960, 600},  {7080, 960, 960},
      {9000, 960, 1440}, {2760, 1200, 360},  {3315, 1200, 225}, {3780, 1200, 225},
      {5400, 1185, 240}, {7080, 1200, 960},  {9000, 1200, 1440},
  };
  for (int i = 0; i < kPersonalDataCount; ++i)
    text(d, labelName(kPersonalDataLabelFirst + i), QString(), values[i].x, values[i].y,
         values[i].w, 210)
        .fore = ui::vbColor(0x0000C0);

  narrowHead(d, "Label15", "因   素", 480, 1680, 600);
  narrowHead(d, "Label16", "粗始分", 840, 1680, 630);
  narrowHead(d, "Label17", "标准分", 1200, 1680, 630);
  text(d, "Label18", "低 分 者 特 征", 1680, 1800);
  text(d, "Label19", "标            准            分", 4320, 1680);
  text(d, "Label20", report::kScaleDigits, 3240, 2040);
  text(d, "Label21", "高 分 者 特 征", 9000, 1920);

  addFactorRows(d, {2310,
                    {360, 720, 465, 510},
                    810,
                    1200,
                    {1440, 3120, 1515, 1680},
                    {8760, 10440, 8850, 9060},
                    browsedHighTraits(),
                    ui::vbColor(0x0000FF),
                    ui::vbColor(0xFF00FF),
                    ui::vbColor(0xFF0000),
                    false});

  addComposites(d,
                {{"Label113", "适应与焦虑性：", 360, 124, 1680, "Label121", 2160, 6240},
                 {"Label114", "内向与外向性：", 360, 125, 1680, "Label122", 2160, 6480},
                 {"Label115", "感情用事与安详机警性：", 2400, 126, 4560, "Label123", 4920, 6240},
                 {"Label116", "怯懦与果断性：", 2400, 127, 4560, "Label133", 4920, 6480},
                 {"Label117", "心理健康人格因素：", 5400, 128, 7080, "Label134", 7440, 6240},
                 {"Label118", "专业成就人格因素：", 8040, 129, 9720, "Label135", 10080, 6240},
                 {"Label119", "创造力强人格因素：", 5400, 130, 7080, "Label136", 7440, 6480},
                 {"Label120", "成长能力人格因素：", 8040, 131, 9720, "Label137", 10080, 6480}},
                QColor(), false);

  SheetText& note = text(d, "Label132",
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
  d.line(360, 6120, 10440, 6120);
  d.line(360, 1560, 360, 6120);
  d.line(10440, 1560, 10440, 6120);
  d.line(3120, 1920, 8760, 1920);
  d.line(360, 2280, 10440, 2280);
  for (int x : {720, 1080, 1440, 3120, 8760}) d.line(x, 1560, x, 6120);
  for (int j = 1; j < kFactorCount; ++j)
    d.line(360, 2280 + report::kRowTwips * j, 10440, 2280 + report::kRowTwips * j, Qt::black, 1,
           Qt::DotLine);

  d.middleScoreLine = TwipLine{5910, 6120, 5910, 2280, Qt::black};
  d.curveOrigin = QPoint(3180, 2410);
  return d;
}

SheetDescription reprintSheet() {
  SheetDescription d;
  SheetText& title = text(d, "Label116", "性 格 特 质 测 试 报 告", 3960, 1080);
  title.font = QStringLiteral("楷体_GB2312");
  title.points = 15.75;
  title.bold = true;

  struct Caption {
    const char* name;
    const char* caption;
    int x, y;
  };
  for (const Caption& c : std::initializer_list<Caption>{
           {"Label3", "姓    名：", 2760, 1575},       {"Label4", "性    别：", 4800, 1575},
           {"Label5", "年    龄：", 7140, 1575},       {"Label6", "文化程度：", 2760, 1800},
           {"Label7", "职    业：", 4800, 1815},       {"Label8", "测试日期：", 7140, 1815},
           {"Label9", "年", 8340, 1815},               {"Label10", "月", 8760, 1815},
           {"Label11", "日", 9240, 1800},              {"Label12", "兄弟姐妹：    人", 2760, 2040},
           {"Label13", "父亲职业：", 4800, 2055},      {"Label14", "母亲职业：", 7140, 2055}})
    text(d, QString::fromUtf8(c.name), QString::fromUtf8(c.caption), c.x, c.y);

  struct Value {
    int x, y, w;
  };
  const Value values[kPersonalDataCount] = {
      {3720, 1575, 1080}, {5760, 1575, 1080}, {8040, 1560, 900},  {3720, 1815, 1080},
      {5760, 1815, 1320}, {7980, 1815, 360},  {8535, 1815, 225},  {9000, 1800, 240},
      {3840, 2040, 240},  {5760, 2055, 1320}, {8040, 2055, 1500},
  };
  for (int i = 0; i < kPersonalDataCount; ++i)
    text(d, labelName(kPersonalDataLabelFirst + i), labelName(kPersonalDataLabelFirst + i),
         values[i].x, values[i].y, values[i].w, 210);

  narrowHead(d, "Label15", "因 素", 990, 2415, 600);
  narrowHead(d, "Label16", "粗始分", 1350, 2415, 630);
  narrowHead(d, "Label17", "标准分", 1710, 2415, 630);
  text(d, "Label18", "低 分 者 特 征", 2190, 2535);
  text(d, "Label19", "标            准            分", 4830, 2415);
  text(d, "Label20", "0     1     2     3     4     5     6     7     8     9    10", 3720, 2760);
  text(d, "Label21", "高 分 者 特 征", 9480, 2655);

  std::array<QString, kFactorCount> high = browsedHighTraits();
  high[11] = QStringLiteral("忧虑抑郁烦恼多端");
  high[14] = QStringLiteral("知己知彼自律甚严");
  addFactorRows(d, {3045,
                    {870, 1230, 975, 1020},
                    1320,
                    1665,
                    {1950, 3630, 2025, 2190},
                    {9360, 10800, 9480, 9570},
                    high,
                    {},
                    {},
                    {},
                    true});

  addComposites(d,
                {{"Label134", "适应与焦虑性：", 840, 124, 2280, "Label114", 2640, 6960},
                 {"Label133", "内向与外向性：", 840, 125, 2280, "Label117", 2640, 7200},
                 {"Label132", "感情用事与安详机警性：", 3000, 126, 5040, "Label118(0)", 5400, 6960},
                 {"Label115", "怯懦与果断性：", 3000, 127, 5040, "Label118(1)", 5400, 7200},
                 {"Label120", "心理健康人格因素：", 5880, 128, 7560, "Label118(4)", 7920, 6960},
                 {"Label122", "创造力强人格因素：", 5880, 130, 7560, "Label118(3)", 7920, 7200},
                 {"Label121", "专业成就人格因素：", 8400, 129, 10080, "Label118(2)", 10440, 6960},
                 {"Label123", "成长能力人格因素：", 8400, 131, 10080, "Label119", 10440, 7200}},
                Qt::white, true);

  SheetText& note = text(d, "Label135", report::kFootnote, 840, 7440, 9855, 375);
  note.wrap = true;
  note.back = Qt::white;

  SheetText& examiner = text(d, "Label113", "主 试 者：", 4320, 7920);
  examiner.points = 10.5;
  examiner.bold = true;
  SheetText& dateCaption = text(d, "Label2", "报告日期：", 6960, 7920);
  dateCaption.points = 10.5;
  dateCaption.bold = true;
  text(d, "Label1", QString(), 8280, 7920, 1335, 255).back = Qt::white;

  // Everything black on white.
  for (SheetText& t : d.texts) t.fore = Qt::black;

  // The factor table: no border line at its left or right end.
  d.line(870, 2295, 10710, 2295, Qt::black, 2);
  d.line(3630, 2655, 9360, 2655, Qt::black, 2);
  d.line(870, 3015, 10710, 3015, Qt::black, 2);
  d.line(840, 6855, 10800, 6855, Qt::black, 2);
  for (int x : {1230, 1590, 1950, 3630, 9360}) d.line(x, 2295, x, 6855);
  for (int j = 0; j < kFactorCount - 1; ++j)
    d.line(870, 3255 + report::kRowTwips * j, 10710, 3255 + report::kRowTwips * j, Qt::black, 1,
           Qt::DotLine);
  // The examiner's signature line.
  d.line(5400, 8160, 6720, 8160);

  d.middleScoreLine = TwipLine{6540, 6840, 6540, 3000, Qt::black};
  d.curveOrigin = QPoint(3790, 3130);
  return d;
}

}  // namespace pf16::records
