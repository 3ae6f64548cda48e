// Norm tables, the choice of the norm group and the composite scores.
#include <QTest>

#include "report/composites.h"
#include "report/norms.h"
#include "testenv.h"

using namespace pf16;
using norms::NormGroup;

// Pins the norm tables, the choice of norm group and the composite arithmetic with data-driven
// tests: each _data slot fills named rows, and the slot of the same name fetches one row by column
// name and compares. The small helpers translate factor codes into indices and build score arrays,
// so rows can be written with codes such as "Q4". One test walks whole tables for their general
// rules, while the others hold single values on either side of a boundary. The tests share no
// changing state and can run in any order.
Q_DECLARE_METATYPE(NormGroup)

namespace {

// None is left out because it stands for no norm group. tableInvariants runs over this list alone,
// so a group added to the enum is not checked until it is listed here too.
const NormGroup kGroups[] = {NormGroup::SecondaryFemale, NormGroup::SecondaryMale,
                             NormGroup::CollegeMale,     NormGroup::CollegeFemale,
                             NormGroup::AdultMale,       NormGroup::AdultFemale};

// Gives the enumerator's name for use in row names. The switch has no default label, so a compiler
// that warns about unhandled enumerators can point out a new group.
const char* groupName(NormGroup g) {
  switch (g) {
    case NormGroup::SecondaryFemale: return "SecondaryFemale";
    case NormGroup::SecondaryMale: return "SecondaryMale";
    case NormGroup::CollegeMale: return "CollegeMale";
    case NormGroup::CollegeFemale: return "CollegeFemale";
    case NormGroup::AdultMale: return "AdultMale";
    case NormGroup::AdultFemale: return "AdultFemale";
    // Leaves the switch for the return below, which also serves a value outside the enumerators.
    case NormGroup::None: break;
  }
  return "None";
}

// Searches kFactorCodes in order, so the result is the index used by norm tables and score arrays
// alike. An unknown code gives -1, and the callers here index with the result directly: the codes
// in the rows must be spelt exactly as in kFactorCodes.
int factorIndex(const QString& code) {
  for (int i = 0; i < kFactorCount; ++i)
    if (kFactorCodes[i] == code) return i;
  return -1;
}

// Counts the cells of one factor that hold the raw score, both borders included. standardScore
// gives a single value and could not show an overlap, whereas the count tells a gap (0) from an
// overlap (2 or more).
int matches(const norms::NormTable& t, int factor, double raw) {
  int n = 0;
  for (const norms::NormTest& test : t[factor])
    if (raw >= test.low && raw <= test.high) ++n;
  return n;
}

// Builds a score array from code and value pairs. The braces on s set every factor to 0 first, so
// a factor not named adds nothing to a composite and a row shows just the terms it needs.
composites::StandardScores scores(std::initializer_list<std::pair<const char*, int>> set) {
  composites::StandardScores s{};
  for (auto [code, v] : set) s[factorIndex(QString::fromLatin1(code))] = v;
  return s;
}

}  // namespace

// Lets a whole score array be a test column. The macro specialises a Qt template and so has to
// stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(pf16::composites::StandardScores)

class TestNorms : public QObject {
  Q_OBJECT
 private slots:
  // One row per group, so a failure names the group; the factor and raw score come from the
  // messages inside the loops.
  void tableInvariants_data() {
    QTest::addColumn<NormGroup>("group");
    for (NormGroup g : kGroups) QTest::newRow(groupName(g)) << g;
  }
  // Every whole raw score from 0 to the factor's maximum gets exactly one
  // standard score, never falling as the raw score rises, from 1 at 0 to 10
  // at the maximum; outside that and between cells none.
  void tableInvariants() {
    QFETCH(NormGroup, group);
    const norms::NormTable& t = norms::normTable(group);
    for (int f = 0; f < kFactorCount; ++f) {
      // The highest raw score differs by factor: the border rows below give college men no score
      // for A at 21, but none for B already at 14.
      const int max = norms::rawScoreMaximum(f);
      // 0 lies below the lowest standard score, so the first comparison of each factor passes for
      // any real score.
      int previous = 0;
      for (int raw = 0; raw <= max; ++raw) {
        // One row covers all factors and raw scores, so the message has to say where the loop
        // stood.
        QVERIFY2(matches(t, f, raw) == 1,
                 qPrintable(QString("%1 raw %2").arg(kFactorCodes[f]).arg(raw)));
        // An empty result becomes -1, which is below any earlier score and fails the next check
        // instead of reading an empty optional.
        const int s = norms::standardScore(t, f, raw).value_or(-1);
        QVERIFY2(s >= previous, qPrintable(QString("%1 raw %2").arg(kFactorCodes[f]).arg(raw)));
        previous = s;
      }
      // With both ends fixed at 1 and 10 and no fall in between, the scores stay inside 1 to 10.
      QCOMPARE(norms::standardScore(t, f, 0), std::optional<int>(1));
      QCOMPARE(norms::standardScore(t, f, max), std::optional<int>(10));
      QCOMPARE(norms::standardScore(t, f, max + 1), std::nullopt);
      QCOMPARE(norms::standardScore(t, f, -1), std::nullopt);
      // A fraction just below 0 must not be rounded or truncated into the first cell.
      QCOMPARE(norms::standardScore(t, f, -0.5), std::nullopt);
      // A fraction between two cells matches none; inside a range it matches.
      for (int raw = 0; raw < max; ++raw) {
        const double mid = raw + 0.5;
        // Two neighbouring whole scores with equal results are taken as one cell. For college men
        // A gives 1 at raw 1 and 2 at raw 2, so the cells differ and 1.5 must give nothing.
        const bool sameCell = norms::standardScore(t, f, raw) == norms::standardScore(t, f, raw + 1);
        // The half inside a cell is not compared here; the adult women's row A 8.5, which gives 5,
        // covers that case.
        if (!sameCell) QCOMPARE(norms::standardScore(t, f, mid), std::nullopt);
      }
    }
  }

  // The rows sit mostly on the two sides of a cell border, where a wrong table entry shows:
  // secondary women's A gives 9 at 19 and 10 at 20. Others lie just above a factor's maximum or on
  // a fraction between cells and expect 0.
  void cellBorders_data() {
    QTest::addColumn<NormGroup>("group");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<double>("raw");
    QTest::addColumn<int>("standard");  // 0: no standard score
    // A plain aggregate keeps each case on a few characters; the loop at the end converts it to
    // the column types.
    struct Case {
      NormGroup g;
      const char* f;
      double raw;
      int s;
    };
    const NormGroup SF = NormGroup::SecondaryFemale, SM = NormGroup::SecondaryMale,
                    CM = NormGroup::CollegeMale, CF = NormGroup::CollegeFemale,
                    AM = NormGroup::AdultMale, AF = NormGroup::AdultFemale;
    const Case cases[] = {
        // SecondaryFemale
        {SF, "A", 1, 1}, {SF, "A", 2, 2}, {SF, "A", 19, 9}, {SF, "A", 20, 10}, {SF, "B", 3, 1},
        {SF, "B", 4, 2}, {SF, "B", 5, 2}, {SF, "B", 6, 3}, {SF, "B", 13, 10}, {SF, "E", 19, 9},
        {SF, "E", 20, 10}, {SF, "E", 26, 10}, {SF, "H", 20, 9}, {SF, "H", 21, 10},
        {SF, "Q4", 18, 8}, {SF, "Q4", 19, 9}, {SF, "Q4", 20, 9}, {SF, "Q4", 21, 10},
        {SF, "G", 17, 7}, {SF, "G", 18, 8}, {SF, "G", 19, 9}, {SF, "N", 10, 6}, {SF, "N", 11, 7},
        {SF, "N", 12, 7}, {SF, "N", 13, 8}, {SF, "O", 18, 8}, {SF, "O", 19, 9}, {SF, "O", 20, 9},
        {SF, "O", 21, 9}, {SF, "O", 22, 10}, {SF, "Q1", 15, 7}, {SF, "Q1", 17, 8},
        {SF, "Q1", 18, 9}, {SF, "Q1", 19, 9}, {SF, "Q1", 20, 10}, {SF, "A", 21, 0},
        {SF, "B", 14, 0},
        // SecondaryMale
        {SM, "E", 20, 9}, {SM, "E", 21, 10}, {SM, "E", 26, 10}, {SM, "H", 20, 9},
        {SM, "H", 21, 10}, {SM, "Q1", 17, 8}, {SM, "Q1", 18, 9}, {SM, "Q1", 19, 9},
        {SM, "Q1", 20, 10}, {SM, "Q4", 19, 8}, {SM, "Q4", 20, 9}, {SM, "Q4", 21, 9},
        {SM, "G", 21, 0},
        // CollegeMale
        {CM, "A", 1, 1}, {CM, "A", 2, 2}, {CM, "A", 3, 3}, {CM, "B", 3, 1}, {CM, "B", 4, 2},
        {CM, "B", 11, 9}, {CM, "B", 12, 10}, {CM, "C", 21, 8}, {CM, "C", 22, 9},
        {CM, "E", 20, 9}, {CM, "E", 21, 10}, {CM, "G", 18, 8}, {CM, "G", 19, 9},
        {CM, "G", 20, 10}, {CM, "H", 21, 9}, {CM, "H", 22, 10}, {CM, "L", 12, 5},
        {CM, "L", 13, 6}, {CM, "L", 14, 7}, {CM, "M", 19, 8}, {CM, "M", 20, 9},
        {CM, "M", 22, 10}, {CM, "N", 8, 5}, {CM, "N", 9, 6}, {CM, "Q1", 9, 4},
        {CM, "Q1", 10, 5}, {CM, "Q2", 17, 7}, {CM, "Q2", 18, 8}, {CM, "Q2", 19, 9},
        {CM, "Q4", 21, 9}, {CM, "Q4", 22, 10}, {CM, "A", 21, 0}, {CM, "B", 14, 0},
        {CM, "G", 21, 0}, {CM, "I", 21, 0}, {CM, "C", 27, 0}, {CM, "A", 1.5, 0},
        // CollegeFemale
        {CF, "A", 1, 1}, {CF, "A", 2, 2}, {CF, "A", 4, 3}, {CF, "A", 5, 4}, {CF, "A", 19, 9},
        {CF, "A", 20, 10}, {CF, "B", 4, 1}, {CF, "B", 5, 2}, {CF, "B", 12, 9},
        {CF, "B", 13, 10}, {CF, "C", 5, 1}, {CF, "C", 6, 2}, {CF, "C", 23, 9},
        {CF, "C", 24, 10}, {CF, "E", 19, 9}, {CF, "E", 20, 10}, {CF, "E", 26, 10},
        {CF, "F", 22, 9}, {CF, "F", 23, 10}, {CF, "G", 18, 8}, {CF, "G", 19, 9},
        {CF, "G", 20, 10}, {CF, "H", 20, 9}, {CF, "H", 21, 10}, {CF, "I", 12, 5},
        {CF, "I", 13, 6}, {CF, "I", 14, 7}, {CF, "L", 11, 5}, {CF, "L", 18, 9},
        {CF, "L", 19, 10}, {CF, "M", 21, 8}, {CF, "M", 22, 9}, {CF, "M", 24, 10},
        {CF, "N", 5, 3}, {CF, "N", 10, 6}, {CF, "N", 13, 8}, {CF, "N", 16, 10},
        {CF, "O", 18, 8}, {CF, "O", 19, 9}, {CF, "O", 22, 10}, {CF, "Q1", 15, 7},
        {CF, "Q1", 17, 8}, {CF, "Q1", 18, 9}, {CF, "Q1", 19, 9}, {CF, "Q1", 20, 10},
        {CF, "Q2", 17, 7}, {CF, "Q2", 18, 8}, {CF, "Q2", 19, 9}, {CF, "Q3", 11, 4},
        {CF, "Q3", 12, 5}, {CF, "Q3", 18, 8}, {CF, "Q4", 19, 8}, {CF, "Q4", 20, 9},
        {CF, "Q4", 21, 9}, {CF, "Q4", 22, 10}, {CF, "A", 1.5, 0}, {CF, "B", 4.5, 0},
        {CF, "C", 27, 0},
        // AdultMale
        {AM, "A", 13, 7}, {AM, "A", 14, 8}, {AM, "A", 16, 8}, {AM, "A", 17, 9},
        {AM, "A", 19, 10}, {AM, "B", 2, 1}, {AM, "B", 3, 2}, {AM, "B", 8, 5}, {AM, "B", 9, 6},
        {AM, "B", 12, 9}, {AM, "C", 6, 1}, {AM, "C", 7, 2}, {AM, "C", 13, 4}, {AM, "C", 14, 5},
        {AM, "C", 24, 10}, {AM, "E", 20, 9}, {AM, "E", 21, 10}, {AM, "F", 20, 9},
        {AM, "F", 21, 10}, {AM, "O", 20, 9}, {AM, "O", 21, 10}, {AM, "Q4", 20, 9},
        {AM, "Q4", 21, 10}, {AM, "H", 19, 9}, {AM, "H", 20, 10}, {AM, "M", 19, 9},
        {AM, "M", 20, 10}, {AM, "G", 17, 7}, {AM, "G", 18, 8}, {AM, "G", 19, 9},
        {AM, "L", 7, 3}, {AM, "L", 12, 6}, {AM, "L", 15, 8}, {AM, "L", 16, 9},
        {AM, "L", 18, 10}, {AM, "N", 8, 5}, {AM, "N", 13, 8}, {AM, "N", 16, 10},
        {AM, "Q1", 5, 2}, {AM, "Q1", 17, 8}, {AM, "Q1", 18, 9}, {AM, "Q1", 19, 9},
        {AM, "Q1", 20, 10}, {AM, "G", 21, 0}, {AM, "I", 21, 0},
        // AdultFemale
        {AF, "E", 18, 9}, {AF, "E", 19, 10}, {AF, "B", 4, 2}, {AF, "B", 7, 4}, {AF, "A", 8.5, 5},
        {AF, "A", 1.5, 0}, {AF, "B", 4.5, 0}, {AF, "G", 21, 0},
    };
    // The row name is put together from the case itself, and %g keeps fractions readable, as in
    // "CollegeMale A 1.5".
    for (const Case& c : cases)
      QTest::addRow("%s %s %g", groupName(c.g), c.f, c.raw)
          << c.g << QString::fromLatin1(c.f) << c.raw << c.s;
  }
  void cellBorders() {
    QFETCH(NormGroup, group);
    QFETCH(QString, factor);
    QFETCH(double, raw);
    QFETCH(int, standard);
    // The code is looked up at run time, so the rows do not depend on the numeric order of the
    // factors.
    const auto s = norms::standardScore(norms::normTable(group), factorIndex(factor), raw);
    // Table scores start at 1, so 0 can stand for an empty result without hiding a real score.
    QCOMPARE(s.value_or(0), standard);
  }

  // The whole profile of a young woman with college education.
  void collegeFemaleProfile() {
    // Both arrays follow the order of kFactorCodes. The eleventh entry, for example, is N: raw 10
    // becomes 6, as in the college women's border row for N.
    const int raw[] = {10, 7, 15, 12, 14, 12, 12, 10, 9, 13, 10, 11, 10, 10, 12, 13};
    const int expected[] = {6, 4, 6, 6, 6, 5, 6, 4, 4, 5, 6, 5, 4, 4, 5, 6};
    for (int f = 0; f < kFactorCount; ++f)
      QCOMPARE(norms::standardScore(norms::normTable(NormGroup::CollegeFemale), f, raw[f]),
               std::optional<int>(expected[f]));
  }

  // The rows trace the limits: 初中 counts as secondary up to 22, 大学, 本科 and 博士 as college up to 25,
  // and above 25 the adult norms apply whatever the education. Combinations in between have no
  // group.
  void groupChoice_data() {
    QTest::addColumn<bool>("male");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("education");
    QTest::addColumn<NormGroup>("group");
    QTest::newRow("female 24 高中") << false << true << "24" << "高中" << NormGroup::None;
    QTest::newRow("female 22 初中") << false << true << "22" << "初中" << NormGroup::SecondaryFemale;
    QTest::newRow("male 22 初中") << true << false << "22" << "初中" << NormGroup::SecondaryMale;
    // 22.5 is past the secondary limit but not past 25, so neither the secondary nor the adult
    // norms apply. It also shows that the age is not cut to a whole number.
    QTest::newRow("male 22.5 初中") << true << false << "22.5" << "初中" << NormGroup::None;
    QTest::newRow("male 25 本科") << true << false << "25" << "本科" << NormGroup::CollegeMale;
    QTest::newRow("female 25 本科") << false << true << "25" << "本科" << NormGroup::CollegeFemale;
    QTest::newRow("male 18 大学") << true << false << "18" << "大学" << NormGroup::CollegeMale;
    QTest::newRow("female 20 博士") << false << true << "20" << "博士" << NormGroup::CollegeFemale;
    QTest::newRow("male 25.5 初中") << true << false << "25.5" << "初中" << NormGroup::AdultMale;
    QTest::newRow("female 25.5 本科") << false << true << "25.5" << "本科" << NormGroup::AdultFemale;
    // 小学 belongs to neither young group; at 40, two rows further down, it no longer matters.
    QTest::newRow("male 20 小学") << true << false << "20" << "小学" << NormGroup::None;
    QTest::newRow("female 25 研究生") << false << true << "25" << "研究生" << NormGroup::None;
    QTest::newRow("male 40 小学") << true << false << "40" << "小学" << NormGroup::AdultMale;
    QTest::newRow("female 60 研究生") << false << true << "60" << "研究生" << NormGroup::AdultFemale;
    // The blank after 高中 makes it a different text: the education is matched exactly, without
    // trimming.
    QTest::newRow("male 20 高中 blank") << true << false << "20" << "高中 " << NormGroup::None;
    // With neither sex chosen there is no group, even at an age and education that would otherwise
    // give one.
    QTest::newRow("no sex 30") << false << false << "30" << "本科" << NormGroup::None;
    QTest::newRow("male 0 高中") << true << false << "0" << "高中" << NormGroup::SecondaryMale;
    QTest::newRow("female 100") << false << true << "100" << "" << NormGroup::AdultFemale;
  }
  void groupChoice() {
    QFETCH(bool, male);
    QFETCH(bool, female);
    QFETCH(QString, age);
    QFETCH(QString, education);
    QFETCH(NormGroup, group);
    QCOMPARE(norms::selectNormGroup(male, female, age, education), group);
  }

  // Each row name is the quotient of its numerator and 10. Ties go to the even neighbour, so 65
  // gives 6 but 75 gives 8; other values go to the nearest, also below zero.
  void rounding_data() {
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("rounded");
    QTest::newRow("6.5") << 65 << 6;
    QTest::newRow("7.5") << 75 << 8;
    QTest::newRow("-0.5") << -5 << 0;
    // -3.5 lies between -4 and -3 and goes to the even -4; rounding half up would give -3.
    QTest::newRow("-3.5") << -35 << -4;
    QTest::newRow("3.8") << 38 << 4;
    QTest::newRow("-3.6") << -36 << -4;
    QTest::newRow("-1.2") << -12 << -1;
    QTest::newRow("14") << 140 << 14;
  }
  void rounding() {
    QFETCH(int, numerator);
    QFETCH(int, rounded);
    // The tie is decided on whole numbers, so no binary fraction can shift a value such as 6.5 to
    // one side.
    QCOMPARE(composites::roundHalfEven(numerator, 10), rounded);
  }

  void composites_data() {
    QTest::addColumn<composites::StandardScores>("standard");
    QTest::addColumn<QStringList>("texts");
    // With every score 0 just the constant part of each composite is left. These are also the
    // texts a report shows when no norm group applies.
    QTest::newRow("no group") << composites::StandardScores{}
                              << QStringList{"4", "-1.1", "8", "0", "22", "0", "55", "11"};
    composites::StandardScores fives;
    // The declaration alone leaves the elements unset, so fill has to write them before the array
    // is used.
    fives.fill(5);
    QTest::newRow("all fives") << fives
                               << QStringList{"5", "4.9", "6", "5", "22", "50", "80", "21"};
    // With the two rows above this checks the sums at 0, 5 and 10 for all factors. The fifth text
    // stays "22" throughout, because its rising and falling terms cancel when all scores are
    // equal.
    composites::StandardScores tens;
    tens.fill(10);
    QTest::newRow("all tens") << tens
                              << QStringList{"7", "10.9", "4", "10", "22", "100", "105", "31"};
  }
  void composites() {
    QFETCH(composites::StandardScores, standard);
    QFETCH(QStringList, texts);
    const auto got = composites::compositeTexts(standard);
    // Compared as string lists, so a failure reports the first index that differs.
    QCOMPARE(QStringList(got.begin(), got.end()), texts);
  }

  // One composite at the numerators where its rounding or its decimal shows.
  void compositeNumerators_data() {
    QTest::addColumn<composites::StandardScores>("standard");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // The number in a row name is the composite's numerator before division by 10. 65 is a tie and
    // goes to the even 6; 75 in the next row goes to 8.
    QTest::newRow("anxiety 65") << scores({{"O", 9}}) << 0 << "6";
    QTest::newRow("anxiety 75") << scores({{"Q4", 8}, {"O", 1}, {"L", 1}}) << 0 << "8";
    // -0.5 rounds to 0 and must be shown without a minus sign.
    QTest::newRow("anxiety -5") << scores({{"O", 1}, {"C", 10}, {"H", 10}, {"Q3", 3}}) << 0
                                << "0";
    QTest::newRow("extraversion 53") << scores({{"H", 10}, {"A", 7}}) << 1 << "5.3";
    // Extraversion keeps one decimal, but 60 / 10 is shown as "6", not "6.0".
    QTest::newRow("extraversion 60") << scores({{"H", 10}, {"A", 10}, {"E", 1}, {"Q2", 1}}) << 1
                                     << "6";
    // Below 1 the leading zero is kept.
    QTest::newRow("extraversion 3") << scores({{"A", 7}}) << 1 << "0.3";
    QTest::newRow("extraversion -17") << scores({{"Q2", 3}}) << 1 << "-1.7";
    // 感情用事与安详机警性 (77 - 4A - 6I ...) and 怯懦与果断性 (... - 3A - 2G).
    QTest::newRow("alertness -35") << scores({{"A", 10}, {"I", 10}, {"M", 6}}) << 2
                                   << "-4";
    QTest::newRow("alertness 85") << scores({{"C", 4}}) << 2 << "8";
    // -4.5 goes to the even -4, where rounding away from zero would give -5. The last row shows
    // the other direction: 1.5 goes up to 2.
    QTest::newRow("independence -45") << scores({{"A", 10}, {"G", 9}, {"M", 1}}) << 3
                                      << "-4";
    QTest::newRow("independence 15") << scores({{"Q1", 3}, {"M", 1}}) << 3 << "2";
  }
  void compositeNumerators() {
    QFETCH(composites::StandardScores, standard);
    QFETCH(int, index);
    QFETCH(QString, text);
    // Only one text is compared, since the few scores set for it also move the other composites.
    QCOMPARE(composites::compositeTexts(standard)[index], text);
  }
};


PF16_TEST_MAIN(TestNorms)
#include "tst_norms.moc"
