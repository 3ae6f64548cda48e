/*
 * Copies the rows of a data source's statement into a temporary table and shows them through a
 * table model that reads 256 rows at a time. refresh builds the connection, the table and the
 * model aside and swaps them in only when its steps have worked. The view uses the model and the
 * model uses the connection, so they are let go in that order. The text accessors drive the same
 * paging as the view: asking for a far row reads the pages before it.
 */
#include "common/datagrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

#include "common/database.h"
#include "common/datacontrol.h"
#include "common/units.h"

namespace pf16::ui {

namespace {
// The result of the last refresh, in the grid connection's temporary
// database: rowid 1 up in the order of the result.
const QString kResultTable = QStringLiteral("temp.pf16_grid_result");
constexpr int kFetchRows = 256;

// The record source as one statement, without a closing semicolon.
QString statementOf(QString sql) {
  // Trimming again after each cut is what reaches a semicolon behind a space: "SELECT 1 ; ;"
  // becomes "SELECT 1 ;" and then "SELECT 1".
  sql = sql.trimmed();
  while (sql.endsWith(QLatin1Char(';'))) sql = sql.chopped(1).trimmed();
  return sql;
}
}  // namespace

// The grid's cell texts over the taken result, read a page at a time, with an
// empty fixed column.
class DataGrid::Model : public QAbstractTableModel {
 public:
  // The grid and the connection are borrowed and must outlive the model.
  Model(const DataGrid* grid, db::Connection* conn, QStringList fields, int total)
      : grid_(grid), conn_(conn), fields_(std::move(fields)), total_(total) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // Counts the rows read so far, not total_. Table cells have no children, hence 0 under a valid
    // parent.
    return parent.isValid() ? 0 : int(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(fields_.size());
  }
  bool canFetchMore(const QModelIndex& parent = {}) const override {
    return !parent.isValid() && int(rows_.size()) < total_;
  }
  void fetchMore(const QModelIndex& parent = {}) override {
    if (!canFetchMore(parent)) return;
    std::vector<QVariantList> page;
    // Rowids run from 1 without gaps, so the number of rows held is also the last rowid read: with
    // 256 held, the next page is rowids 257 to 512.
    if (auto q = conn_->exec(
            QStringLiteral("SELECT * FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT ?").arg(kResultTable),
            {qint64(rows_.size()), kFetchRows})) {
      while (q->next()) {
        QVariantList values;
        for (int i = 0; i < fields_.size(); ++i) values << q->value(i);
        page.push_back(std::move(values));
      }
    }
    // The taken result cannot shrink; a failed read ends the rows there.
    if (page.empty()) {
      // Lowering the total turns canFetchMore false; otherwise the loops in rowCount and cell
      // would never end.
      total_ = int(rows_.size());
      return;
    }
    const int first = int(rows_.size());
    // The last row is inclusive: 256 rows held and 100 read announce rows 256 to 355.
    beginInsertRows({}, first, first + int(page.size()) - 1);
    for (auto& r : page) rows_.push_back(std::move(r));
    endInsertRows();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(rows_.size()))
      return QVariant();
    const QVariant v = rows_[index.row()].value(index.column());
    // Looked up at each call, so a format set after refresh counts too. It is also given null
    // values, which otherwise show as empty text.
    const auto fn = grid_->display_.constFind(fields_.value(index.column()));
    if (fn != grid_->display_.cend()) return (*fn)(v);
    return v.isNull() ? QString() : v.toString();
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return QString();
    return fields_.value(section);
  }

 private:
  const DataGrid* grid_;
  db::Connection* conn_;
  QStringList fields_;
  int total_;
  std::vector<QVariantList> rows_;
};

DataGrid::DataGrid(QWidget* parent, const QString& name, int x, int y, int w, int h)
    : QTableView(parent) {
  setObjectName(name);
  setGeometry(pxRect(x, y, w, h));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  // White cells, the fixed row and column included.
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  const QString white = QStringLiteral(
      "QHeaderView::section { background-color: white; border: 1px solid #a0a0a0;"
      " padding: 0 2px; } QTableCornerButton::section { background-color: white;"
      " border: 1px solid #a0a0a0; }");
  horizontalHeader()->setStyleSheet(white);
  verticalHeader()->setStyleSheet(white);
  // The corner button is a child of the table view, not of a header, so the header style sheets do
  // not reach it.
  setStyleSheet(QStringLiteral("QTableCornerButton::section { background-color: white;"
                               " border: 1px solid #a0a0a0; }"));
  verticalHeader()->setFixedWidth(px(255));
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(px(255));
}

DataGrid::~DataGrid() {
  // The members go before the base class does, so the view drops the model first, while model and
  // connection both still exist.
  setModel(nullptr);
  model_.reset();
  connection_.reset();
}

bool DataGrid::refresh(QString* error) {
  if (!source_) return false;
  auto conn = std::make_unique<db::Connection>(source_->databaseName());
  // Reads conn, so it can serve only until conn is moved into connection_.
  auto failed = [&] {
    if (error) *error = conn->error();
    return false;
  };
  if (!conn->ok()) return failed();
  // The taken result stays in memory, apart from the database file.
  if (!conn->exec(QStringLiteral("PRAGMA temp_store = MEMORY"))) return failed();
  // One statement reads the whole result and ends, releasing the file.
  if (!conn->exec(QStringLiteral("CREATE TEMP TABLE %1 AS %2")
                      .arg(kResultTable, statementOf(source_->selectText())),
                  source_->binds()))
    return failed();
  const auto total = conn->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kResultTable));
  if (!total) return failed();
  QStringList fields;
  {
    // LIMIT 0 gives the field names without a row, so an empty result still has its columns.
    auto q = conn->exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(kResultTable));
    if (!q) return failed();
    const QSqlRecord rec = q->record();
    for (int i = 0; i < rec.count(); ++i) fields << rec.fieldName(i);
  }
  auto model = std::make_unique<Model>(this, conn.get(), fields, total->toInt());
  model->fetchMore();
  // The view changes over while the old model still exists; the assignment below destroys that
  // one.
  setModel(model.get());
  // The old result goes before its connection.
  model_ = std::move(model);
  connection_ = std::move(conn);
  return true;
}

void DataGrid::clearResult() {
  setModel(nullptr);
  model_.reset();
  connection_.reset();
}

void DataGrid::setDisplay(const QString& field, std::function<QString(const QVariant&)> format) {
  display_.insert(field, std::move(format));
}

int DataGrid::columnCount() const { return model_ ? model_->columnCount() : 0; }

// Of 600 rows, refresh has read 256 and the loop reads 256 and then 88.
int DataGrid::rowCount() {
  if (!model_) return 0;
  while (model_->canFetchMore()) model_->fetchMore();
  return model_->rowCount();
}

QString DataGrid::head(int column) const {
  return model_ ? model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                : QString();
}

QString DataGrid::cell(int row, int column) {
  if (!model_) return QString();
  while (row >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
  // A row or column outside the result gives an invalid index, which data answers with an empty
  // value, so the text is empty.
  return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

}  // namespace pf16::ui
