// The test chain's side of the report window's interface.
#include "report/testchain.h"

#include "assessment/instructionswindow.h"
#include "assessment/personaldatawindow.h"
#include "assessment/questionnairewindow.h"
#include "common/form.h"

namespace pf16::testchain {

PersonalData testTaker() { return Forms::get<PersonalDataWindow>()->personalData(); }

void unloadEarlierWindows() {
  Forms::unload<QuestionnaireWindow>();
  Forms::unload<PersonalDataWindow>();
  Forms::unload<InstructionsWindow>();
}

}  // namespace pf16::testchain
