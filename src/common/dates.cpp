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
  QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
  if (!f.contains(QStringLiteral("yyyy")))
    f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
  return f;
}

QString shortDateText(const QDate& d) { return QLocale::system().toString(d, shortDateFormat()); }

QDate parseShortDate(const QString& text) {
  QDate d = QLocale::system().toDate(text, shortDateFormat());
  if (!d.isValid()) d = QDate::fromString(text, Qt::ISODate);
  return d;
}

QString isoText(const QDate& d) { return d.toString(Qt::ISODate); }

QDate today() { return fixedToday().isValid() ? fixedToday() : QDate::currentDate(); }

void setTodayForTesting(const QDate& d) { fixedToday() = d; }

}  // namespace pf16::dates
