#pragma once
// Checks the structure of a compiled help file before chmlib reads it.
#include <QByteArrayView>
#include <QString>

namespace pf16::app {

// Whether the bytes hold a help file whose headers, directory and compression
// tables are consistent: sizes within the file, no chunk size or block length
// of zero, every chunk number in range, no loop among the chunks' links and
// every object inside its section. chmlib trusts all of these; a file that
// fails here is damaged and never reaches it.
bool isSoundChm(QByteArrayView file);

// The same for a file on disk; false when it cannot be read.
bool isSoundChmFile(const QString& path);

}  // namespace pf16::app
