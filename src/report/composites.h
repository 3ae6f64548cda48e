#pragma once
// The eight composite scores derived from the 16 standard scores.
#include <QString>
#include <array>

#include "common/types.h"

namespace pf16::composites {

// Standard scores in factor order (0 where none was found, else 1 to 10).
using StandardScores = std::array<int, kFactorCount>;

// The captions of Label124 .. Label131: 适应与焦虑性, 感情用事与安详机警性 and
// 怯懦与果断性 rounded to the nearest whole number (a half to the even
// neighbour), 内向与外向性 with its decimal, the other four whole numbers.
std::array<QString, kCompositeCount> compositeTexts(const StandardScores& s);

// numerator / divisor rounded to the nearest whole number, a half to the even
// neighbour (65/10 gives 6, 75/10 gives 8, -5/10 gives 0, -35/10 gives -4).
int roundHalfEven(int numerator, int divisor);

}  // namespace pf16::composites
