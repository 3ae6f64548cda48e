#pragma once
#include <QString>

namespace pf16 {

// The application title: heads every message box without a title of its own.
inline const QString kAppTitle = QStringLiteral("16PF性格特质测试");

// The program's folder: the folder of the executable. Its own files
// (16pf.mdb, tarvo.chm, gg.swf, music, vopeupdate.txt) lie there.
QString programFolder();

// A file of the program's folder: the folder, a separator unless the folder
// already ends in one, and the name.
QString programFile(const QString& name);

// Tests give each case a folder of its own; an empty text goes back to the
// folder of the executable.
void setProgramFolderForTesting(const QString& folder);

// Application-wide set-up shared by main() and the tests: names, Qt's texts
// in Chinese, keys, fonts, quit rule.
void initApplication();

}  // namespace pf16
