/*
 * Lays out six statistics sheets from design records and fills them on load. A design function
 * collects positions and sizes in a StatisticsDesign; the StatisticsSheet constructor turns that
 * into labels, plus two buttons for a screen window. load then has computeStatistics find the
 * labels by name and replace their texts, so the label numbers here and in the queries must agree.
 * A window's print button creates the paired layout, which runs the queries again instead of
 * copying the window's figures, so paper and an open window can differ if records changed
 * meanwhile.
 */
#include "records/statisticswindows.h"

#include <QLabel>
#include <QPushButton>

#include "common/controls.h"
#include "common/print.h"
#include "records/databaseerror.h"

namespace pf16::records {

namespace {

// Positions and sizes are in twips, 1440 to the inch. The height must hold the last row: on the
// layouts that start at 3120 it begins at 3120 + 15 * 240 = 6720 and, 375 high, ends at 7095.
constexpr int kSheetHeight = 7140;
constexpr int kTitleHeight = 375;
constexpr int kButtonHeight = 375;
// Smaller than the label heights of 255 and 375, so neighbouring rows overlap by 15 to 135 twips.
constexpr int kRowPitch = 240;

const QColor kBrown(128, 64, 0);
const QColor kBlue(0, 0, 255);
const QColor kHeadBlue(0, 0, 192);
const QColor kWhite(255, 255, 255);

// Row captions, Label13 to Label16 and Label26 to Label37.
const std::array<int, kFactorCount> kRowCaptionLabels = {13, 14, 15, 16, 26, 27, 28, 29,
                                                         30, 31, 32, 33, 34, 35, 36, 37};

// A one-letter code gets a space to match the width of a two-character one: "A 标准分" beside
// "Q1标准分".
QString rowCaption(int factor) {
  const QString& code = kFactorCodes[factor];
  return code + (code.size() == 1 ? QStringLiteral(" 标准分") : QStringLiteral("标准分"));
}

// The count lines: caption, value, "人".
void totalLine(StatisticsDesign& d, int y, int captionX, int valueX, int valueW, int unitX) {
  d.counts.push_back({2, QStringLiteral("总例数："), captionX, y, 855, 255});
  // The empty caption marks this as a value label: the constructor then centres it and gives it a
  // placeholder text. A count line belongs only on a sheet whose scope has a query for it, or the
  // placeholder would stay.
  d.counts.push_back({kTotalCountLabel, QString(), valueX, y, valueW, 255});
  d.counts.push_back({4, QStringLiteral("人"), unitX, y, 255, 255});
}
void menLine(StatisticsDesign& d, int y, int captionX, int valueX, int valueW, int unitX) {
  d.counts.push_back({5, QStringLiteral("男"), captionX, y, 375, 255});
  d.counts.push_back({kMenCountLabel, QString(), valueX, y, valueW, 255});
  d.counts.push_back({7, QStringLiteral("人"), unitX, y, 375, 255});
}
void womenLine(StatisticsDesign& d, int y, int captionX, int valueX, int valueW, int unitX) {
  d.counts.push_back({8, QStringLiteral("女"), captionX, y, 375, 375});
  d.counts.push_back({kWomenCountLabel, QString(), valueX, y, valueW, 255});
  d.counts.push_back({10, QStringLiteral("人"), unitX, y, 375, 255});
}

// Row label sizes of the all-records sheets.
void allRecordsSizes(StatisticsDesign& d) {
  // One line per factor, holding the caption, mean and deviation sizes in that order; the loop
  // below splits them into the three arrays of the design.
  const QSize s[kFactorCount][3] = {
      {{855, 375}, {855, 375}, {1215, 375}},   // A
      {{975, 255}, {855, 255}, {1095, 255}},   // B
      {{855, 255}, {855, 255}, {975, 255}},    // C
      {{855, 255}, {855, 255}, {1215, 255}},   // E
      {{855, 255}, {735, 255}, {735, 255}},    // F
      {{855, 255}, {855, 255}, {855, 255}},    // G
      {{1215, 255}, {855, 255}, {855, 255}},   // H
      {{1095, 255}, {735, 255}, {735, 255}},   // I
      {{975, 255}, {975, 255}, {735, 255}},    // L
      {{1095, 255}, {855, 255}, {735, 255}},   // M
      {{1095, 375}, {735, 255}, {735, 255}},   // N
      {{1095, 375}, {735, 255}, {615, 255}},   // O
      {{1095, 255}, {735, 255}, {735, 255}},   // Q1
      {{855, 255}, {735, 255}, {615, 255}},    // Q2
      {{855, 375}, {735, 255}, {735, 255}},    // Q3
      {{1095, 375}, {735, 255}, {615, 255}},   // Q4
  };
  for (int i = 0; i < kFactorCount; ++i) {
    d.captionSize[i] = s[i][0];
    d.meanSize[i] = s[i][1];
    d.deviationSize[i] = s[i][2];
  }
}

// Gives the rows one common set of sizes. Like allRecordsSizes it overwrites the three arrays
// whole, so changes to single rows must follow the call.
void uniformSizes(StatisticsDesign& d) {
  d.captionSize.fill(QSize(855, 375));
  d.meanSize.fill(QSize(735, 255));
  d.deviationSize.fill(QSize(735, 255));
}

// The mean and deviation heads share their x with the cells below them; the factor head has its
// own, as on the screen sheets where it stands at 600 over captions at 480.
void table(StatisticsDesign& d, int headY, int factorHeadX, QSize factorHead, int captionX,
           int meanX, int deviationX, int firstRowY) {
  d.headY = headY;
  d.factorHeadX = factorHeadX;
  d.factorHeadSize = factorHead;
  d.captionX = captionX;
  d.meanX = meanX;
  d.deviationX = deviationX;
  d.firstRowY = firstRowY;
}

// Starts a design with its texts, kind, width and title place. Everything else keeps its default
// until the other helpers set it; without table, for instance, the rows would start at y 0.
StatisticsDesign sheet(QLatin1String name, const char* caption, const char* title, bool screen,
                       int width, int titleX, int titleY, int titleW) {
  StatisticsDesign d;
  d.designName = name;
  d.caption = QString::fromUtf8(caption);
  d.title = QString::fromUtf8(title);
  d.screen = screen;
  d.width = width;
  d.titleX = titleX, d.titleY = titleY, d.titleW = titleW;
  return d;
}

// Used for screen designs alone, as the constructor reads these fields only when screen is set.
void buttons(StatisticsDesign& d, int printX, int printW, int exitX, int exitW) {
  d.printX = printX, d.printW = printW, d.exitX = exitX, d.exitW = exitW;
}

}  // namespace

// The total's value label ends at 2400 + 525 = 2925, which leaves 75 twips before its unit at
// 3000; a wider value needs the unit moved too.
StatisticsDesign designStatisticsWindowAll() {
  StatisticsDesign d = sheet(StatisticsWindowAll::kDesignName, "16PF性格特质测试样本统计分析",
                             "16PF测试统计分析", true, 4380, 960, 480, 2895);
  // The total is widened from 375 to show five digits in the substituted font.
  totalLine(d, 960, 1440, 2400, 525, 3000);
  menLine(d, 1320, 720, 1080, 735, 1920);
  womenLine(d, 1320, 2280, 2640, 735, 3360);
  table(d, 1680, 600, {735, 255}, 480, 1920, 3240, 2040);
  allRecordsSizes(d);
  buttons(d, 1080, 735, 2760, 615);
  return d;
}

StatisticsDesign designStatisticsWindowMen() {
  StatisticsDesign d = sheet(StatisticsWindowMen::kDesignName, "16PF性格特质测试男性统计分析",
                             "16PF测试男性统计分析", true, 4350, 600, 480, 3495);
  menLine(d, 1200, 1440, 1800, 975, 2760);
  table(d, 1680, 600, {735, 255}, 480, 1920, 3240, 2040);
  allRecordsSizes(d);
  // Rows A, B and E get narrower deviation labels than the all-records sizes just copied, 855
  // instead of 1215 for A.
  d.deviationSize[0] = {855, 375};
  d.deviationSize[1] = {735, 255};
  d.deviationSize[3] = {855, 255};
  buttons(d, 1080, 735, 2640, 735);
  return d;
}

StatisticsDesign designStatisticsWindowWomen() {
  StatisticsDesign d = sheet(StatisticsWindowWomen::kDesignName, "16PF性格特质测试女性统计分析",
                             "测试结果统计分析", true, 4305, 960, 480, 2535);
  womenLine(d, 1200, 1440, 1800, 735, 2640);
  table(d, 1680, 480, {855, 375}, 480, 1920, 3240, 2040);
  uniformSizes(d);
  // Index 15 is Q4, the last row, whose caption is 255 high here instead of 375.
  d.captionSize[15] = {855, 255};
  buttons(d, 1080, 735, 2520, 735);
  return d;
}

StatisticsDesign designStatisticsPrintLayoutAll() {
  StatisticsDesign d = sheet(StatisticsPrintLayoutAll::kDesignName, "16PF性格特质测试统计分析",
                             "16PF测试统计分析", false, 8520, 4320, 1560, 2775);
  totalLine(d, 2040, 4800, 5520, 855, 6360);
  menLine(d, 2400, 4320, 4680, 735, 5520);
  womenLine(d, 2400, 5880, 6240, 735, 6960);
  table(d, 2760, 3840, {735, 255}, 3840, 5520, 6840, 3120);
  allRecordsSizes(d);
  return d;
}

StatisticsDesign designStatisticsPrintLayoutMen() {
  StatisticsDesign d = sheet(StatisticsPrintLayoutMen::kDesignName, "16PF性格特质测试男性统计分析",
                             "16PF测试男性统计分析", false, 8250, 3960, 1680, 3375);
  menLine(d, 2280, 4800, 5160, 735, 6000);
  table(d, 2760, 3720, {855, 375}, 3720, 5160, 6480, 3120);
  // Keeps the column heads in the form's own font; without it they would get 宋体 10.5 like the
  // count lines.
  d.headsInSheetFont = true;
  uniformSizes(d);
  return d;
}

StatisticsDesign designStatisticsPrintLayoutWomen() {
  StatisticsDesign d =
      sheet(StatisticsPrintLayoutWomen::kDesignName, "16PF性格特质测试女性统计分析",
            "16PF测试女性统计分析", false, 9900, 4320, 1320, 3255);
  womenLine(d, 2040, 5280, 5640, 735, 6480);
  table(d, 2520, 4320, {855, 375}, 4320, 5760, 7080, 2880);
  uniformSizes(d);
  d.meanSize[0] = {735, 375};
  return d;
}

// Creates the labels but computes nothing: the figures come with load, which needs these labels in
// place.
StatisticsSheet::StatisticsSheet(const StatisticsDesign& d, StatisticsScope scope)
    : Form(d.designName), scope_(scope) {
  setCaption(d.caption);
  setFrame(Border::FixedSingle, false, false);
  setClientSizeTwips(d.width, kSheetHeight);
  if (d.screen)
    setCentredOnScreen(true);
  else
    setBackColor(kWhite);

  // On paper every label is white with black text.
  auto paper = [&](QLabel* l) {
    // A screen label passes through unchanged, so callers can wrap any label without testing the
    // kind of sheet first.
    if (d.screen) return l;
    ui::setBackColor(l, kWhite);
    ui::setForeColor(l, Qt::black);
    return l;
  };

  QLabel* title = paper(ui::label(this, QStringLiteral("Label1"), d.title, d.titleX, d.titleY,
                                  d.titleW, kTitleHeight));
  ui::setFont(title, QStringLiteral("楷体_GB2312"), 14.25, true);
  title->setWordWrap(false);

  for (const CountText& c : d.counts) {
    // Decides both the placeholder text, which is the label's own name, and the centring further
    // down.
    const bool value = c.caption.isEmpty();
    QLabel* l = paper(ui::label(this, labelName(c.number), value ? labelName(c.number) : c.caption,
                                c.x, c.y, c.w, c.h));
    l->setWordWrap(false);
    ui::setFont(l, QStringLiteral("宋体"), 10.5);
    if (value) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }

  auto head = [&](int number, const QString& caption, int x, QSize size) {
    QLabel* l = paper(ui::label(this, labelName(number), caption, x, d.headY, size.width(),
                                size.height()));
    l->setWordWrap(false);
    if (!d.headsInSheetFont) ui::setFont(l, QStringLiteral("宋体"), 10.5);
    // Limited to the screen because it would otherwise replace the black that paper has just set.
    if (d.screen) ui::setForeColor(l, kHeadBlue);
  };
  head(25, QStringLiteral("因   子"), d.factorHeadX, d.factorHeadSize);
  head(11, QStringLiteral("平均数"), d.meanX, QSize(735, 255));
  head(12, QStringLiteral("标准差"), d.deviationX, QSize(735, 255));

  // Rows in factor order, each drawn over the one above it.
  for (int i = 0; i < kFactorCount; ++i) {
    // Rows are evenly spaced from firstRowY: on the screen sheets C, at index 2, stands at 2040 +
    // 2 * 240 = 2520. Even indexes are brown and odd ones blue, so A is brown and B blue.
    const int y = d.firstRowY + kRowPitch * i;
    const QColor colour = i % 2 == 0 ? kBrown : kBlue;
    const struct {
      int number;
      QString caption;
      int x;
      QSize size;
    } cells[] = {
        {kRowCaptionLabels[i], rowCaption(i), d.captionX, d.captionSize[i]},
        {meanLabels()[i], labelName(meanLabels()[i]), d.meanX, d.meanSize[i]},
        {deviationLabels()[i], labelName(deviationLabels()[i]), d.deviationX,
         d.deviationSize[i]},
    };
    // Mean and deviation cells start with their label names as text. When a query fails, those not
    // yet reached still show them, one reason such a sheet must not be displayed.
    for (const auto& cell : cells) {
      QLabel* l = paper(ui::label(this, labelName(cell.number), cell.caption, cell.x, y,
                                  cell.size.width(), cell.size.height()));
      l->setWordWrap(false);
      if (d.screen) ui::setForeColor(l, colour);
    }
  }

  // The last screen row ends at or before 2040 + 3600 + 375 = 6015, just above the buttons at
  // 6120.
  if (d.screen) {
    QPushButton* print = ui::button(this, QStringLiteral("Command1"), QStringLiteral("打印"),
                                    d.printX, 6120, d.printW, kButtonHeight);
    QPushButton* exit = ui::button(this, QStringLiteral("Command2"), QStringLiteral("退出"),
                                   d.exitX, 6120, d.exitW, kButtonHeight);
    // printPaired is read at the click, not now: the derived constructor assigns it only after
    // this one has finished. The test matters because calling an empty std::function throws.
    connect(print, &QPushButton::clicked, this, [this] {
      if (printPaired) printPaired();
    });
    connect(exit, &QPushButton::clicked, this, [this] { Forms::unload(this); });
  }
}

// Stores the outcome for computed(), which showStatisticsWindow and printStatistics check before
// they show or print. The message appears here, so those callers need none of their own.
void StatisticsSheet::load() {
  QString error;
  computed_ = computeStatistics(this, scope_, &error);
  if (!computed_) showDatabaseError(statisticsFailureMessage(error));
}

bool printStatisticsSheet(StatisticsSheet* layout) { return print::printForm(layout); }

// The window and its layout are given the same scope, so the printout covers the same selection of
// records as the screen; the men's and women's windows follow the same pattern.
StatisticsWindowAll::StatisticsWindowAll()
    : StatisticsSheet(designStatisticsWindowAll(), StatisticsScope::All) {
  printPaired = [] { return printStatistics<StatisticsPrintLayoutAll>(); };
}
StatisticsWindowMen::StatisticsWindowMen()
    : StatisticsSheet(designStatisticsWindowMen(), StatisticsScope::Men) {
  printPaired = [] { return printStatistics<StatisticsPrintLayoutMen>(); };
}
StatisticsWindowWomen::StatisticsWindowWomen()
    : StatisticsSheet(designStatisticsWindowWomen(), StatisticsScope::Women) {
  printPaired = [] { return printStatistics<StatisticsPrintLayoutWomen>(); };
}
// The layouts leave printPaired empty, which does no harm since they have no print button to call
// it.
StatisticsPrintLayoutAll::StatisticsPrintLayoutAll()
    : StatisticsSheet(designStatisticsPrintLayoutAll(), StatisticsScope::All) {}
StatisticsPrintLayoutMen::StatisticsPrintLayoutMen()
    : StatisticsSheet(designStatisticsPrintLayoutMen(), StatisticsScope::Men) {}
StatisticsPrintLayoutWomen::StatisticsPrintLayoutWomen()
    : StatisticsSheet(designStatisticsPrintLayoutWomen(), StatisticsScope::Women) {}

}  // namespace pf16::records
