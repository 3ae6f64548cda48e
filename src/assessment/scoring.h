#pragma once
// Scoring of the questionnaire: points of an answer by item type, and the
// raw-score key that sums the items of each factor.
#include <QChar>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/types.h"

namespace pf16::scoring {

// AnswerScore: the points earned on item n at index n (0 unused).
using AnswerScores = std::array<qint16, kItemCount + 1>;

// ItemPointsTable: the points (0, 1 or 2) of answer "A", "B" or "C" for an
// item type 1 to 6; no value for any other type or answer.
std::optional<int> itemPoints(int itemType, QChar answer);

// RawScoreKey: the item numbers of each factor, in factor order.
const std::array<std::vector<int>, kFactorCount>& rawScoreKey();

// The 16 raw scores of the answers.
std::array<int, kFactorCount> rawScores(const AnswerScores& answers);

// SumRawScores: the raw scores written into the report window's raw-score
// labels, loading the window (hidden) when it is not loaded.
void sumRawScores(const AnswerScores& answers);

}  // namespace pf16::scoring
