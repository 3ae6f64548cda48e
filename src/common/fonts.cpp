#include "common/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace pf16 {

void installFontSubstitutions() {
  struct Sub {
    const char* design;
    QStringList installed;
  };
  const Sub subs[] = {
      {"宋体", {"AR PL UMing CN", "AR PL SungtiL GB", "WenQuanYi Zen Hei"}},
      {"楷体_GB2312", {"AR PL UKai CN", "AR PL KaitiM GB", "AR PL UMing CN"}},
      {"楷体", {"AR PL UKai CN", "AR PL KaitiM GB", "AR PL UMing CN"}},
      {"黑体", {"WenQuanYi Zen Hei", "AR PL UMing CN"}},
      {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
      {"MS Sans Serif", {"WenQuanYi Zen Hei", "DejaVu Sans"}},
  };
  const QStringList families = QFontDatabase::families();
  for (const Sub& s : subs) {
    const QString design = QString::fromUtf8(s.design);
    if (families.contains(design)) continue;  // the original is installed
    // Order matters: Qt tries the names from first to last, so the closest match stands first.
    QFont::insertSubstitutions(design, s.installed);
  }
}

QFont designFont(const QString& family, double points, bool bold) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

}  // namespace pf16
