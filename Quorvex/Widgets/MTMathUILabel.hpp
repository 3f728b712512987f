#pragma once
// The view that shows one formula. It holds LaTeX or a parsed math list, typesets it with a math
// font, places the display tree inside its bounds by alignment and insets, reports its natural
// size rounded up to whole device pixels, and draws the tree. Its drawing space is the tree's own:
// origin at the bottom left, y growing upwards.
//
// A parse error is not an exception: the label keeps the error and, with inline errors on, shows
// its description in red over its bounds. A label that retains its typeset layout typesets once
// per input change however often it is measured and laid out, and can hand that layout to another
// label (adoptTypesetLayoutFromLabel) so a formula typeset ahead of time is not typeset again. A
// formula can also be typeset with no label at all, on any thread (typeset, fittingSize,
// placement), and handed to a label made later (adoptTypesetLayout).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QColor>
#include <QPainter>
#include <QMarginsF>
#include <QSizeF>
#include <QWidget>

#include "Builder/MTParseError.hpp"
#include "Display/MTMathListDisplay.hpp"
#include "Fonts/MTFont.hpp"
#include "MathList/MTMathList.hpp"

class MTLabel;

class MTMathUILabel : public QWidget {
 public:
  // Top, left, bottom, right.
  struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
  };
  enum LabelMode : std::uint32_t { kMTMathUILabelModeDisplay = 0, kMTMathUILabelModeText = 1 };
  enum TextAlignment : std::uint32_t { kMTTextAlignmentLeft = 0, kMTTextAlignmentCenter = 1, kMTTextAlignmentRight = 2 };

  // What a label typesets from its inputs, made away from any label: the font and its size, the
  // mode, the list with the LaTeX the label reports for it, the parse error, and the tree.
  struct TypesetLayout {
    std::shared_ptr<MTFont> font;
    double fontSize = 20;
    std::uint32_t labelMode = kMTMathUILabelModeDisplay;
    MTMathListPtr mathList;
    std::optional<std::u16string> latex;
    std::optional<MTParseError> error;
    MTMathListDisplayPtr display;
  };

  explicit MTMathUILabel(QWidget* parent = nullptr);
  ~MTMathUILabel() override;

  // Typesetting input: each change drops the retained tree and asks for layout.
  const std::optional<std::u16string>& latex() const { return latex_; }
  void setLatex(const std::optional<std::u16string>& latex);
  const MTMathListPtr& mathList() const { return mathList_; }
  void setMathList(const MTMathListPtr& mathList);
  const std::shared_ptr<MTFont>& font() const { return font_; }
  // Raises for an absent font.
  void setFont(const std::shared_ptr<MTFont>& font);
  double fontSize() const { return fontSize_; }
  // A fresh copy of the current font at the size.
  void setFontSize(double fontSize);
  std::uint32_t labelMode() const { return labelMode_; }
  void setLabelMode(std::uint32_t labelMode);
  // The parse error of the last LaTeX.
  const std::optional<MTParseError>& error() const { return error_; }

  // Placement and colour: the typeset tree stays valid.
  const EdgeInsets& contentInsets() const { return contentInsets_; }
  void setContentInsets(const EdgeInsets& insets);
  std::uint32_t textAlignment() const { return textAlignment_; }
  void setTextAlignment(std::uint32_t alignment);
  const QColor& textColor() const { return textColor_; }
  // Raises for an invalid (absent) colour.
  void setTextColor(const QColor& color);

  bool displayErrorInline() const { return displayErrorInline_; }
  // Takes effect at the next setLatex.
  void setDisplayErrorInline(bool displayErrorInline) { displayErrorInline_ = displayErrorInline; }
  bool retainsTypesetLayout() const { return retainsTypesetLayout_; }
  void setRetainsTypesetLayout(bool retainsTypesetLayout);

  // The tree last laid out and drawn.
  const MTMathListDisplayPtr& displayList() const { return displayList_; }
  MTLabel& errorLabel() const { return *errorLabel_; }

  MTLineStyle currentStyle() const { return lineStyle(labelMode_); }
  static MTLineStyle lineStyle(std::uint32_t labelMode) { return labelMode == 0 ? kMTLineStyleDisplay : kMTLineStyleText; }
  // Device pixels per point of the window that shows the label; 1 while it is shown nowhere.
  double screenScale() const;
  // The tree of the current math list: the retained one when kept, else typeset afresh.
  virtual MTMathListDisplayPtr typesetDisplayList() const;

  // Takes over a detached label's typeset state (font, mode, list, LaTeX, error) and its retained
  // tree without typesetting. Both labels must retain their layout and the source must have no
  // parent and not be shown; the source is left with its list but no tree.
  void adoptTypesetLayoutFromLabel(MTMathUILabel& label);
  // Takes over a formula typeset away from any label, as its retained tree, without typesetting;
  // the label must retain its layout. An error is shown as setLatex shows one.
  void adoptTypesetLayout(TypesetLayout layout);

  // What the label does with its inputs, for any thread: the tree of the list (none for no list),
  // its natural size with the insets rounded up to whole device pixels at the scale, and where the
  // tree's origin goes in bounds of the size.
  static MTMathListDisplayPtr typeset(const MTMathListPtr& list, const std::shared_ptr<MTFont>& font, std::uint32_t labelMode);
  static QSizeF fittingSize(const MTMathListDisplay* display, const EdgeInsets& insets, double scale);
  static QPointF placement(const MTMathListDisplay& display, QSizeF bounds, const EdgeInsets& insets, std::uint32_t alignment,
                           double fontSize);

  // Layout: places the tree in the bounds. layout() runs layoutSubviews; layoutSubtreeIfNeeded
  // lays out now when something asked for it. A request is met by a layout pass from the event
  // loop, or earlier by drawing.
  virtual void layout();
  void layoutSubviews();
  void layoutSubtreeIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  void setNeedsLayout();
  void setNeedsDisplay() {
    ++drawingGeneration_;
    update();
  }
  // Changes at every request for a layout or a redisplay: a drawing of the label made at one
  // generation shows it as long as the generation stays.
  std::uint64_t drawingGeneration() const { return drawingGeneration_; }

  // The natural size: ink width and height plus insets, rounded up to whole device pixels. The
  // proposed size is ignored.
  QSizeF sizeThatFits(QSizeF size) const;
  virtual QSizeF intrinsicContentSize() const;
  void invalidateIntrinsicContentSize() { updateGeometry(); }
  QSize sizeHint() const override;

 protected:
  // The space the tree is placed in: the widget's size unless a subclass keeps an exact one.
  virtual QSizeF boundsSize() const { return QSizeF(size()); }
  // Draws the laid-out tree, the painter's space turned y-up over the bounds.
  void drawDisplay(QPainter& painter) const;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Gives the tree the label's colour.
  void colorDisplayList();
  void showError(bool shown);

  MTLabel* errorLabel_;
  mutable MTMathListDisplayPtr retainedDisplayList_;
  bool displayErrorInline_ = true;
  bool retainsTypesetLayout_ = false;
  std::uint32_t labelMode_ = kMTMathUILabelModeDisplay;
  std::uint32_t textAlignment_ = kMTTextAlignmentLeft;
  MTMathListPtr mathList_;
  std::optional<std::u16string> latex_;
  std::optional<MTParseError> error_;
  std::shared_ptr<MTFont> font_;
  double fontSize_ = 20;
  QColor textColor_;
  MTMathListDisplayPtr displayList_;
  EdgeInsets contentInsets_;
  bool needsLayout_ = true;
  bool layoutPassPosted_ = false;
  std::uint64_t drawingGeneration_ = 0;
};
