#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pf16::dialogs {

// The file dialogs and the input box of the program. Each returns nothing when
// the user cancels. Tests answer them through the responders.

struct FileRequest {
  enum class Kind { Open, Save } kind = Kind::Open;
  QString title;
  QString directory;        // start folder or proposed file
  QStringList filters;      // "text (*.a *.b)" entries in order
  int selectedFilter = 0;   // index into filters
};
std::optional<QString> openFile(const FileRequest& request);
std::optional<QString> saveFile(const FileRequest& request);

struct InputRequest {
  QString prompt;
  QString title;
  QString initial;
};
// The modal input box: the typed text, or an empty text when cancelled.
QString inputBox(const InputRequest& request);

using FileResponder = std::function<std::optional<QString>(const FileRequest&)>;
using InputResponder = std::function<QString(const InputRequest&)>;
void setFileResponder(FileResponder r);
void setInputResponder(InputResponder r);

}  // namespace pf16::dialogs
