#pragma once
#include <QString>

namespace pf16::records {

// Tells the user that the database file cannot be used: the message names
// the file and the reason. The window that asked goes on with what it has.
void showDatabaseError(const QString& error);

}  // namespace pf16::records
