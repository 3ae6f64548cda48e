/*
 * Asks the user for a file or a line of text and returns the answer. openFile and saveFile set the
 * kind on a copy of the request and share runFileDialog; a responder, when set, answers in place
 * of the dialog. Filter entries may carry patterns apart from their text, and both the dialog and
 * filterPatterns prefer those.
 */
#include "common/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QRegularExpression>

#include "common/appinfo.h"

namespace pf16::dialogs {

namespace {
FileResponder& fileResponder() {
  static FileResponder r;
  return r;
}
InputResponder& inputResponder() {
  static InputResponder r;
  return r;
}

// Lists the patterns of the chosen entry where its text does not give them.
void applyPatterns(QFileDialog& dlg, const FileRequest& req) {
  // The entry is found by its text, so of two entries with the same text the first one's patterns
  // count.
  const int index = int(req.filters.indexOf(dlg.selectedNameFilter()));
  if (index < 0 || index >= req.patterns.size() || req.patterns.at(index).isEmpty()) return;
  // The model is an inner child of Qt's own dialog, which is why the native one must stay off.
  if (auto* model = dlg.findChild<QFileSystemModel*>())
    model->setNameFilters(req.patterns.at(index));
}

std::optional<QString> runFileDialog(const FileRequest& req) {
  if (fileResponder()) return fileResponder()(req);
  QFileDialog dlg(QApplication::activeWindow(), req.title, req.directory);
  // Qt's own dialog: it speaks the program's language whatever the desktop's,
  // and its listing can take patterns apart from the texts.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(req.kind == FileRequest::Kind::Open ? QFileDialog::AcceptOpen
                                                        : QFileDialog::AcceptSave);
  dlg.setFileMode(req.kind == FileRequest::Kind::Open ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  if (!req.filters.isEmpty()) {
    dlg.setNameFilters(req.filters);
    if (req.selectedFilter >= 0 && req.selectedFilter < req.filters.size())
      dlg.selectNameFilter(req.filters.at(req.selectedFilter));
    if (!req.patterns.isEmpty()) {
      // Once for the entry chosen at the start, then again at each change, since the dialog takes
      // patterns from the entry's text. The captured references hold because the connection ends
      // with dlg.
      applyPatterns(dlg, req);
      QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                       [&dlg, &req] { applyPatterns(dlg, req); });
    }
  }
  // Here directory may name a proposed file, which this puts in the name field.
  if (req.kind == FileRequest::Kind::Save && !req.directory.isEmpty())
    dlg.selectFile(req.directory);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().constFirst();
}
}  // namespace

QStringList filterPatterns(const FileRequest& request, int index) {
  if (index >= 0 && index < request.patterns.size() && !request.patterns.at(index).isEmpty())
    return request.patterns.at(index);
  if (index < 0 || index >= request.filters.size()) return {};
  // "text (*.a *.b)": the patterns between the last parentheses.
  static const QRegularExpression inParens(QStringLiteral("\\(([^()]*)\\)\\s*$"));
  // Only spaces part the patterns: "(*.a *.b)" gives two, but "(*.AVI,*.MPEG)" would give the
  // single "*.AVI,*.MPEG", so such an entry needs its own patterns.
  const QRegularExpressionMatch m = inParens.match(request.filters.at(index));
  // An entry without parentheses, such as "*.txt", is itself the pattern.
  if (!m.hasMatch()) return {request.filters.at(index).trimmed()};
  return m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool filterLists(const FileRequest& request, int index, const QString& fileName) {
  // An index outside the request gives no patterns, and then no name matches.
  return QDir::match(filterPatterns(request, index), fileName);
}

std::optional<QString> openFile(const FileRequest& request) {
  FileRequest r = request;
  r.kind = FileRequest::Kind::Open;
  return runFileDialog(r);
}

std::optional<QString> saveFile(const FileRequest& request) {
  FileRequest r = request;
  r.kind = FileRequest::Kind::Save;
  return runFileDialog(r);
}

QString inputBox(const InputRequest& request) {
  if (inputResponder()) return inputResponder()(request);
  bool ok = false;
  const QString title = request.title.isEmpty() ? kAppTitle : request.title;
  QString text = QInputDialog::getText(QApplication::activeWindow(), title, request.prompt,
                                       QLineEdit::Normal, request.initial, &ok);
  return ok ? text : QString();
}

// Setting an empty responder brings the dialog back.
void setFileResponder(FileResponder r) { fileResponder() = std::move(r); }
void setInputResponder(InputResponder r) { inputResponder() = std::move(r); }

}  // namespace pf16::dialogs
