#pragma once
#include <QFont>
#include <QString>

namespace pf16 {

// Maps the design font names (宋体, 楷体_GB2312, 黑体 ...) to installed fonts;
// a system that has the originals uses them.
void installFontSubstitutions();

// A font asked for by its design name and size in points.
QFont designFont(const QString& family, double points, bool bold = false);

}  // namespace pf16
