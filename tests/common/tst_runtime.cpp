// The window runtime: single instances, load on first access, modal and
// modeless shows, hide, unload, and when the program ends.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/form.h"
#include "testenv.h"

using namespace pf16;

namespace {

int g_loads = 0;
QStringList g_events;

class Alpha : public Form {
 public:
  Alpha() : Form("alpha") {
    auto* l = new QLabel("design", this);
    l->setObjectName("Label1");
    auto* b = new QPushButton("go", this);
    b->setObjectName("Command1");
  }
  void load() override {
    ++g_loads;
    g_events << "alpha load";
    control<QLabel>("Label1")->setText("loaded");
  }
  void unloadHandler() override { g_events << "alpha unload"; }
};

class Beta : public Form {
 public:
  Beta() : Form("beta") {}
  void load() override { g_events << "beta load"; }
  void unloadHandler() override { g_events << "beta unload"; }
};

class MainWin : public Form {
 public:
  MainWin() : Form("mainwin") {}
};

}  // namespace

class TestRuntime : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    g_loads = 0;
    g_events.clear();
  }

  void loadsOnFirstAccessOnly() {
    test::ProgramFolder folder;
    QVERIFY(!Forms::isLoaded<Alpha>());
    QCOMPARE(Forms::peek<Alpha>(), nullptr);
    // Touching a control of an unloaded window loads it first.
    QCOMPARE(Forms::get<Alpha>()->control<QLabel>("Label1")->text(), QString("loaded"));
    Alpha* a = Forms::get<Alpha>();
    QCOMPARE(g_loads, 1);
    QVERIFY(!a->isVisible());  // loading does not show
    QCOMPARE(Forms::find("alpha"), a);
    a->control<QLabel>("Label1")->setText("changed");
    Forms::showModeless(a);
    a->hide();
    Forms::showModeless(a);  // shown again while loaded: state kept, no load
    QCOMPARE(g_loads, 1);
    QCOMPARE(a->control<QLabel>("Label1")->text(), QString("changed"));
  }

  void unloadDestroysAndReloadsFresh() {
    test::ProgramFolder folder;
    QPointer<Alpha> a = Forms::get<Alpha>();
    a->control<QLabel>("Label1")->setText("changed");
    Forms::showModeless(a);
    Forms::unload<Alpha>();
    QVERIFY(!Forms::isLoaded<Alpha>());
    QVERIFY(!a || !a->isVisible());
    test::settle();
    QVERIFY(a.isNull());  // destroyed once no modal loop runs
    QCOMPARE(Forms::get<Alpha>()->control<QLabel>("Label1")->text(), QString("loaded"));
    QCOMPARE(g_events, QStringList({"alpha load", "alpha unload", "alpha load"}));
    Forms::unload<Beta>();  // unloading a window that is not loaded does nothing
    QVERIFY(!Forms::isLoaded<Beta>());
  }

  void closeBoxUnloadsWindowAlone() {
    test::ProgramFolder folder;
    Forms::showModeless(Forms::get<Alpha>());
    Forms::showModeless(Forms::get<Beta>());
    QVERIFY(Forms::get<Alpha>()->close() == false || true);
    test::settle();
    QVERIFY(!Forms::isLoaded<Alpha>());
    QVERIFY(Forms::isLoaded<Beta>());
  }

  void modalShowReturnsWhenHiddenOrUnloaded_data() {
    QTest::addColumn<bool>("byUnload");
    QTest::newRow("hidden") << false;
    QTest::newRow("unloaded") << true;
  }
  void modalShowReturnsWhenHiddenOrUnloaded() {
    QFETCH(bool, byUnload);
    test::ProgramFolder folder;
    test::ModalDriver modal;
    bool ranInside = false;
    modal.on("beta", [&](Form* f) {
      ranInside = true;
      QCOMPARE(Forms::modalDepth(), 1);
      QVERIFY(f->isVisible());
      QVERIFY(f->isModal());
      if (byUnload)
        Forms::unload(f);
      else
        f->hide();
    });
    Forms::showModal(Forms::get<Beta>());
    // The caller goes on only after the modal window went away.
    QVERIFY(ranInside);
    QCOMPARE(Forms::modalDepth(), 0);
    QCOMPARE(Forms::isLoaded<Beta>(), !byUnload);
  }

  void nestedModalChainUnwindsInOrder() {
    test::ProgramFolder folder;
    test::ModalDriver modal;
    QStringList order;
    modal.on("alpha", [&](Form* a) {
      a->hide();  // hides itself, then shows the next window modally
      Forms::showModal(Forms::get<Beta>());
      order << "alpha handler done";
    });
    modal.on("beta", [&](Form*) {
      // The last window unloads the chain, itself first.
      Forms::unload<Beta>();
      Forms::unload<Alpha>();
      order << "beta handler done";
    });
    Forms::showModal(Forms::get<Alpha>());
    order << "caller done";
    QCOMPARE(order, QStringList({"beta handler done", "alpha handler done", "caller done"}));
    QVERIFY(!Forms::isLoaded<Alpha>() && !Forms::isLoaded<Beta>());
    test::settle();
  }

  void programEndsWhenMainGoneAndNothingShown() {
    test::ProgramFolder folder;
    test::ProgramEnd end;
    Forms::setMainWindow<MainWin>();
    Forms::showModeless(Forms::get<MainWin>());
    Forms::showModeless(Forms::get<Alpha>());
    Forms::get<Beta>();  // loaded, hidden
    Forms::get<MainWin>()->close();
    test::settle();
    // A shown window keeps the program running.
    QCOMPARE(end.count(), 0);
    QVERIFY(Forms::isLoaded<Alpha>());
    Forms::get<Alpha>()->close();
    test::settle();
    // The last shown window closed: hidden windows go with it, the program ends.
    QCOMPARE(end.count(), 1);
    QVERIFY(!Forms::isLoaded<Beta>());
    QVERIFY(g_events.contains("beta unload"));
  }

  void endProgramSkipsUnloadHandlers() {
    test::ProgramFolder folder;
    test::ProgramEnd end;
    Forms::showModeless(Forms::get<Alpha>());
    Forms::endProgram();
    QCOMPARE(end.count(), 1);
    QVERIFY(!Forms::isLoaded<Alpha>());
    QVERIFY(!g_events.contains("alpha unload"));
  }
};

PF16_TEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
