#pragma once
#include <QString>
#include <QStringList>
#include <array>

namespace pf16 {

// The 16 primary factors in their fixed order; every list of 16 follows it.
constexpr int kFactorCount = 16;
inline const std::array<QString, kFactorCount> kFactorCodes = {
    "A", "B", "C", "E", "F", "G", "H", "I", "L", "M", "N", "O", "Q1", "Q2", "Q3", "Q4"};

// Report-sheet label groups, the same numbers on every sheet.
constexpr int kRawScoreLabelFirst = 70;        // Label70 .. Label85
constexpr int kPersonalDataLabelFirst = 86;    // Label86 .. Label96
constexpr int kPersonalDataCount = 11;
constexpr int kStandardScoreLabelFirst = 97;   // Label97 .. Label112
constexpr int kCompositeScoreLabelFirst = 124; // Label124 .. Label131
constexpr int kCompositeCount = 8;

inline QString labelName(int number) { return QStringLiteral("Label%1").arg(number); }

// Raw and standard score fields of factor i: "A原", "A标" ...
inline QString rawScoreField(int i) { return kFactorCodes[i] + QStringLiteral("原"); }
inline QString standardScoreField(int i) { return kFactorCodes[i] + QStringLiteral("标"); }

// The eight composite scores, in label order 124 .. 131.
inline const std::array<QString, kCompositeCount> kCompositeNames = {
    "适应与焦虑性",     "内向与外向性",     "感情用事与安详机警性", "怯懦与果断性",
    "心理健康人格因素", "专业成就人格因素", "创造力强人格因素",     "成长能力人格因素"};

// Personal-data fields, in label order 86 .. 96.
inline const std::array<QString, kPersonalDataCount> kPersonalDataFields = {
    "姓名", "性别", "年龄", "文化程度", "职业", "年", "月", "日", "兄弟姐妹", "父亲职业", "母亲职业"};

// Table names.
inline const QString kItemTable = QStringLiteral("个性因素");
inline const QString kRecordTable = QStringLiteral("用户信息");

// TestRecord: the 53 fields of 用户信息 in their design order.
QStringList testRecordFields();

// TestItem: the fields of 个性因素 in their design order.
QStringList testItemFields();

// The personal data as entered, each value the text of its control.
struct PersonalData {
  QString name, sex, age, education, occupation;
  QString year, month, day;
  QString siblings, fatherOccupation, motherOccupation;
  QString systemNumber;
};

// Points of answers A, B, C (0, 1 or 2) by item type.
constexpr int kItemCount = 187;

}  // namespace pf16
