#pragma once
// The benchmarks' program folder: a copy of what the build puts beside the
// executable (the database, help, banner, music and note files).
#include <QString>
#include <QStringList>

namespace pf16::bench {

// The files of the build's program folder that a copy takes: all of them,
// all but the music, or all but the banner and the music.
enum class Files { All, NoMusic, NoBannerOrMusic };

// Copies the files into `folder`; false (with a note on stderr) when the
// build's folder lacks one of them or a copy fails.
bool copyProgramFolder(const QString& folder, Files files = Files::All);

}  // namespace pf16::bench
