#include "common/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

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

std::optional<QString> runFileDialog(const FileRequest& req) {
  if (fileResponder()) return fileResponder()(req);
  QFileDialog dlg(QApplication::activeWindow(), req.title, req.directory);
  dlg.setAcceptMode(req.kind == FileRequest::Kind::Open ? QFileDialog::AcceptOpen
                                                        : QFileDialog::AcceptSave);
  dlg.setFileMode(req.kind == FileRequest::Kind::Open ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  if (!req.filters.isEmpty()) {
    dlg.setNameFilters(req.filters);
    if (req.selectedFilter >= 0 && req.selectedFilter < req.filters.size())
      dlg.selectNameFilter(req.filters.at(req.selectedFilter));
  }
  if (req.kind == FileRequest::Kind::Save && !req.directory.isEmpty())
    dlg.selectFile(req.directory);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().constFirst();
}
}  // namespace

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

void setFileResponder(FileResponder r) { fileResponder() = std::move(r); }
void setInputResponder(InputResponder r) { inputResponder() = std::move(r); }

}  // namespace pf16::dialogs
