#pragma once
// Norm groups and their norm tables: raw scores to standard scores 1 to 10.
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/types.h"

namespace pf16::norms {

// The six norm groups in the order SelectNormGroup tests them; None when no
// group applies to the test taker.
enum class NormGroup {
  None,
  SecondaryFemale,
  SecondaryMale,
  CollegeMale,
  CollegeFemale,
  AdultMale,
  AdultFemale,
};

// One test of a norm table: the raw value x matches when low <= x <= high
// (a single value has low == high).
struct NormTest {
  double low;
  double high;
  int standardScore;
};

// One row of tests per factor in factor order; within a row the tests run by
// standard score ascending.
using NormTable = std::array<std::vector<NormTest>, kFactorCount>;

const NormTable& normTable(NormGroup group);

// The standard score of a raw value by the table's rule: every test of the
// factor's row is made in order, and the last one that matches wins. No
// value when no test matches (above the row, negative, a fraction between
// cells).
std::optional<int> standardScore(const NormTable& table, int factor, double raw);

// The highest raw score the tables cover: 13 for B, 20 for the factors of 10
// items, 26 for those of 13 items.
int rawScoreMaximum(int factor);

// The group of a test taker by sex, age and education (compared exactly).
// The age is the text as typed; a text that is no number fits no group.
NormGroup selectNormGroup(bool male, bool female, const QString& ageText,
                          const QString& education);

}  // namespace pf16::norms
