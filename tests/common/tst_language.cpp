// Qt's own texts in Simplified Chinese whatever the system's language (this
// program also runs under LANG=C): file dialogs, the input box, text-box
// menus, the messages of the file dialogs; the short date in Chinese form.
#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "common/dates.h"
#include "common/dialogs.h"
#include "common/language.h"
#include "report/reportprintlayout.h"
#include "testenv.h"

using namespace pf16;

namespace {

// A text of Qt's own in Chinese: it has Chinese characters and no Latin
// letter, but for a mnemonic such as "(&S)".
bool isChinese(const QString& text) {
  QString t = text;
  t.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z]\\)")));
  t.remove(QLatin1Char('&'));
  static const QRegularExpression han(QStringLiteral("\\p{Han}"));
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  return han.match(t).hasMatch() && !latin.match(t).hasMatch();
}

QStringList notChinese(const QStringList& texts) {
  QStringList bad;
  for (const QString& t : texts)
    if (!isChinese(t)) bad << t;
  return bad;
}

// Runs `step` on the modal widget of type T once it is up, then closes it.
template <class T>
void whenShown(std::function<void(T*)> step) {
  QTimer::singleShot(0, [step] {
    T* w = nullptr;
    (void)QTest::qWaitFor([&] { return (w = qobject_cast<T*>(QApplication::activeModalWidget())); },
                          10000);
    if (w) step(w);
  });
}

QStringList buttonTexts(QWidget* w) {
  QStringList texts;
  for (auto* b : w->findChildren<QPushButton*>())
    if (b->isVisible()) texts << b->text();
  return texts;
}

// The labels, buttons and column heads of a file dialog.
QStringList dialogTexts(QFileDialog* d) {
  QStringList texts;
  for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
    if (auto* l = d->findChild<QLabel*>(name)) texts << l->text();
  texts << buttonTexts(d);
  if (auto* tree = d->findChild<QTreeView*>("treeView"))
    for (int c = 0; c < tree->model()->columnCount(); ++c)
      texts << tree->model()->headerData(c, Qt::Horizontal).toString();
  return texts;
}

}  // namespace

class TestLanguage : public QObject {
  Q_OBJECT
 private slots:
  void cataloguesInstalled() {
    for (const QString& name : language::qtCatalogues())
      QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/" + name +
                             "_zh_CN.qm"),
               qPrintable(name));
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
  }

  // The open and save dialogs of backup, restore, MP3 and video.
  void fileDialog_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }
  void fileDialog() {
    QFETCH(bool, save);
    QTemporaryDir dir;
    dialogs::FileRequest r;
    r.directory = dir.path();
    r.filters = {QStringLiteral("数据库文件(*.mdb)"), QStringLiteral("所有文件(*.*)")};
    QStringList texts;
    int labels = 0;
    whenShown<QFileDialog>([&](QFileDialog* d) {
      texts = dialogTexts(d);
      labels = int(d->findChildren<QLabel*>().size());
      d->reject();
    });
    QVERIFY(!(save ? dialogs::saveFile(r) : dialogs::openFile(r)));
    QVERIFY(labels >= 3);
    QVERIFY(texts.size() >= 8);  // 3 labels, 2 buttons, the column heads
    QCOMPARE(notChinese(texts), QStringList());
  }

  // Saving over a file that exists asks in Chinese; opening a name that
  // does not exist says so in Chinese.
  void fileDialogMessages_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::newRow("replace") << true << "mybackup.mdb";
    QTest::newRow("not found") << false << "nosuch.mdb";
  }
  void fileDialogMessages() {
    QFETCH(bool, save);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QFile existing(dir.filePath("mybackup.mdb"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    dialogs::FileRequest r;
    // A save proposes the file, as the backup window does.
    r.directory = save ? dir.filePath(name) : dir.path();
    QString message;
    QStringList buttons;
    whenShown<QFileDialog>([&](QFileDialog* d) {
      whenShown<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        buttons = buttonTexts(box);
        box->reject();
      });
      if (!save) d->findChild<QLineEdit*>("fileNameEdit")->setText(name);
      // The message runs inside the accept; the dialog stays up after it.
      static_cast<QDialog*>(d)->accept();
      d->reject();
    });
    QVERIFY(!(save ? dialogs::saveFile(r) : dialogs::openFile(r)));
    QVERIFY2(message.contains(name), qPrintable(message));
    QString rest = message;
    rest.remove(name);
    QVERIFY2(isChinese(rest), qPrintable(message));
    QVERIFY(!buttons.isEmpty());
    QCOMPARE(notChinese(buttons), QStringList());
  }

  // The video window's address box.
  void inputBox() {
    QStringList buttons;
    QString title;
    whenShown<QInputDialog>([&](QInputDialog* d) {
      buttons = buttonTexts(d);
      title = d->windowTitle();
      d->reject();
    });
    QVERIFY(dialogs::inputBox({QStringLiteral("输入文件地址"), QStringLiteral("地址框"), {}})
                .isEmpty());
    QCOMPARE(title, QStringLiteral("地址框"));
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(notChinese(buttons), QStringList());
    QVERIFY(buttons.contains(QStringLiteral("确定")));
    QVERIFY(buttons.contains(QStringLiteral("取消")));
  }

  // A text box's own context menu.
  void textBoxMenu() {
    QLineEdit edit(QStringLiteral("文字"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY(texts.size() >= 5);
    QCOMPARE(notChinese(texts), QStringList());
  }

  // The short date in Chinese form; stored dates stay ISO.
  void shortDate_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("shown");
    QTest::newRow("21 December") << QDate(2026, 12, 21) << "2026/12/21";
    QTest::newRow("5 January") << QDate(2027, 1, 5) << "2027/1/5";
  }
  // The date of a printed report sheet.
  void reportSheetDate() {
    test::ProgramFolder folder;
    dates::setTodayForTesting(QDate(2026, 12, 21));
    ReportPrintLayout* sheet = Forms::get<ReportPrintLayout>();
    const QString shown = sheet->sheet().text(1);
    dates::setTodayForTesting(QDate());
    QCOMPARE(shown, QStringLiteral("2026/12/21"));
  }

  void shortDate() {
    QFETCH(QDate, day);
    QFETCH(QString, shown);
    QCOMPARE(dates::shortDateText(day), shown);
    QCOMPARE(dates::parseShortDate(shown), day);
    QCOMPARE(dates::isoText(day), day.toString(Qt::ISODate));
    QCOMPARE(dates::parseShortDate(dates::isoText(day)), day);
  }
};

PF16_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
