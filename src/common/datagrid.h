#pragma once
// A read-only grid bound to a data source: one column per field of its
// record source, headed by the field's name, and one row per record in the
// order the database returns them. The result is taken at once into a
// table of the grid's own connection, outside the database file, and read
// from there as rows come into view: a large result shows at once, stays as
// it was taken, and no read of the database file stays open between fetches.
#include <QHash>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace pf16::db {
class Connection;
class DataControl;
}  // namespace pf16::db

namespace pf16::ui {

class DataGrid : public QTableView {
  Q_OBJECT
 public:
  // Placed in twips on its parent and named by its design name.
  DataGrid(QWidget* parent, const QString& name, int xTw, int yTw, int wTw, int hTw);
  ~DataGrid() override;

  // The data source whose database file and record source the grid shows.
  void setDataSource(const db::DataControl* source) { source_ = source; }
  // Reads the data source's record source anew, on a connection of the
  // grid's own. On failure (file missing or unreadable, query refused) the
  // grid keeps what it showed and *error says why, naming the file.
  bool refresh(QString* error = nullptr);
  // Shows nothing: no columns, no rows.
  void clearResult();

  // How the values of one field are written in its cells; by default as
  // their text.
  void setDisplay(const QString& field, std::function<QString(const QVariant&)> format);

  // What the grid shows. rowCount reads the whole result first.
  int columnCount() const;
  int rowCount();
  QString head(int column) const;
  QString cell(int row, int column);

 private:
  class Model;
  const db::DataControl* source_ = nullptr;
  std::unique_ptr<db::Connection> connection_;  // outlives model_
  std::unique_ptr<Model> model_;
  QHash<QString, std::function<QString(const QVariant&)>> display_;
};

}  // namespace pf16::ui
