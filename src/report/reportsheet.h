#pragma once
// The report sheet: the common layout on which one test result is shown or
// printed. Each sheet (the report window, the record browser, the two print
// layouts) gives its own description of places, texts, colours and lines;
// the label groups carry the same numbers on every sheet.
#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

#include "common/form.h"
#include "common/types.h"

namespace pf16::report {

// Label groups by number, the same on every sheet.
constexpr int kFactorLetterFirst = 38;   // Label38 .. Label53
constexpr int kLowTraitFirst = 22;       // Label22 .. Label37
constexpr int kHighTraitFirst = 54;      // Label54 .. Label69

// One standard-score step of the profile curve and one table row, in twips.
constexpr int kScoreStepTwips = 550;
constexpr int kRowTwips = 240;

// One label of a sheet.
struct SheetText {
  QString name;                 // design name, e.g. "Label15"
  QString caption;
  int x = 0, y = 0;             // left, top in twips
  int w = -1, h = -1;           // no size: the label sizes itself to its caption
  QColor fore;                  // invalid: the sheet's text colour
  QColor back;                  // invalid: transparent
  QString font;                 // empty: the sheet's font
  double points = 0;
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  bool wrap = false;            // breaks its caption into lines at its width
  bool visible = true;
  int centreLeft = -1;          // when set, centred between these x positions
  int centreRight = -1;
  int minLeft = -1;             // when set, a centred label's left edge stays
  int maxLeft = -1;             // within these
};

// What a sheet looks like: every label, the design lines, the middle line and
// the base point of the profile curve.
struct SheetDescription {
  QString font = QStringLiteral("宋体");
  double points = 9;
  std::vector<SheetText> texts;
  std::vector<TwipLine> lines;
  TwipLine middleScoreLine{};
  QPoint curveOrigin;           // point of standard score 0 in the first row

  SheetText& add(SheetText t) {
    texts.push_back(std::move(t));
    return texts.back();
  }
  void line(int x1, int y1, int x2, int y2, const QColor& c = Qt::black, int widthPx = 1,
            Qt::PenStyle style = Qt::SolidLine) {
    lines.push_back(TwipLine{x1, y1, x2, y2, c, widthPx, style});
  }

  // A label at (x, y), of the given size or sized to its caption. The
  // reference holds until the next label is added.
  SheetText& text(const QString& name, const QString& caption, int x, int y, int w = -1,
                  int h = -1);
  // A label centred between two x positions.
  SheetText& centred(const QString& name, const QString& caption, int y, int left, int right);

  // Fixed captions, each at its place and sized to its text.
  struct CaptionPlace {
    const char* name;
    const char* caption;
    int x, y;
  };
  void captions(std::initializer_list<CaptionPlace> places);

  // The PersonalDataLabels (Label86 .. Label96), 210 high, in label order.
  struct ValuePlace {
    int x, y, w;
  };
  void personalDataLabels(const std::array<ValuePlace, kPersonalDataCount>& places,
                          const QColor& fore = QColor());

  // The 16 rows of the factor table: letter, raw score, standard score and
  // the two descriptors, row k's labels at firstTop + 240·(k−1).
  struct FactorRows {
    int firstTop;
    int letterX, rawX, standardX;
    int lowLeft, lowRight, highLeft, highRight;  // descriptor columns
    QColor rawColor, standardColor;             // invalid: the sheet's colour
    QColor traitColor = QColor();
    Qt::Alignment rawAlign = Qt::AlignLeft | Qt::AlignTop;
    int standardW = 270;
    // When set, the descriptors' left edges stay within these.
    int lowMinLeft = -1, lowMaxLeft = -1, highMinLeft = -1, highMaxLeft = -1;
  };
  void factorRows(const FactorRows& rows, const std::array<QString, kFactorCount>& highTraits);

  // The composite block in label order (Label124 .. Label131): each caption,
  // its value label and "分" right behind it, or at unitX when given.
  // Captions are Label113 .. Label120 and the "分" labels Label121 ..
  // Label123, Label133 .. Label137, unless a sheet names them itself.
  struct CompositePlace {
    int captionX, valueX, y;
    int unitX = -1;
    const char* captionName = nullptr;
    const char* unitName = nullptr;
  };
  void compositeBlock(const std::array<CompositePlace, kCompositeCount>& places,
                      const QColor& back = QColor());
};

// The fixed texts shared by the sheets.
const std::array<QString, kFactorCount>& factorLetters();
const std::array<QString, kFactorCount>& lowScoreTraits();
// High-score descriptors as the report window shows them; the printed and
// browsed sheets differ in a few rows and change their own copy.
const std::array<QString, kFactorCount>& highScoreTraits();
extern const QString kFootnote;  // Label132 of the report window and print layout 1
extern const QString kScaleDigits;  // "0    1     2 ..." of the report window

// The description of the report window formzyl4.
SheetDescription reportWindowSheet();

// A sheet built onto a window: its labels and design lines, with access to
// the label groups by number.
class ReportSheet {
 public:
  // Creates the labels of the description on the window and adds its lines.
  void build(Form* form, const SheetDescription& d);

  Form* form() const { return form_; }
  QLabel* label(int number) const;
  QLabel* rawScore(int factor) const { return label(kRawScoreLabelFirst + factor); }
  QLabel* standardScore(int factor) const { return label(kStandardScoreLabelFirst + factor); }
  QLabel* personalData(int i) const { return label(kPersonalDataLabelFirst + i); }
  QLabel* composite(int i) const { return label(kCompositeScoreLabelFirst + i); }
  QLabel* factorLetter(int factor) const { return label(kFactorLetterFirst + factor); }
  QLabel* lowTrait(int factor) const { return label(kLowTraitFirst + factor); }
  QLabel* highTrait(int factor) const { return label(kHighTraitFirst + factor); }

  // Caption of a label by number (empty when the sheet has no such label).
  QString text(int number) const;
  void setText(int number, const QString& caption);

  // The vertical guide at standard score 5, on the window's drawing.
  void drawMiddleScoreLine();
  // Where the curve passes standard score s in row k (1 to 16).
  QPoint curvePoint(int row, int score) const;
  // The captions of the StandardScoreLabels as whole numbers from 0 to 10,
  // in factor order; nullopt when one is not, with its factor in *badFactor.
  std::optional<std::array<int, kFactorCount>> standardScores(int* badFactor = nullptr) const;
  // ProfileCurve: 15 segments through the points of the 16 scores, row by
  // row, on the window's drawing.
  void drawProfileCurve(const std::array<int, kFactorCount>& scores, const QColor& color);
  const SheetDescription& description() const { return desc_; }

 private:
  Form* form_ = nullptr;
  SheetDescription desc_;
  std::vector<QLabel*> byNumber_;
};

}  // namespace pf16::report
