// The file dialog's filter entries: patterns apart from an entry's text, as
// the program's own Qt dialog lists them.
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>

#include "common/dialogs.h"
#include "testenv.h"

using namespace pf16;

namespace {
// Returns the sorted names of the files the model lists under dir at this moment, leaving out
// folders. QFileSystemModel fills and filters its rows in the background, so a caller has to poll
// until the expected count appears.
QStringList listedFiles(QFileSystemModel* model, const QString& dir) {
  QStringList names;
  const QModelIndex root = model->index(dir);
  for (int i = 0; i < model->rowCount(root); ++i) {
    const QModelIndex idx = model->index(i, 0, root);
    if (!model->isDir(idx)) names << model->fileName(idx);
  }
  names.sort();
  return names;
}
}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT
 private slots:
  void patternsOfAnEntry_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("from the text") << "MP3 Files(*.mp3)" << QStringList() << QStringList{"*.mp3"};
    QTest::newRow("several in the text") << "Bilder (*.png *.jpg)" << QStringList()
                                         << QStringList{"*.png", "*.jpg"};
    QTest::newRow("given apart") << "视频文件(*.AVI,*.MPEG)" << QStringList{"*.AVI", "*.MPEG"}
                                 << QStringList{"*.AVI", "*.MPEG"};
    QTest::newRow("no parentheses") << "*.txt" << QStringList() << QStringList{"*.txt"};
  }
  void patternsOfAnEntry() {
    QFETCH(QString, filter);
    QFETCH(QStringList, given);
    QFETCH(QStringList, patterns);
    dialogs::FileRequest r;
    r.filters = {filter};
    // With no patterns given, the request leaves them empty and the result must come from the
    // entry's text: "MP3 Files(*.mp3)" yields *.mp3, and "*.txt", without parentheses, yields
    // itself.
    if (!given.isEmpty()) r.patterns = {given};
    QCOMPARE(dialogs::filterPatterns(r, 0), patterns);
    // Index 1 lies past the only entry and must give an empty list.
    QVERIFY(dialogs::filterPatterns(r, 1).isEmpty());
  }

  // The real dialog lists by the given patterns, ignoring case, and changes
  // its listing when the user picks the other entry.
  void dialogListsByThePatterns() {
    QTemporaryDir dir;
    // b.asf matches *.ASF only when case is ignored; d.MPG does not match *.MPEG, so the first
    // entry lists three of the five files.
    for (const char* name : {"a.AVI", "b.asf", "c.MPEG", "d.MPG", "notes.txt"}) {
      QFile f(dir.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    dialogs::FileRequest r;
    r.directory = dir.path();
    r.filters = {"视频文件(*.AVI,*.ASF,*.MPEG)", "所有文件(*.*)"};
    r.patterns = {{"*.AVI", "*.ASF", "*.MPEG"}, {"*"}};
    QStringList first, second;
    // openFile blocks in its own event loop, so this step is queued beforehand and runs inside
    // that loop.
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dlg) return;
      auto* model = dlg->findChild<QFileSystemModel*>();
      (void)QTest::qWaitFor([&] { return listedFiles(model, dir.path()).size() == 3; }, 5000);
      first = listedFiles(model, dir.path());
      auto* combo = dlg->findChild<QComboBox*>("fileTypeCombo");
      combo->setCurrentIndex(1);
      // setCurrentIndex does not send the signals of a user's choice, so both are emitted by hand.
      emit combo->activated(1);
      emit combo->textActivated(combo->itemText(1));
      (void)QTest::qWaitFor([&] { return listedFiles(model, dir.path()).size() == 5; }, 5000);
      second = listedFiles(model, dir.path());
      // Rejecting ends the modal loop; openFile then returns with no file chosen.
      dlg->reject();
    });
    QVERIFY(!dialogs::openFile(r));
    QCOMPARE(first, (QStringList{"a.AVI", "b.asf", "c.MPEG"}));
    QCOMPARE(second, (QStringList{"a.AVI", "b.asf", "c.MPEG", "d.MPG", "notes.txt"}));
  }
};

PF16_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
