/*
 * Packs each message into a Request, then either hands it to a replaceable responder or shows it
 * as a modal Qt box; both ways return the same Ok or Cancel.
 */
#include "common/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "common/appinfo.h"

namespace pf16::msgbox {

namespace {
// Empty until setResponder() fills it; an empty std::function tests false, which sends show() to
// the real box.
Responder& responder() {
  static Responder r;
  return r;
}
}  // namespace

void setResponder(Responder r) { responder() = std::move(r); }

QString withDetail(const QString& text, const QString& source, const QString& foreign) {
  const QString detail = foreign.trimmed();
  if (detail.isEmpty()) return text;
  // The two-argument arg() fills both places in one pass, so a "%2" inside source is not taken for
  // a place marker.
  return text + QStringLiteral("（%1：%2）").arg(source, detail);
}

Result show(const QString& text, Icon icon, Buttons buttons, const QString& title) {
  Request req{text, icon, buttons, title.isEmpty() ? kAppTitle : title};
  if (responder()) return responder()(req);

  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(req.title);
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
  }
  QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  QPushButton* cancel = nullptr;
  if (buttons == Buttons::OkCancel) {
    cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
  } else {
    box.setEscapeButton(ok);
  }
  box.setDefaultButton(ok);
  box.exec();
  // Without a cancel button every way of closing the box counts as Ok; with one, Escape gives
  // Cancel.
  return box.clickedButton() == ok || !cancel ? Result::Ok : Result::Cancel;
}

}  // namespace pf16::msgbox
