/*
 * Converts dates between the locale's short form, ISO text and QDate, and supplies a current date
 * that can be fixed.
 */
#include "common/dates.h"

#include <QLocale>
#include <QRegularExpression>

namespace pf16::dates {

namespace {
QDate& fixedToday() {
  static QDate d;
  return d;
}
}  // namespace

QString shortDateFormat() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  // A format such as "yy/M/d" becomes "yyyy/M/d"; one with four already is kept.
  if (!f.contains(QStringLiteral("yyyy")))
    f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
  return f;
}

QString shortDateText(const QDate& d) { return QLocale().toString(d, shortDateFormat()); }

QDate parseShortDate(const QString& text) {
  QDate d = QLocale().toDate(text, shortDateFormat());
  if (!d.isValid()) d = QDate::fromString(text, Qt::ISODate);
  return d;
}

QString isoText(const QDate& d) { return d.toString(Qt::ISODate); }

int typedYear(const QString& digits) {
  const int y = digits.toInt();
  // The count of digits decides, not the value: "05" gives 2005, "005" gives 5.
  if (digits.size() > 2) return y;
  return y < 30 ? 2000 + y : 1900 + y;
}

QDate today() { return fixedToday().isValid() ? fixedToday() : QDate::currentDate(); }

void setTodayForTesting(const QDate& d) { fixedToday() = d; }

}  // namespace pf16::dates
