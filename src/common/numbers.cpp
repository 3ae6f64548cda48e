/*
 * Checks text against a pattern, then converts it.
 */
#include "common/numbers.h"

#include <QRegularExpression>

namespace pf16 {

std::optional<double> readNumber(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
  if (!re.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // 400 nines match but overflow a double.
  if (!ok) return std::nullopt;
  return v;
}

}  // namespace pf16
