// The folders under src/ depend on each other one way only: no folder
// includes, directly or through others, a folder that includes it back.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

#include "testenv.h"

namespace {

// Folder -> folder it includes -> one file that does so.
using FolderGraph = QMap<QString, QMap<QString, QString>>;

// Reads each .cpp and .h file below srcDir line by line and records which top-level folder
// includes which other one. Includes within the same folder and of names that are not folders of
// srcDir are left out.
FolderGraph includeGraph(const QString& srcDir) {
  const QDir src(srcDir);
  const QStringList folders = src.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Captures the first path part of a quoted include: "common/form.h" gives common, while
  // "testenv.h" and <QDir> do not match.
  static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^/"]+)/)"));
  FolderGraph graph;
  QDirIterator it(srcDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = src.relativeFilePath(path);
    const QString from = rel.section(QLatin1Char('/'), 0, 0);
    // Operator [] inserts an empty entry, so a folder that includes no other is still a key of the
    // graph.
    graph[from];
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    while (!f.atEnd()) {
      const auto m = include.match(QString::fromUtf8(f.readLine()));
      if (!m.hasMatch()) continue;
      const QString to = m.captured(1);
      // The first file found for a pair of folders is kept as its example.
      if (to != from && folders.contains(to) && !graph[from].contains(to)) graph[from][to] = rel;
    }
  }
  return graph;
}

// A path of folders that leads back to its first one, empty when none does.
QStringList findLoop(const FolderGraph& graph) {
  // Folders explored to the end without meeting a loop; path holds the chain being followed now.
  QSet<QString> done;
  QStringList path;
  std::function<bool(const QString&)> visit = [&](const QString& f) {
    if (path.contains(f)) {
      // Drops the lead-in before the loop: with path a, b, c, reaching b again gives b, c, b.
      path = path.mid(path.indexOf(f));
      path << f;
      return true;
    }
    if (done.contains(f)) return false;
    path << f;
    for (auto it = graph.value(f).cbegin(); it != graph.value(f).cend(); ++it)
      if (visit(it.key())) return true;
    path.removeLast();
    done.insert(f);
    return false;
  };
  for (auto it = graph.cbegin(); it != graph.cend(); ++it)
    if (visit(it.key())) return path;
  return {};
}

}  // namespace

class TestLayout : public QObject {
  Q_OBJECT
 private slots:
  void foldersIncludeOneWay() {
    const FolderGraph graph = includeGraph(pf16::test::sourceDir() + QStringLiteral("/src"));
    QVERIFY(graph.contains(QStringLiteral("common")));
    // The common folder may include no other folder at all.
    QVERIFY(graph.value(QStringLiteral("common")).isEmpty());
    const QStringList loop = findLoop(graph);
    QStringList steps;
    // The first folder is repeated at the end, so b, c, b makes two steps, each naming a file that
    // causes it.
    for (int i = 0; i + 1 < loop.size(); ++i)
      steps << QStringLiteral("%1 -> %2 (%3)").arg(loop[i], loop[i + 1],
                                                  graph.value(loop[i]).value(loop[i + 1]));
    QVERIFY2(loop.isEmpty(), qPrintable(steps.join(QStringLiteral("; "))));
  }
};

PF16_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
