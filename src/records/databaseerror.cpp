/*
 * Shows the given text unchanged in an error box with an OK button.
 */
#include "records/databaseerror.h"

#include "common/msgbox.h"

namespace pf16::records {

void showDatabaseError(const QString& error) {
  msgbox::show(error, msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
}

}  // namespace pf16::records
