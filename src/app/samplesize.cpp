/*
 * Decides whether a statistics window may open by counting the records of its scope first.
 * checkOf() gathers what differs between scopes, namely the query, the message and the function
 * that opens the window, so checkSampleSize() needs one path for all.
 */
#include "app/samplesize.h"

#include "common/database.h"
#include "common/msgbox.h"
#include "records/databaseerror.h"
#include "records/statisticswindows.h"

namespace pf16::app {

namespace {

struct Check {
  QString countQuery;
  QString tooFew;
  void (*show)();
};

Check checkOf(records::StatisticsScope scope) {
  using records::StatisticsScope;
  switch (scope) {
    case StatisticsScope::Men:
      return {QStringLiteral("SELECT count(*) AS [mnan1] FROM 用户信息 where 性别='男';"),
              QStringLiteral("数据库中的男性记录必须多于2人才能进行统计分析"),
              &records::showStatisticsWindow<records::StatisticsWindowMen>};
    case StatisticsScope::Women:
      return {QStringLiteral("SELECT count(*) AS [mnu1] FROM 用户信息 where 性别='女';"),
              QStringLiteral("数据库中的女性记录必须多于2人才能进行统计分析"),
              &records::showStatisticsWindow<records::StatisticsWindowWomen>};
    // Leaves the switch for the return below, which also catches a value without a case.
    case StatisticsScope::All:
      break;
  }
  return {QStringLiteral("SELECT count(*) AS [mz1] FROM 用户信息;"),
          QStringLiteral("数据库中的男女记录必须均多于2人才能进行统计分析!"),
          &records::showStatisticsWindow<records::StatisticsWindowAll>};
}

}  // namespace

void checkSampleSize(records::StatisticsScope scope) {
  const Check check = checkOf(scope);
  qint64 count = 0;
  {
    // Confined to a block, so the connection is closed before the statistics window opens.
    db::Connection c;
    const std::optional<QVariant> v = c.scalar(check.countQuery);
    // No value means the query failed, which is reported differently from a count of zero.
    if (!v) {
      records::showDatabaseError(records::statisticsFailureMessage(c.error()));
      return;
    }
    count = v->toLongLong();
  }
  if (count < 2) {
    msgbox::show(check.tooFew);
    return;
  }
  check.show();
}

}  // namespace pf16::app
