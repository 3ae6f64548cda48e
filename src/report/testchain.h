#pragma once
// What the report window asks of the test chain that shows it. The report
// window ends the chain; the chain's earlier windows belong to assessment/,
// which defines these, so that report/ needs nothing of assessment/.
#include "common/types.h"

namespace pf16::testchain {

// The test taker's personal data, as the personal-data window holds them;
// that window stays loaded, hidden, while a report is shown.
PersonalData testTaker();

// Unloads the chain's windows that come before the report window: the
// questionnaire, the personal-data window and the instructions, in that order.
void unloadEarlierWindows();

}  // namespace pf16::testchain
