/*
 * Builds the two tables' field lists, the record's mostly from the shared name arrays, whose order
 * it follows.
 */
#include "common/types.h"

namespace pf16 {

QStringList testRecordFields() {
  // Adds up to 11 + 16 + 16 + 2 + 8 = 53.
  QStringList f;
  for (const QString& p : kPersonalDataFields) f << p;
  for (int i = 0; i < kFactorCount; ++i) f << rawScoreField(i);
  for (int i = 0; i < kFactorCount; ++i) f << standardScoreField(i);
  f << QStringLiteral("测试日期") << QStringLiteral("编号");
  for (const QString& c : kCompositeNames) f << c;
  return f;
}

QStringList testItemFields() {
  return {"题号", "题目", "答案一", "答案二", "答案三", "答案", "题型"};
}

}  // namespace pf16
