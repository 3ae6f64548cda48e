#pragma once
#include <QString>
#include <functional>

namespace pf16::msgbox {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel };
enum class Result { Ok, Cancel };

struct Request {
  QString text;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  QString title;  // as shown: the application title when the box has none of its own
  QString detail;  // a library's own text (often not Chinese), shown under the text
};

// A modal message box. An empty title shows the application title.
Result show(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
            const QString& title = QString());

// A box whose text gives the cause in Chinese, with a library's own text as a
// detail after it ("详细信息：..."); no detail when that text is empty.
Result showWithDetail(const QString& text, const QString& detail, Icon icon = Icon::None,
                      Buttons buttons = Buttons::Ok, const QString& title = QString());

// Tests answer message boxes here instead of on screen.
using Responder = std::function<Result(const Request&)>;
void setResponder(Responder responder);

}  // namespace pf16::msgbox
