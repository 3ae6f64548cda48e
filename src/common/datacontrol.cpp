/*
 * Keeps one current row over a table or a query result and shows its fields in bound labels.
 * refresh opens a new connection and sets up the rows: a query's are all read into rows_, while
 * for a table just the count and highest row id are kept and seek fetches one row per move. Moves
 * end in setPosition, which calls updateBound to fill the labels and then emit currentChanged.
 * Writing and deleting work on tables alone, each in one transaction, and change the state in
 * memory after the commit.
 */
#include "common/datacontrol.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/database.h"

namespace pf16::db {

DataControl::DataControl(QObject* parent) : QObject(parent) {}

// Defined here because the header merely declares Connection, and destroying the unique_ptr needs
// the complete type.
DataControl::~DataControl() = default;

// Call refresh after changing the source: until then the fields, count and rows are still those of
// the earlier one.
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

// Returns false so that a caller can record the message and leave in one statement.
bool DataControl::fail(const QString& message) {
  error_ = message;
  return false;
}

// The old state is cleared first, so a failure at any later step leaves an empty set.
bool DataControl::refresh() {
  open_ = false;
  error_.clear();
  fields_.clear();
  count_ = 0;
  lastRowid_ = 0;
  rows_.clear();
  current_ = Row();
  deleted_ = false;
  pos_ = -1;
  conn_ = std::make_unique<Connection>(path_);
  bool ok = conn_->ok();
  if (!ok) {
    fail(conn_->error());
  } else if (isTable_) {
    // Looking the table up first gives a message that names it. Letter case is ignored here, as
    // SQLite does for table names.
    const auto exists = conn_->scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name = ? COLLATE NOCASE"),
        {source_});
    if (!exists || exists->toInt() == 0) {
      ok = fail(fileErrorMessage(path_, QStringLiteral("没有表“%1”").arg(source_)));
    } else if (auto q = conn_->exec(
                   QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quotedName(source_)))) {
      // LIMIT 0 fetches no row but still describes the columns, so an empty table has field names
      // too.
      const QSqlRecord rec = q->record();
      for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
      // The count and the highest row id from one reading of the file.
      std::optional<QVariant> count, last;
      ok = conn_->transaction([&] {
        count = conn_->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(source_)));
        last = conn_->scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(quotedName(source_)));
        return count && last;
      });
      if (ok) {
        count_ = count->toInt();
        // max(rowid) of an empty table is NULL, which becomes 0 here.
        lastRowid_ = last->toLongLong();
      } else {
        fail(conn_->error());
      }
    } else {
      ok = fail(conn_->error());
    }
  } else if (auto q = conn_->exec(source_, binds_)) {
    const QSqlRecord rec = q->record();
    for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
    // The rows are copied to memory, so later moves in a query result need no file access.
    while (q->next()) {
      QVariantList values;
      for (int i = 0; i < fields_.size(); ++i) values << q->value(i);
      rows_.push_back(values);
    }
  } else {
    ok = fail(conn_->error());
  }
  if (!ok) {
    // The field names may have been read before a later step failed.
    fields_.clear();
    count_ = 0;
    rows_.clear();
  }
  // Set before the move below, because that move emits currentChanged and a handler may ask
  // isOpen().
  open_ = ok;
  if (isTable_ && recordCount() > 0) {
    moveTo(Seek::First, 0, true);
  } else {
    // This path also serves failures: the labels go blank and the signal is still sent.
    pos_ = recordCount() > 0 ? 0 : -1;
    updateBound();
  }
  return ok;
}

int DataControl::recordCount() const { return isTable_ ? count_ : int(rows_.size()); }

// Any move ends the state after a delete, so deleted_ is cleared here together with the new index.
void DataControl::setPosition(int pos) {
  pos_ = pos;
  deleted_ = false;
  updateBound();
}

// row goes in with the row id to start from and comes out as the row found. On a miss its values
// are empty and its row id is unchanged. With row ids 2, 5, 9 and a start at 5, After finds 9 and
// Before finds 2.
bool DataControl::seek(Seek how, Row* row) const {
  // The set ends at the highest row id it had when it was opened.
  QString where;
  QVariantList binds;
  switch (how) {
    case Seek::First:
      where = QStringLiteral("rowid <= ? ORDER BY rowid");
      binds = {lastRowid_};
      break;
    case Seek::Last:
      where = QStringLiteral("rowid <= ? ORDER BY rowid DESC");
      binds = {lastRowid_};
      break;
    case Seek::After:
      where = QStringLiteral("rowid > ? AND rowid <= ? ORDER BY rowid");
      // The second bound keeps out rows added since the opening: with 9 as the highest row id
      // then, a later row 10 is not reached.
      binds = {row->rowid, lastRowid_};
      break;
    case Seek::Before:
      where = QStringLiteral("rowid < ? AND rowid <= ? ORDER BY rowid DESC");
      binds = {row->rowid, lastRowid_};
      break;
    case Seek::Same:
      where = QStringLiteral("rowid = ?");
      binds = {row->rowid};
      break;
  }
  row->values.clear();
  auto q = conn_->exec(
      QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 LIMIT 1").arg(quotedName(source_), where), binds);
  if (!q || !q->next()) return false;
  row->rowid = q->value(0).toLongLong();
  // Column 0 is the row id, so field i stands in column i + 1.
  for (int i = 0; i < fields_.size(); ++i) row->values << q->value(i + 1);
  return true;
}

void DataControl::moveTo(Seek how, int pos, bool forward) {
  // seek works on a copy, so current_ is replaced only by a row that was really found.
  Row row = current_;
  if (seek(how, &row)) {
    current_ = row;
    setPosition(pos);
    return;
  }
  // No such row in the file: past the end or before the start. Rows removed
  // elsewhere are passed over.
  current_.values.clear();
  setPosition(forward ? recordCount() : -1);
}

void DataControl::moveFirst() {
  // A query result or an empty set needs an index alone; a table with rows must also fetch the
  // row.
  if (!isTable_ || recordCount() == 0) return setPosition(recordCount() > 0 ? 0 : -1);
  moveTo(Seek::First, 0, true);
}

void DataControl::moveLast() {
  if (!isTable_ || recordCount() == 0) return setPosition(recordCount() - 1);
  moveTo(Seek::Last, recordCount() - 1, false);
}

void DataControl::moveNext() {
  // After a delete the row that followed already stands at this index.
  const int pos = deleted_ || pos_ >= recordCount() ? std::min(pos_, recordCount()) : pos_ + 1;
  // With three rows and index 1 deleted, the count is 2 and pos stays 1, where the old third row
  // now stands; After finds it from the deleted row's id. If the last row was deleted, pos equals
  // the count and the move ends past the end.
  if (!isTable_ || pos >= recordCount()) return setPosition(pos);
  moveTo(pos_ < 0 ? Seek::First : Seek::After, pos, true);
}

void DataControl::movePrevious() {
  // A delete needs no special case here: the row before keeps its index, and Before starts from
  // the row id that was kept. The lower bound holds repeated calls at -1.
  const int pos = std::max(pos_ - 1, -1);
  if (!isTable_ || pos < 0) return setPosition(pos);
  // Deleting the last row leaves pos_ equal to the new count, so Last is used; it finds the right
  // row because deleteCurrent lowered lastRowid_.
  moveTo(pos_ >= recordCount() ? Seek::Last : Seek::Before, pos, false);
}

int DataControl::fieldIndex(const QString& field) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const QVariantList* DataControl::currentValues() const {
  if (!hasCurrent()) return nullptr;
  // The pointer leads into current_ or rows_, so it must not be kept across a move or refresh.
  // hasCurrent has already checked that pos_ is in range.
  return isTable_ ? &current_.values : &rows_[pos_];
}

QVariant DataControl::value(const QString& field) const {
  const QVariantList* r = currentValues();
  const int i = fieldIndex(field);
  if (!r || i < 0 || i >= r->size()) return QVariant();
  return r->at(i);
}

QString DataControl::text(const QString& field) const {
  const QVariant v = value(field);
  return v.isNull() ? QString() : v.toString();
}

QVariant DataControl::valueAt(int row, const QString& field) const {
  const int i = fieldIndex(field);
  if (i < 0 || row < 0 || row >= recordCount()) return QVariant();
  if (!isTable_) return rows_[row].value(i);
  // The current row is answered from memory. Any other table row is found by OFFSET, which steps
  // over the rows before it, so high indexes cost more than a move does.
  if (row == pos_ && hasCurrent()) return value(field);
  auto q = conn_->exec(QStringLiteral("SELECT * FROM %1 WHERE rowid <= ? ORDER BY rowid "
                                      "LIMIT 1 OFFSET ?")
                           .arg(quotedName(source_)),
                       {lastRowid_, row});
  if (!q || !q->next()) return QVariant();
  return q->value(i);
}

bool DataControl::setValue(const QString& field, const QVariant& v) {
  if (!isTable_) return fail(QStringLiteral("查询结果不能修改"));
  const int i = fieldIndex(field);
  if (i < 0) return fail(fileErrorMessage(path_, QStringLiteral("没有字段“%1”").arg(field)));
  if (!hasCurrent()) return fail(QStringLiteral("没有当前记录"));
  const qint64 rowid = current_.rowid;
  QString why;
  const bool ok = conn_->transaction([&] {
    // The name is taken from fields_, not from the caller, so it is spelled as in the table and
    // known to exist. Being part of the SQL text it is quoted, while the value is bound.
    auto q = conn_->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                             .arg(quotedName(source_), quotedName(fields_[i])),
                         {v, rowid});
    if (!q)
      why = conn_->error();
    else if (q->numRowsAffected() != 1)
      why = fileErrorMessage(path_, QStringLiteral("这一行已不在表“%1”中").arg(source_));
    return why.isEmpty();
  });
  // why is empty when the transaction could not begin or commit; the connection then holds the
  // reason.
  if (!ok) return fail(why.isEmpty() ? conn_->error() : why);
  // The row as the file now holds it.
  Row row = current_;
  // Read back because the column's type may convert the value, such as the text "5" to the number
  // 5, and deleteCurrent later compares the file with what is held here.
  if (seek(Seek::Same, &row)) current_ = row;
  updateBound();
  return true;
}

bool DataControl::deleteCurrent() {
  if (!isTable_) return fail(QStringLiteral("查询结果不能删除"));
  if (!hasCurrent()) return fail(QStringLiteral("没有当前记录"));
  // What the current row showed: the row in the file must still hold it.
  const Row& shown = current_;
  QString why;
  const bool ok = conn_->transaction([&] {
    auto now = conn_->exec(
        QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quotedName(source_)), {shown.rowid});
    if (!now) return false;
    // A row that is gone counts as changed. The loop stops at the first difference; two NULLs are
    // equal, but NULL against a value is not.
    bool same = now->next();
    for (int i = 0; same && i < fields_.size(); ++i) {
      const QVariant a = now->value(i), b = shown.values.value(i);
      same = a.isNull() == b.isNull() && (a.isNull() || a == b);
    }
    // Ends the reading of the row before the same connection deletes it.
    now->finish();
    if (same) {
      auto q = conn_->exec(
          QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedName(source_)), {shown.rowid});
      if (!q) return false;
      same = q->numRowsAffected() == 1;
    }
    // Set for a changed or missing row alone. Engine failures return earlier with why empty, so
    // the connection's error is reported for them.
    if (!same) why = QStringLiteral("这一行在数据库文件中已被改动或删除");
    return same;
  });
  if (!ok) return fail(why.isEmpty() ? conn_->error() : why);
  // Lowered after the commit, so a rolled back delete leaves the count right.
  --count_;
  // A row saved later takes the freed highest row id: it stays out of the set.
  if (current_.rowid == lastRowid_) {
    Row before = current_;
    // With row ids 7, 8, 9, deleting 9 lowers the limit to 8, and a new row that gets 9 again
    // stays outside. When no row is left the limit is 0.
    lastRowid_ = seek(Seek::Before, &before) ? before.rowid : 0;
  }
  current_.values.clear();  // the row id stays: the next move starts from it
  // pos_ is left alone; this flag makes hasCurrent false and tells moveNext not to add one.
  deleted_ = true;
  updateBound();
  return true;
}

void DataControl::bind(QLabel* label, const QString& field) {
  bound_.append({label, field});
  // The text is set at once, so a label may be bound before or after refresh.
  label->setText(text(field));
}

void DataControl::updateBound() {
  for (const Binding& b : std::as_const(bound_))
    if (b.label) b.label->setText(text(b.field));
  // Sent after the labels are filled, so a handler finds them showing the new row.
  emit currentChanged();
}

}  // namespace pf16::db
