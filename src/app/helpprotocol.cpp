/*
 * Builds and splits the message lines; percent-encoding keeps a tab or line break inside a field
 * from being taken for a separator.
 */
#include "app/helpprotocol.h"

#include <QUrl>

namespace pf16::app::helpprotocol {

QByteArray line(const QStringList& fields) {
  QByteArray out;
  for (const QString& f : fields) {
    if (!out.isEmpty()) out += '\t';
    out += QUrl::toPercentEncoding(f);
  }
  return out + '\n';
}

QStringList fields(const QByteArray& line) {
  QStringList out;
  for (const QByteArray& f : line.split('\t')) out << QUrl::fromPercentEncoding(f);
  return out;
}

QList<QByteArray> takeLines(QByteArray& buffer) {
  QList<QByteArray> lines;
  for (qsizetype end; (end = buffer.indexOf('\n')) >= 0;) {
    lines << buffer.left(end);
    // An unfinished last line stays in buffer until later bytes complete it.
    buffer.remove(0, end + 1);
  }
  return lines;
}

}  // namespace pf16::app::helpprotocol
