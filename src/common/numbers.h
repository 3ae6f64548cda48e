#pragma once
#include <QString>
#include <optional>

namespace pf16 {

// A text read as a decimal number: an optional sign, digits with an optional
// fraction (".5" and "2." included), blanks around it allowed. A lone sign or
// point, letters, an exponent or an empty text are not numbers.
std::optional<double> readNumber(const QString& text);

}  // namespace pf16
