#pragma once
#include <QString>
#include <array>

#include "common/datagrid.h"
#include "common/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pf16 {

// The classified query: lists the stored records that match one criterion
// (name, sex, education, occupation or test date) in a read-only grid.
class FormZyl12 : public Form {
  Q_OBJECT
 public:
  FormZyl12();
  void load() override;

  ui::DataGrid* grid() const { return grid_; }
  // The query the grid shows (the whole table after the load).
  const db::RecordSource& recordSource() const { return source_; }

  // QueryByField: rows 1 to 4, the field compared with the input's text as
  // it stands; an empty input shows the row's message and lists every record.
  void queryByField(const QString& field, const QString& text, const QString& emptyMessage);
  // QueryByTestDate: the records whose test date is the day of the three
  // date boxes; an invalid date runs no query.
  void queryByTestDate();

 private:
  void chooseRow(int row);
  // Points the grid at the source and refreshes it; on failure the grid
  // keeps its rows and the user is told.
  void refresh(const db::RecordSource& source);

  std::array<QRadioButton*, 5> options_{};
  std::array<QPushButton*, 5> buttons_{};
  QLineEdit* text1_;
  QComboBox* combo1_;
  QComboBox* combo2_;
  QComboBox* combo3_;
  QComboBox* cboYear_;
  QComboBox* cboMonth_;
  QComboBox* cboDay_;
  ui::DataGrid* grid_;
  db::RecordSource source_;
};

}  // namespace pf16
