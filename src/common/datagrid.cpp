#include "common/datagrid.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include "common/database.h"
#include "common/datacontrol.h"
#include "common/units.h"

namespace pf16::ui {

// The query model with the grid's cell texts and an empty fixed column.
class DataGrid::Model : public QSqlQueryModel {
 public:
  explicit Model(const DataGrid* grid) : grid_(grid) {}

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return QSqlQueryModel::data(index, role);
    const QVariant v = QSqlQueryModel::data(index, role);
    const auto fn = grid_->display_.constFind(record().fieldName(index.column()));
    if (fn != grid_->display_.cend()) return (*fn)(v);
    return v.isNull() ? QString() : v.toString();
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
    return QSqlQueryModel::headerData(section, orientation, role);
  }

 private:
  const DataGrid* grid_;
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
  setStyleSheet(QStringLiteral("QTableCornerButton::section { background-color: white;"
                               " border: 1px solid #a0a0a0; }"));
  verticalHeader()->setFixedWidth(px(255));
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(px(255));
}

DataGrid::~DataGrid() {
  setModel(nullptr);
  model_.reset();
  connection_.reset();
}

bool DataGrid::refresh(QString* error) {
  if (!source_) return false;
  const QString path = source_->databaseName();
  auto conn = std::make_unique<db::Connection>(path);
  if (!conn->ok()) {
    if (error) *error = conn->error();
    return false;
  }
  QSqlQuery q(conn->sql());
  bool ok = q.prepare(source_->selectText());
  const QVariantList& binds = source_->binds();
  for (int i = 0; ok && i < binds.size(); ++i) q.bindValue(i, binds.at(i));
  if (ok) ok = q.exec();
  if (!ok) {
    if (error) *error = db::fileErrorMessage(path, q.lastError().text());
    return false;
  }
  auto model = std::make_unique<Model>(this);
  model->setQuery(std::move(q));
  if (model->lastError().isValid()) {
    if (error) *error = db::fileErrorMessage(path, model->lastError().text());
    return false;
  }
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
  return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

}  // namespace pf16::ui
