#pragma once
// Test records for the statistics: only the sex and the 16 standard scores
// matter there; the other fields get plain values.
#include <QString>
#include <array>
#include <vector>

#include "common/types.h"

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

}  // namespace pf16::test
