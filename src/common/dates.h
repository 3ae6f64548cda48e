#pragma once
#include <QDate>
#include <QString>

namespace pf16::dates {

// The short date format of the program's locale (zh_CN: 2026/12/21), with
// the year always in four digits so that a shown date reads back as the same
// day.
QString shortDateFormat();
QString shortDateText(const QDate& d);
// Reads a text in the short date format (or ISO form); invalid when it is neither.
QDate parseShortDate(const QString& text);
// The stored form of a date: ISO "yyyy-MM-dd".
QString isoText(const QDate& d);

// A typed year as the Windows date conversion reads it: one or two digits
// 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999; longer years stand.
int typedYear(const QString& digits);

// Tests fix today's date here; an invalid date goes back to the system clock.
QDate today();
void setTodayForTesting(const QDate& d);

}  // namespace pf16::dates
