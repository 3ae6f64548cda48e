#pragma once
#include <QString>
#include <array>

#include <QVariantList>

#include "common/datagrid.h"
#include "common/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pf16::db {
class DataControl;
}

namespace pf16 {

// The classified query: lists the stored records that match one criterion
// (name, sex, education, occupation or test date) in a read-only grid.
class ClassifiedQuery : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl12"};
  ClassifiedQuery();
  void load() override;

  ui::DataGrid* grid() const { return grid_; }
  // Data1: the grid's data source, its record source the current query
  // (the whole table after the load).
  db::DataControl* data() const { return data1_; }

  // QueryByField: rows 1 to 4, the field compared with the input's text as
  // it stands; an empty input shows the row's message and lists every record.
  void queryByField(const QString& field, const QString& text, const QString& emptyMessage);
  // QueryByTestDate: the records whose test date is the day of the three
  // date boxes; an invalid date runs no query.
  void queryByTestDate();

 private:
  void chooseRow(int row);
  // Sets Data1's record source to the query and refreshes the grid; on
  // failure the grid keeps its rows and the user is told.
  void runQuery(const QString& sql, const QVariantList& binds);

  std::array<QRadioButton*, 5> options_{};
  std::array<QPushButton*, 5> buttons_{};
  QLineEdit* text1_;
  QComboBox* combo1_;
  QComboBox* combo2_;
  QComboBox* combo3_;
  QComboBox* cboYear_;
  QComboBox* cboMonth_;
  QComboBox* cboDay_;
  db::DataControl* data1_;
  ui::DataGrid* grid_;
};

}  // namespace pf16
