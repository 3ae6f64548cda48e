/*
 * Turns answers into points and points into the 16 raw scores. The questionnaire calls
 * itemPoints() for each stored answer and keeps the result by item number; at the end
 * sumRawScores() adds these up through the key and writes the sums to the report window.
 */
#include "assessment/scoring.h"

#include "common/form.h"
#include "report/reportwindow.h"

namespace pf16::scoring {

std::optional<int> itemPoints(int itemType, QChar answer) {
  static const int table[6][3] = {
      {2, 1, 0},  // 1: A to C
      {0, 1, 2},  // 2: C to A
      {1, 0, 0},  // 3: A only
      {0, 1, 0},  // 4: B only
      {0, 0, 1},  // 5: C only
      {0, 0, 0},  // 6: nothing
  };
  // "A" gives column 0 and "C" column 2. A small "a" gives 32 and is refused, as is a null
  // character, which gives -65. Type 2 with "C" reads table[1][2], which is 2 points.
  const int column = answer.unicode() - 'A';
  if (itemType < 1 || itemType > 6 || column < 0 || column > 2) return std::nullopt;
  return table[itemType - 1][column];
}

// Items 3 to 186 each stand in exactly one list; items 1 and 2 stand in none, so their points
// never reach a raw score.
const std::array<std::vector<int>, kFactorCount>& rawScoreKey() {
  static const std::array<std::vector<int>, kFactorCount> key = {{
      {3, 26, 27, 51, 52, 76, 101, 126, 151, 176},                        // A
      {28, 53, 54, 77, 78, 102, 103, 127, 128, 152, 153, 177, 178},       // B
      {4, 5, 29, 30, 55, 79, 80, 104, 105, 129, 130, 154, 179},           // C
      {6, 7, 31, 32, 56, 57, 81, 106, 131, 155, 156, 180, 181},           // E
      {8, 33, 58, 82, 83, 107, 108, 132, 133, 157, 158, 182, 183},        // F
      {9, 34, 59, 84, 109, 134, 159, 160, 184, 185},                      // G
      {10, 35, 36, 60, 61, 85, 86, 110, 111, 135, 136, 161, 186},         // H
      {11, 12, 37, 62, 87, 112, 137, 138, 162, 163},                      // I
      {13, 38, 63, 64, 88, 89, 113, 114, 139, 164},                       // L
      {14, 15, 39, 40, 65, 90, 91, 115, 116, 140, 141, 165, 166},         // M
      {16, 17, 41, 42, 66, 67, 92, 117, 142, 167},                        // N
      {18, 19, 43, 44, 68, 69, 93, 94, 118, 119, 143, 144, 168},          // O
      {20, 21, 45, 46, 70, 95, 120, 145, 169, 170},                       // Q1
      {22, 47, 71, 72, 96, 97, 121, 122, 146, 171},                       // Q2
      {23, 24, 48, 73, 98, 123, 147, 148, 172, 173},                      // Q3
      {25, 49, 50, 74, 75, 99, 100, 124, 125, 149, 150, 174, 175},        // Q4
  }};
  return key;
}

std::array<int, kFactorCount> rawScores(const AnswerScores& answers) {
  std::array<int, kFactorCount> sums{};
  for (int f = 0; f < kFactorCount; ++f)
    for (int item : rawScoreKey()[f]) sums[f] += answers[item];
  return sums;
}

void sumRawScores(const AnswerScores& answers) {
  const auto sums = rawScores(answers);
  ReportWindow* report = Forms::get<ReportWindow>();
  // The 16 labels must have consecutive numbers in the same factor order as the key.
  for (int f = 0; f < kFactorCount; ++f)
    report->sheet().setText(kRawScoreLabelFirst + f, QString::number(sums[f]));
}

}  // namespace pf16::scoring
