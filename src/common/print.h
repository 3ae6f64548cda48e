#pragma once
// Printing a layout window's image: its background, design lines, the
// controls that are not hidden and its drawing, at its client size. A page
// carries the image at its true size (1440 twips to the inch) from the top
// left of the printable area, scaled down only where it would not fit.
#include <QPageLayout>
#include <QString>

class QPainter;

namespace pf16 {
class Form;
}

namespace pf16::print {

// Title of the message of a print that cannot happen.
inline const QString kFailureTitle = QStringLiteral("出错信息");

// The message of a print that cannot happen, for a reason such as
// "没有可用的打印机": it says that nothing was printed.
QString failureMessage(const QString& reason);

// Shows the message of a print that cannot happen; the printing system's own
// text, where there is one, follows as a detail.
void showFailure(const QString& reason, const QString& detail = QString());

// The cause, in Chinese, of a job the printing system refused with that IPP
// status.
QString refusalReason(int ippStatus);

// Paints the window's image with the painter, its top left at the painter's
// origin, `scale` device units to one logical pixel. A window that was never
// shown renders as well.
void renderForm(Form* form, QPainter& painter, double scale);

// The page a print of the window puts on paper of the given layout, written
// as a one-page PDF file. false (with the reason) when the file cannot be
// written.
bool renderToPdf(Form* form, const QString& path, const QPageLayout& layout,
                 QString* error = nullptr);

// PrintForm: one page with the window's image on the default printer, with no
// dialog. A print that cannot happen (no default printer, a page that cannot
// be made, a printer that refuses the job) shows the common message and
// returns false; nothing else changes.
bool printForm(Form* form);

// The CUPS job of the last print that was handed to a printer, 0 before the
// first. Tests find the printed page by it.
int lastJobId();

}  // namespace pf16::print
