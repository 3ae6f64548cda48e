#pragma once
// The data source of a window: a table or a query of the database file, one
// current row, navigation, and labels that show fields of the current row.
// Rows of a table are fetched as needed: each move finds the next row by
// row id with one indexed lookup; the set is the rows up to the highest row
// id when it was opened.
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace pf16::db {

class Connection;

class DataControl : public QObject {
  Q_OBJECT
 public:
  explicit DataControl(QObject* parent = nullptr);
  ~DataControl() override;

  // DatabaseName: the path of the database file.
  void setDatabaseName(const QString& path) { path_ = path; }
  const QString& databaseName() const { return path_; }
  // RecordSource: a table name (rows can be written back and deleted) ...
  void setRecordSource(const QString& table);
  // ... or a query text with bound values (its rows are read once and only read).
  void setRecordSource(const QString& sql, const QVariantList& binds);
  bool isTable() const { return isTable_; }
  // The record source as one query: a table's rows in table order, or the
  // query text; and the values bound to its placeholders.
  QString selectText() const;
  const QVariantList& binds() const { return binds_; }

  // Refresh: opens the database file and the record source anew, at the
  // first row. False when either cannot be opened; error() says why and the
  // set is then empty.
  bool refresh();
  bool isOpen() const { return open_; }
  const QString& error() const { return error_; }

  void moveFirst();
  void movePrevious();
  void moveNext();
  void moveLast();
  // Before the first row; past the last row. Both hold for an empty set.
  bool bof() const { return pos_ < 0 || recordCount() == 0; }
  bool eof() const { return pos_ >= recordCount() || recordCount() == 0; }
  bool hasCurrent() const {
    return !bof() && !eof() && !deleted_ && (!isTable_ || !current_.values.isEmpty());
  }
  int recordCount() const;
  // Index of the current row from 0 (-1 before the first, recordCount() past the last).
  int position() const { return pos_; }

  QStringList fieldNames() const { return fields_; }
  // A field of the current row by name (letter case does not matter); no
  // value where there is no current row.
  QVariant value(const QString& field) const;
  // The same as text: empty where there is no value or no current row.
  QString text(const QString& field) const;
  // A field of any row of the set, by row index and field name.
  QVariant valueAt(int row, const QString& field) const;

  // Writes a field of the current row of a table, in one transaction. False
  // (and error()) when it fails or there is no current row.
  bool setValue(const QString& field, const QVariant& value);
  // Delete: removes the current row of a table at once, in one transaction;
  // refused when the row in the file no longer holds what the row showed.
  // Afterwards no row is current until the next move; the next MoveNext
  // comes to the row that followed it.
  bool deleteCurrent();

  // Shows a field of the current row in a label, as text.
  void bind(QLabel* label, const QString& field);

 signals:
  // The current row changed (a move, a refresh, a delete, a write).
  void currentChanged();

 private:
  struct Row {
    qint64 rowid = -1;
    QVariantList values;
  };
  enum class Seek { First, Last, After, Before, Same };
  int fieldIndex(const QString& field) const;
  bool fail(const QString& message);
  void setPosition(int pos);
  const QVariantList* currentValues() const;
  // Table: reads the row that the seek finds from the current row id into
  // *row; false when there is none.
  bool seek(Seek how, Row* row) const;
  // Table: the move to the row a seek finds, at index pos; past the end
  // (forward) or before the start when there is none.
  void moveTo(Seek how, int pos, bool forward);
  void updateBound();

  QString path_;
  QString source_;
  QVariantList binds_;
  bool isTable_ = true;
  std::unique_ptr<Connection> conn_;
  bool open_ = false;
  QString error_;
  QStringList fields_;
  int count_ = 0;                       // table: the rows of the set
  qint64 lastRowid_ = 0;                // table: the highest row id of the set
  std::vector<QVariantList> rows_;      // query: the rows read
  int pos_ = -1;
  bool deleted_ = false;
  // Table: the current row as read; no values when the move found none. Its
  // row id stays after a delete, for the next move.
  Row current_;
  struct Binding {
    QPointer<QLabel> label;
    QString field;
  };
  QList<Binding> bound_;
};

}  // namespace pf16::db
