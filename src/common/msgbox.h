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
};

// A modal message box. An empty title shows the application title.
Result show(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
            const QString& title = QString());

// A message that gives the cause in Chinese, followed by a library's own
// text (often not Chinese) as a detail: "text（source：foreign）"; the text
// alone when there is no foreign text.
QString withDetail(const QString& text, const QString& source, const QString& foreign);

// Tests answer message boxes here instead of on screen.
using Responder = std::function<Result(const Request&)>;
void setResponder(Responder responder);

}  // namespace pf16::msgbox
