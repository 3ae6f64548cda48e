#pragma once
#include <QDate>
#include <QString>

namespace pf16::dates {

// The system's short date format, with the year always in four digits so that
// a shown date reads back as the same day.
QString shortDateFormat();
QString shortDateText(const QDate& d);
// Reads a text in the short date format (or ISO form); invalid when it is neither.
QDate parseShortDate(const QString& text);
// The stored form of a date: ISO "yyyy-MM-dd".
QString isoText(const QDate& d);

// Tests fix today's date here; an invalid date goes back to the system clock.
QDate today();
void setTodayForTesting(const QDate& d);

}  // namespace pf16::dates
