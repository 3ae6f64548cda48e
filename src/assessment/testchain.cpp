// The test chain's side of the report window's interface.
#include "report/testchain.h"

#include "assessment/formzyl1.h"
#include "assessment/formzyl2.h"
#include "assessment/formzyl3.h"
#include "common/form.h"

namespace pf16::testchain {

PersonalData testTaker() { return Forms::get<FormZyl2>()->personalData(); }

void unloadEarlierWindows() {
  Forms::unload<FormZyl3>();
  Forms::unload<FormZyl2>();
  Forms::unload<FormZYl1>();
}

}  // namespace pf16::testchain
