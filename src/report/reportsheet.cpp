/*
 * Holds the texts and geometry of the report sheet and turns a description into live labels on a
 * form. A SheetDescription is filled first with plain records in twips; ReportSheet::build then
 * makes one label for each text record, sets its font, colours and position, and files it under
 * the number in its name. From then on callers read and write captions by number, while the
 * drawing methods use the form and the description that build kept. build must therefore run
 * before any drawing, because form_ is used there without a test.
 */
#include "report/reportsheet.h"

#include <algorithm>
#include <cmath>

#include "common/controls.h"
#include "common/numbers.h"
#include "common/units.h"

namespace pf16::report {

// The array is made once, on the first call, and the reference stays good for the rest of the run.
const std::array<QString, kFactorCount>& factorLetters() {
  static const std::array<QString, kFactorCount> t = kFactorCodes;
  return t;
}

// highScoreTraits holds the opposite pole at the same index: entry 4 is 严肃谨慎 here and 轻松兴奋 there.
// Both lists must keep factor order, since factorRows pairs them by index.
const std::array<QString, kFactorCount>& lowScoreTraits() {
  static const std::array<QString, kFactorCount> t = {
      "缄 默 孤 独",     "迟钝.学识浅薄",     "情 绪 激 动",     "谦 虚 顺 从",
      "严 肃 谨 慎",     "权 宜 敷 衍",       "畏 缩 退 却",     "理智,着重实际",
      "信 赖 随 和",     "现实,合乎成规",     "坦白直率,天真",   "安祥沉着,有自信心",
      "保守,服从传统",   "信赖,随群附众",     "矛盾冲突,不明大体", "心 平 气 和"};
  return t;
}

const std::array<QString, kFactorCount>& highScoreTraits() {
  static const std::array<QString, kFactorCount> t = {
      "乐 群 外 向",     "聪慧,富有才识",     "情 绪 稳 定",     "好 强 固 执",
      "轻 松 兴 奋",     "有 恒 负 责",       "冒 险 敢 为",     "敏感,感情用事",
      "怀 疑 刚 愎",     "幻想,狂放不羁",     "精明能干,世故",   "忧虑抑郁,烦恼多端",
      "自由,激进",       "自主,当机立断",     "知己知彼,自律谨严", "紧 张 困 扰"};
  return t;
}

const QString kFootnote = QStringLiteral(
    "    注释：粗始分为使用套板计算后得出的粗分，标准分是根据年龄文化因素换算后的得分，"
    "标准分以5为中值，标准分值越高，表明其某项因子人格因素越趋向高分特征，标准分值越低，"
    "表明其某项因子人格因素越趋向低分特征。");

// One label carries all the digits, so only the blanks between them place them over the curve's
// columns; another font or size shifts them.
const QString kScaleDigits =
    QStringLiteral("0    1     2     3     4     5     6     7     8     9     10");

SheetText& SheetDescription::text(const QString& name, const QString& caption, int x, int y,
                                  int w, int h) {
  SheetText t;
  t.name = name;
  t.caption = caption;
  t.x = x;
  t.y = y;
  t.w = w;
  t.h = h;
  return add(t);
}

// The x stored here is provisional. The width of a label sized to its text is not known until the
// widget exists, so only the two limits are noted and build works out the final position.
SheetText& SheetDescription::centred(const QString& name, const QString& caption, int y, int left,
                                     int right) {
  SheetText& t = text(name, caption, left, y);
  t.centreLeft = left;
  t.centreRight = right;
  return t;
}

void SheetDescription::captions(std::initializer_list<CaptionPlace> places) {
  for (const CaptionPlace& p : places)
    text(QString::fromUtf8(p.name), QString::fromUtf8(p.caption), p.x, p.y);
}

void SheetDescription::personalDataLabels(
    const std::array<ValuePlace, kPersonalDataCount>& places, const QColor& fore) {
  for (int i = 0; i < kPersonalDataCount; ++i) {
    const int number = kPersonalDataLabelFirst + i;
    // The label's own name is its first caption, a filler that stands until setText replaces it.
    text(labelName(number), labelName(number), places[i].x, places[i].y, places[i].w, 210).fore =
        fore;
  }
}

void SheetDescription::factorRows(const FactorRows& r,
                                  const std::array<QString, kFactorCount>& highTraits) {
  // k counts from 0 here, so the third row of the report window starts at 2070 + 240 · 2 = 2550.
  // Each of the references raw, low and high is finished with before the next label is added,
  // which may move the vector's storage.
  for (int k = 0; k < kFactorCount; ++k) {
    const int top = r.firstTop + kRowTwips * k;
    text(labelName(kFactorLetterFirst + k), factorLetters()[k], r.letterX, top, 240, 195);
    SheetText& raw = text(labelName(kRawScoreLabelFirst + k),
                          QString::number(kRawScoreLabelFirst + k), r.rawX, top, 255, 195);
    raw.fore = r.rawColor;
    raw.align = r.rawAlign;
    // The starting caption "0" is a valid score for standardScores, and it remains where no norm
    // test matches.
    text(labelName(kStandardScoreLabelFirst + k), QStringLiteral("0"), r.standardX, top,
         r.standardW, 195)
        .fore = r.standardColor;
    SheetText& low =
        centred(labelName(kLowTraitFirst + k), lowScoreTraits()[k], top, r.lowLeft, r.lowRight);
    low.fore = r.traitColor;
    low.minLeft = r.lowMinLeft;
    low.maxLeft = r.lowMaxLeft;
    SheetText& high =
        centred(labelName(kHighTraitFirst + k), highTraits[k], top, r.highLeft, r.highRight);
    high.fore = r.traitColor;
    high.minLeft = r.highMinLeft;
    high.maxLeft = r.highMaxLeft;
  }
}

void SheetDescription::compositeBlock(const std::array<CompositePlace, kCompositeCount>& places,
                                      const QColor& back) {
  for (int i = 0; i < kCompositeCount; ++i) {
    const CompositePlace& p = places[i];
    const int number = kCompositeScoreLabelFirst + i;
    // The value label always ends where its unit begins. With unitX unset, a value at 1920 is 420
    // wide and its "分" stands at 2340.
    const int unitX = p.unitX >= 0 ? p.unitX : p.valueX + 420;
    const QString captionName =
        p.captionName ? QString::fromUtf8(p.captionName) : labelName(113 + i);
    // Numbers 124 to 132 belong to the values and the footnote, so the unit names jump over them:
    // i = 2 gives Label123, i = 3 gives Label133 and i = 7 gives Label137.
    const QString unitName =
        p.unitName ? QString::fromUtf8(p.unitName) : labelName(i < 3 ? 121 + i : 130 + i);
    text(captionName, kCompositeNames[i] + QStringLiteral("："), p.captionX, p.y).back = back;
    text(labelName(number), QString::number(number), p.valueX, p.y, unitX - p.valueX, 210).back =
        back;
    text(unitName, QStringLiteral("分"), unitX, p.y).back = back;
  }
}

SheetDescription reportWindowSheet() {
  SheetDescription d;
  const QColor red(255, 0, 0), blue(0, 0, 255), darkRed(192, 0, 0);
  auto text = [&](const QString& name, const QString& caption, int x, int y) -> SheetText& {
    return d.text(name, caption, x, y);
  };
  auto centred = [&](const QString& name, const QString& caption, int y, int left,
                     int right) -> SheetText& { return d.centred(name, caption, y, left, right); };

  SheetText& title = text("Label1", "16PF性格特质测试报告书", 2880, 240);
  title.font = QStringLiteral("楷体_GB2312");
  title.points = 21.75;
  title.bold = true;
  title.fore = QColor(0, 0, 128);

  // Header: captions and the personal data (Label86 .. Label96).
  const int row1 = 840, row2 = 1080;
  d.captions({
      {"Label2", "姓    名：", 1320, row1}, {"Label3", "性别：", 3120, row1},
      {"Label4", "年    龄：", 4320, row1}, {"Label5", "文化程度：", 6360, row1},
      {"Label6", "职    业：", 8160, row1}, {"Label7", "测试日期：", 1320, row2},
      {"Label8", "年", 2760, row2},         {"Label9", "月", 3480, row2},
      {"Label10", "", 4080, row2},          {"Label11", "兄弟姐妹：    人", 4320, row2},
      {"Label12", "父亲职业：", 6360, row2}, {"Label13", "母亲职业：", 8160, row2},
  });
  d.personalDataLabels({{{2280, row1, 840},
                         {3720, row1, 600},
                         {5280, row1, 1080},
                         {7320, row1, 840},
                         {9120, row1, 1500},
                         {2280, row2, 480},
                         {3120, row2, 360},
                         {3840, row2, 360},
                         {5280, row2, 240},
                         {7320, row2, 840},
                         {9120, row2, 1500}}},
                       darkRed);

  // Table heads.
  SheetText& factorHead = text("Label15", "因 素", 465, 1380);
  // A 9 point character is about 180 twips wide, so a width of 210 with wrapping sets the head one
  // character to a line.
  factorHead.w = 210;
  factorHead.h = 600;
  factorHead.wrap = true;
  SheetText& rawHead = text("Label16", "粗始分", 810, 1380);
  rawHead.w = 210;
  rawHead.h = 630;
  rawHead.wrap = true;
  SheetText& standardHead = text("Label17", "标准分", 1170, 1380);
  standardHead.w = 210;
  standardHead.h = 630;
  standardHead.wrap = true;
  centred("Label18", "低 分 者 特 征", 1560, 1440, 3120);
  centred("Label19", "标            准            分", 1440, 3120, 8760);
  text("Label20", kScaleDigits, 3240, 1800);
  centred("Label21", "高 分 者 特 征", 1560, 8760, 10440);

  // The 16 rows: letter, raw score, standard score, descriptors.
  d.factorRows({2070, 465, 810, 1155, 1440, 3120, 8760, 10440, red, blue}, highScoreTraits());

  // Composite block: caption, value (Label124 .. Label131), "分".
  d.compositeBlock({{{480, 1920, 6000},
                     {480, 1920, 6240},
                     {2640, 4680, 6000},
                     {2640, 4680, 6240},
                     {5520, 7200, 6000},
                     {7920, 9600, 6000},
                     {5520, 7200, 6240},
                     {7920, 9600, 6240}}});

  SheetText& note = text("Label132", kFootnote, 600, 6480);
  note.w = 9735;
  note.h = 450;
  note.wrap = true;

  // Lines of the factor table.
  d.line(360, 1320, 10440, 1320);
  d.line(360, 5880, 10440, 5880);
  d.line(360, 1320, 360, 5880);
  d.line(10440, 1320, 10440, 5880);
  d.line(3120, 1680, 8760, 1680);
  d.line(360, 2040, 10440, 2040);
  for (int x : {720, 1080, 1440, 3120, 8760}) d.line(x, 1320, x, 5880);
  // Fifteen rules separate the 16 rows. They are listed rather than computed, so a change of
  // kRowTwips does not move them.
  for (int y : {2280, 2520, 2760, 3000, 3270, 3480, 3720, 3960, 4200, 4440, 4680, 4920, 5160,
                5400, 5640})
    d.line(360, y, 10440, y, Qt::black, 1, Qt::DotLine);

  d.middleScoreLine = TwipLine{5910, 5880, 5910, 2040, QColor(100, 0, 125)};
  // Score 0 lies at 3180 and score 10 at 3180 + 10 · 550 = 8680, both inside the column from 3120
  // to 8760. The rows run from 2170 to 2170 + 15 · 240 = 5770, above the bottom line at 5880.
  d.curveOrigin = QPoint(3180, 2170);
  return d;
}

// ---- ReportSheet ----

void ReportSheet::build(Form* form, const SheetDescription& d) {
  // The form is only pointed to and must outlive any drawing through this sheet, whereas the
  // description is copied.
  form_ = form;
  desc_ = d;
  byNumber_.clear();
  for (const SheetText& t : d.texts) {
    QLabel* l = ui::label(form, t.name, t.caption, t.x, t.y, t.w, t.h);
    l->setWordWrap(t.wrap);
    l->setAlignment(t.align);
    // An empty font name or a size of 0 falls back to the sheet's own. The font is set before the
    // centring below, which reads the label's width.
    ui::setFont(l, t.font.isEmpty() ? d.font : t.font, t.points > 0 ? t.points : d.points,
                t.bold);
    if (t.fore.isValid()) ui::setForeColor(l, t.fore);
    if (t.back.isValid()) ui::setBackColor(l, t.back);
    if (t.centreLeft >= 0 && t.centreRight >= 0) {
      // The midpoint is found in twips and converted once, then half the label's pixel width is
      // taken off. Limits of 1440 and 3120 put the centre at 2280 twips.
      int left = px((t.centreLeft + t.centreRight) / 2) - l->width() / 2;
      // The upper limit is applied last, so it wins if the two conflict.
      if (t.minLeft >= 0) left = std::max(left, px(t.minLeft));
      if (t.maxLeft >= 0) left = std::min(left, px(t.maxLeft));
      l->move(left, l->y());
    }
    if (!t.visible) l->setVisible(false);
    if (t.name.startsWith(QStringLiteral("Label"))) {
      bool ok = false;
      // Everything after "Label" has to parse as a number: "Label124" is filed under 124, while
      // "Label116(0)" fails and can be reached by name only.
      const int n = t.name.mid(5).toInt(&ok);
      if (ok && n >= 0) {
        // Labels do not arrive in numeric order, so the table grows as needed and unused numbers
        // hold null. A later label with the same number replaces the earlier one.
        if (n >= int(byNumber_.size())) byNumber_.resize(n + 1, nullptr);
        byNumber_[n] = l;
      }
    }
  }
  for (const TwipLine& line : d.lines) form->addDesignLine(line);
}

// Null covers both a number outside the table and a gap within it. rawScore, standardScore and the
// similar accessors pass it on, so callers that use their result directly rely on the sheet having
// that label.
QLabel* ReportSheet::label(int number) const {
  return number >= 0 && number < int(byNumber_.size()) ? byNumber_[number] : nullptr;
}

QString ReportSheet::text(int number) const {
  const QLabel* l = label(number);
  return l ? l->text() : QString();
}

// A number the sheet lacks is ignored without notice. The size is adjusted after the caption
// because it depends on the new text.
void ReportSheet::setText(int number, const QString& caption) {
  if (QLabel* l = label(number)) {
    l->setText(caption);
    ui::autoSize(l);
  }
}

void ReportSheet::drawMiddleScoreLine() {
  const TwipLine& m = desc_.middleScoreLine;
  form_->drawLine(m.x1, m.y1, m.x2, m.y2, m.color);
}

// Rows count from 1 but scores from 0. On the report window, row 3 with score 7 gives x = 3180 +
// 550 · 7 = 7030 and y = 2170 + 240 · 2 = 2650. Neither argument is range-checked.
QPoint ReportSheet::curvePoint(int row, int score) const {
  return {desc_.curveOrigin.x() + kScoreStepTwips * score,
          desc_.curveOrigin.y() + kRowTwips * (row - 1)};
}

std::optional<std::array<int, kFactorCount>> ReportSheet::standardScores(int* badFactor) const {
  std::array<int, kFactorCount> s{};
  for (int k = 0; k < kFactorCount; ++k) {
    const auto v = readNumber(text(kStandardScoreLabelFirst + k));
    // A value with a fraction differs from its floor, so 7.5 is refused, and the range test keeps
    // the later cast to int exact. The first bad factor ends the scan; badFactor is left alone on
    // success.
    if (!v || *v != std::floor(*v) || *v < 0 || *v > 10) {
      if (badFactor) *badFactor = k;
      return std::nullopt;
    }
    s[k] = int(*v);
  }
  return s;
}

void ReportSheet::drawProfileCurve(const std::array<int, kFactorCount>& scores,
                                   const QColor& color) {
  // Each pass joins row k − 1 to row k, whose scores sit at indexes k − 2 and k − 1. The first
  // segment uses scores[0] and scores[1], the last scores[14] and scores[15].
  for (int k = 2; k <= kFactorCount; ++k) {
    const QPoint a = curvePoint(k - 1, scores[k - 2]);
    const QPoint b = curvePoint(k, scores[k - 1]);
    form_->drawLine(a.x(), a.y(), b.x(), b.y(), color);
  }
}

}  // namespace pf16::report
