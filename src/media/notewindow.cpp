/*
 * Shows a text file in a read-only box that fills the window, decoding the bytes before the window
 * is brought to the front.
 */
#include "media/notewindow.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringDecoder>

#include "common/fonts.h"

namespace pf16::media {

NoteWindow::NoteWindow() : Form(QStringLiteral("NoteWindow")) {
  setClientSizeTwips(9000, 6750);
  setCentredOnScreen(true);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("Text1"));
  text_->setReadOnly(true);
  text_->setFont(designFont(QStringLiteral("宋体"), 10.5));
  text_->setGeometry(rect());
}

void NoteWindow::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  text_->setGeometry(rect());
}

bool NoteWindow::showFile(const QString& path) {
  QFile file(path);
  // Leaving here keeps the caption and text of the file shown before.
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // UTF-8, or the Chinese code page of notes written on Windows.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  // The error flag is known only after the conversion above has run. Without a GB18030 decoder the
  // UTF-8 result stays, replacement characters included.
  if (utf8.hasError()) {
    QStringDecoder gb("GB18030");
    if (gb.isValid()) text = gb(bytes);
  }
  setCaption(QFileInfo(path).fileName() + QStringLiteral(" - 说明"));
  text_->setPlainText(text);
  Forms::showModeless(this);
  raise();
  activateWindow();
  return true;
}

}  // namespace pf16::media
