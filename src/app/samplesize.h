#pragma once
// The sample-size check of the statistics menu: a scope's statistics window
// opens only when the database holds at least two records of that scope.
#include "records/statistics.h"

namespace pf16::app {

// CheckSampleSize: counts the scope's records in 用户信息 anew; with fewer
// than two it shows the scope's message and opens nothing, otherwise it shows
// the scope's statistics window modeless. A database that cannot be used is
// reported, and no window opens.
void checkSampleSize(records::StatisticsScope scope);

}  // namespace pf16::app
