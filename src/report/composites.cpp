/*
 * Computes eight composite figures from the sixteen standard scores as integer weighted sums, then
 * formats them as texts; three sums are divided by ten and rounded through roundHalfEven, one
 * keeps its decimal, and four stay whole.
 */
#include "report/composites.h"

#include <cstdlib>

namespace pf16::composites {

// An exact half goes to the even neighbour: 25 / 10 gives 2, 35 / 10 gives 4. The divisor must not
// be zero.
int roundHalfEven(int numerator, int divisor) {
  int q = numerator / divisor;  // truncated toward zero
  const int r = numerator % divisor;
  const int twice = 2 * std::abs(r);
  // Taken from the operands because q may be 0 and carry no sign: -7 / 10 truncates to 0 but must
  // become -1.
  const int sign = (numerator < 0) != (divisor < 0) ? -1 : 1;
  if (twice > std::abs(divisor) || (twice == std::abs(divisor) && q % 2 != 0)) q += sign;
  return q;
}

std::array<QString, kCompositeCount> compositeTexts(const StandardScores& s) {
  // Factor order: A, B, C, E, F, G, H, I, L, M, N, O, Q1, Q2, Q3, Q4.
  const int A = s[0], B = s[1], C = s[2], E = s[3], F = s[4], G = s[5], H = s[6], I = s[7],
            L = s[8], M = s[9], N = s[10], O = s[11], Q1 = s[12], Q2 = s[13], Q3 = s[14],
            Q4 = s[15];
  // With every score at 5 this is 53, shown as 5, while extraversion is 49, shown as 4.9.
  const int anxiety = 38 + 2 * L + 3 * O + 4 * Q4 - 2 * C - 2 * H - 2 * Q3;
  const int extraversion = 2 * A + 3 * E + 4 * F + 5 * H - 2 * Q2 - 11;
  const int alertness = 77 + 2 * C + 2 * E + 2 * F + 2 * N - 4 * A - 6 * I - 2 * M;
  const int independence = 4 * E + 3 * M + 4 * Q1 + 4 * Q2 - 3 * A - 2 * G;
  const int health = C + F + (11 - O) + (11 - Q4);
  const int achievement = 2 * Q3 + 2 * G + 2 * C + E + N + Q2 + Q1;
  const int creativity = 2 * (11 - A) + 2 * B + E + 2 * (11 - F) + H + 2 * I + M + (11 - N) +
                         Q1 + 2 * Q2;
  const int growth = B + G + Q3 + (11 - F);
  return {
      QString::number(roundHalfEven(anxiety, 10)),
      QString::number(extraversion / 10.0, 'g', 15),
      QString::number(roundHalfEven(alertness, 10)),
      QString::number(roundHalfEven(independence, 10)),
      QString::number(health),
      QString::number(achievement),
      QString::number(creativity),
      QString::number(growth),
  };
}

}  // namespace pf16::composites
