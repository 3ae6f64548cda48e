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
  // The patterns of an entry whose text does not list them in that form
  // (e.g. "视频文件(*.AVI,*.MPEG)" listing *.AVI and *.MPEG): entry i of
  // filters lists patterns[i] when that is given and not empty.
  QList<QStringList> patterns;
};

// The file name patterns that filter entry `index` of a request lists.
// Matching ignores case, as the program's dialogs do.
QStringList filterPatterns(const FileRequest& request, int index);
// Whether filter entry `index` lists a file of that name.
bool filterLists(const FileRequest& request, int index, const QString& fileName);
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
