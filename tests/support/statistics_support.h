#pragma once
// Test records for the statistics: only the sex and the 16 standard scores
// matter there; the other fields get plain values.
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "assess_support.h"
#include "common/types.h"

namespace pf16::app {
class MainWindow;
}

namespace pf16::test {

struct ScoreRecord {
  QString sex;
  std::array<int, kFactorCount> scores{};
};

// A record whose 16 standard scores are all `score`.
ScoreRecord uniformRecord(const QString& sex, int score);

// Appends the records to 用户信息 of the database file, in one transaction,
// each value written as text as the report window writes it.
bool addRecords(const QString& dbPath, const std::vector<ScoreRecord>& records);

// Removes every record of the given sex (all records for an empty text).
bool deleteRecords(const QString& dbPath, const QString& sex = QString());

// Takes one whole test by hand from the main window's "开始测试": the
// personal data, "手工计分汇总法", the 16 raw scores, "计  算", "保  存",
// then `onReport` (if any) and "结  束". Message boxes are answered OK by
// the caller's MessageBoxes; returns when the test chain has closed.
void saveManualTest(app::MainWindow* main, const Intake& in, const QStringList& raw,
                    const std::function<void(Form* report)>& onReport = {});

}  // namespace pf16::test
