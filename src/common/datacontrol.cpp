#include "common/datacontrol.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/database.h"

namespace pf16::db {

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() = default;

void DataControl::setRecordSource(const QString& table) {
  source_ = table;
  binds_.clear();
  isTable_ = true;
}

void DataControl::setRecordSource(const QString& sql, const QVariantList& binds) {
  source_ = sql;
  binds_ = binds;
  isTable_ = false;
}

QString DataControl::selectText() const {
  return isTable_ ? QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quotedName(source_))
                  : source_;
}

bool DataControl::fail(const QString& message) {
  error_ = message;
  return false;
}

bool DataControl::refresh() {
  open_ = false;
  error_.clear();
  fields_.clear();
  rowids_.clear();
  rows_.clear();
  cacheIndex_ = -1;
  deleted_ = false;
  pos_ = -1;
  conn_ = std::make_unique<Connection>(path_);
  bool ok = conn_->ok();
  if (!ok) {
    fail(conn_->error());
  } else if (isTable_) {
    const auto exists = conn_->scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name = ? COLLATE NOCASE"),
        {source_});
    if (!exists || exists->toInt() == 0) {
      ok = fail(fileErrorMessage(path_, QStringLiteral("没有表“%1”").arg(source_)));
    } else if (auto q = conn_->exec(
                   QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quotedName(source_)))) {
      const QSqlRecord rec = q->record();
      for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
      if (auto ids = conn_->exec(
              QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quotedName(source_)))) {
        while (ids->next()) rowids_.push_back(ids->value(0).toLongLong());
      } else {
        ok = fail(conn_->error());
      }
    } else {
      ok = fail(conn_->error());
    }
  } else if (auto q = conn_->exec(source_, binds_)) {
    const QSqlRecord rec = q->record();
    for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
    while (q->next()) {
      QVariantList values;
      for (int i = 0; i < fields_.size(); ++i) values << q->value(i);
      rows_.push_back(values);
    }
  } else {
    ok = fail(conn_->error());
  }
  if (!ok) {
    fields_.clear();
    rowids_.clear();
    rows_.clear();
  }
  open_ = ok;
  pos_ = recordCount() > 0 ? 0 : -1;
  updateBound();
  return ok;
}

int DataControl::recordCount() const {
  return isTable_ ? int(rowids_.size()) : int(rows_.size());
}

void DataControl::setPosition(int pos) {
  pos_ = pos;
  deleted_ = false;
  cacheIndex_ = -1;  // the current row is read anew from the file
  updateBound();
}

void DataControl::moveFirst() { setPosition(recordCount() > 0 ? 0 : -1); }

void DataControl::moveLast() { setPosition(recordCount() - 1); }

void DataControl::moveNext() {
  // After a delete the row that followed already stands at this index.
  if (deleted_ || pos_ >= recordCount())
    setPosition(std::min(pos_, recordCount()));
  else
    setPosition(pos_ + 1);
}

void DataControl::movePrevious() { setPosition(std::max(pos_ - 1, -1)); }

int DataControl::fieldIndex(const QString& field) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool DataControl::readRow(int index, Row* row) const {
  row->values.clear();
  row->rowid = -1;
  if (index < 0 || index >= recordCount()) return false;
  if (!isTable_) {
    row->values = rows_[index];
    return true;
  }
  row->rowid = rowids_[index];
  auto q = conn_->exec(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quotedName(source_)),
                       {row->rowid});
  if (!q || !q->next()) return false;  // gone from the table meanwhile
  for (int i = 0; i < fields_.size(); ++i) row->values << q->value(i);
  return true;
}

const DataControl::Row* DataControl::currentRow() const {
  if (!hasCurrent()) return nullptr;
  if (cacheIndex_ != pos_) {
    readRow(pos_, &cache_);
    cacheIndex_ = pos_;
  }
  return &cache_;
}

QVariant DataControl::value(const QString& field) const {
  const Row* r = currentRow();
  const int i = fieldIndex(field);
  if (!r || i < 0 || i >= r->values.size()) return QVariant();
  return r->values[i];
}

QString DataControl::text(const QString& field) const {
  const QVariant v = value(field);
  return v.isNull() ? QString() : v.toString();
}

QVariant DataControl::valueAt(int row, const QString& field) const {
  const int i = fieldIndex(field);
  if (i < 0 || row < 0 || row >= recordCount()) return QVariant();
  if (!isTable_) return rows_[row].value(i);
  if (row == pos_ && hasCurrent()) return value(field);
  Row r;
  readRow(row, &r);
  return r.values.value(i);
}

bool DataControl::setValue(const QString& field, const QVariant& v) {
  if (!isTable_) return fail(QStringLiteral("查询结果不能修改"));
  const int i = fieldIndex(field);
  if (i < 0) return fail(fileErrorMessage(path_, QStringLiteral("没有字段“%1”").arg(field)));
  const Row* r = currentRow();
  if (!r) return fail(QStringLiteral("没有当前记录"));
  const qint64 rowid = r->rowid;
  QString why;
  const bool ok = conn_->transaction([&] {
    auto q = conn_->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                             .arg(quotedName(source_), quotedName(fields_[i])),
                         {v, rowid});
    if (!q)
      why = conn_->error();
    else if (q->numRowsAffected() != 1)
      why = fileErrorMessage(path_, QStringLiteral("这一行已不在表“%1”中").arg(source_));
    return why.isEmpty();
  });
  if (!ok) return fail(why.isEmpty() ? conn_->error() : why);
  cacheIndex_ = -1;
  updateBound();
  return true;
}

bool DataControl::deleteCurrent() {
  if (!isTable_) return fail(QStringLiteral("查询结果不能删除"));
  if (!hasCurrent()) return fail(QStringLiteral("没有当前记录"));
  // What the current row showed: the row in the file must still hold it.
  const Row shown = *currentRow();
  QString why;
  const bool ok = conn_->transaction([&] {
    auto now = conn_->exec(
        QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quotedName(source_)), {shown.rowid});
    if (!now) return false;
    bool same = now->next();
    for (int i = 0; same && i < fields_.size(); ++i) {
      const QVariant a = now->value(i), b = shown.values.value(i);
      same = a.isNull() == b.isNull() && (a.isNull() || a == b);
    }
    now->finish();
    if (same) {
      auto q = conn_->exec(
          QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedName(source_)), {shown.rowid});
      if (!q) return false;
      same = q->numRowsAffected() == 1;
    }
    if (!same) why = QStringLiteral("这一行在数据库文件中已被改动或删除");
    return same;
  });
  if (!ok) return fail(why.isEmpty() ? conn_->error() : why);
  rowids_.erase(rowids_.begin() + pos_);
  deleted_ = true;
  cacheIndex_ = -1;
  updateBound();
  return true;
}

void DataControl::bind(QLabel* label, const QString& field) {
  bound_.append({label, field});
  label->setText(text(field));
}

void DataControl::updateBound() {
  for (const Binding& b : std::as_const(bound_))
    if (b.label) b.label->setText(text(b.field));
  emit currentChanged();
}

}  // namespace pf16::db
