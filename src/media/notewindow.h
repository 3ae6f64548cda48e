#pragma once
// The program's own window for the video player's note file, where no
// desktop program opens it: the file's text, read-only.
#include "common/form.h"

class QPlainTextEdit;

namespace pf16::media {

class NoteWindow : public Form {
  Q_OBJECT
 public:
  NoteWindow();
  // Shows the text of the file; false (nothing shown) when it cannot be read.
  bool showFile(const QString& path);
  QPlainTextEdit* textView() const { return text_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPlainTextEdit* text_;
};

}  // namespace pf16::media
