#pragma once
// The statistics windows of all records, the men and the women, and their
// print layouts. Each computes its figures when it is loaded.
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "common/form.h"
#include "records/statistics.h"

namespace pf16::records {

// One label of a count line: a fixed caption, or a value label (empty
// caption) whose figure is centred.
struct CountText {
  int number;
  QString caption;
  int x, y, w, h;
};

// What one statistics sheet looks like, in twips.
struct StatisticsDesign {
  QString designName;
  QString caption;
  QString title;
  bool screen = true;          // a window with buttons, else a white print layout
  int width = 0;               // client width; every sheet is 7140 high
  int titleX = 0, titleY = 0, titleW = 0;
  std::vector<CountText> counts;
  int headY = 0, factorHeadX = 0;
  QSize factorHeadSize;
  bool headsInSheetFont = false;  // heads in the window's font, not 宋体 10.5
  int captionX = 0, meanX = 0, deviationX = 0, firstRowY = 0;
  std::array<QSize, kFactorCount> captionSize, meanSize, deviationSize;
  int printX = 0, printW = 0, exitX = 0, exitW = 0;  // buttons of a window
};

// The designs of the six sheets.
StatisticsDesign designStatisticsWindowAll();
StatisticsDesign designStatisticsPrintLayoutAll();
StatisticsDesign designStatisticsWindowMen();
StatisticsDesign designStatisticsWindowWomen();
StatisticsDesign designStatisticsPrintLayoutMen();
StatisticsDesign designStatisticsPrintLayoutWomen();

// A statistics window or print layout. Its load runs ComputeStatistics for
// its scope; when that fails it says why and the sheet is not to be shown or
// printed.
class StatisticsSheet : public Form {
  Q_OBJECT
 public:
  StatisticsSheet(const StatisticsDesign& design, StatisticsScope scope);
  void load() override;
  bool computed() const { return computed_; }
  StatisticsScope scope() const { return scope_; }

 protected:
  // "打印" of a window: PrintStatistics with its paired layout.
  std::function<bool()> printPaired;

 private:
  StatisticsScope scope_;
  bool computed_ = false;
};

// The screen windows.
class StatisticsWindowAll : public StatisticsSheet {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl14"};
  StatisticsWindowAll();
};
class StatisticsWindowMen : public StatisticsSheet {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl17"};
  StatisticsWindowMen();
};
class StatisticsWindowWomen : public StatisticsSheet {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl18"};
  StatisticsWindowWomen();
};

// The print layouts, never shown.
class StatisticsPrintLayoutAll : public StatisticsSheet {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl16"};
  StatisticsPrintLayoutAll();
};
class StatisticsPrintLayoutMen : public StatisticsSheet {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl19"};
  StatisticsPrintLayoutMen();
};
class StatisticsPrintLayoutWomen : public StatisticsSheet {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl20"};
  StatisticsPrintLayoutWomen();
};

// Prints a computed layout on the default printer.
bool printStatisticsSheet(StatisticsSheet* layout);

// PrintStatistics: the layout is created for this print (its load computes
// the figures from the database as it is now), printed on the default
// printer and released. false when it could not be computed or printed; the
// reason has been shown.
template <class Layout>
bool printStatistics() {
  Forms::unload<Layout>();
  Layout* layout = Forms::get<Layout>();
  const bool printed = layout->computed() && printStatisticsSheet(layout);
  Forms::unload<Layout>();
  return printed;
}
// Shows a statistics window modeless: loaded now (its figures computed) or
// brought to the front as it is. A window whose figures could not be
// computed is released again and not shown.
template <class Window>
void showStatisticsWindow() {
  const bool wasLoaded = Forms::isLoaded<Window>();
  Window* w = Forms::get<Window>();
  if (!wasLoaded && !w->computed()) {
    Forms::unload(w);
    return;
  }
  Forms::showModeless(w);
}

}  // namespace pf16::records
