/*
 * Turns LaTeX or a math list into a display tree, places it in the widget and paints it. Setters
 * that change what is typeset drop the retained tree and request layout, while insets and
 * alignment only request layout. A layout pass fetches the tree from typesetDisplayList, colours
 * it, then positions it; painting runs any pending pass first, so it draws current state.
 * Measuring uses the same typesetDisplayList, which is why a retained tree serves both. The static
 * typeset, fittingSize and placement take all their input as arguments and touch no label.
 */
#include "Widgets/MTMathUILabel.hpp"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWindow>

#include "Builder/MTMathListBuilder.hpp"
#include "Fonts/MTFontManager.hpp"
#include "Support/MTException.hpp"
#include "Typesetter/MTTypesetter.hpp"
#include "Widgets/MTLabel.hpp"
#include "Widgets/MTViewBackground.hpp"

MTMathUILabel::MTMathUILabel(QWidget* parent)
    : QWidget(parent), errorLabel_(new MTLabel(this)), font_(MTFontManager::fontManager().defaultFont()),
      textColor_(QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText)) {
  MTSetBackgroundColor(*this, Qt::transparent);
  QPalette errorPalette = errorLabel_->palette();
  errorPalette.setColor(QPalette::WindowText, Qt::red);
  errorLabel_->setPalette(errorPalette);
  errorLabel_->hide();
}

MTMathUILabel::~MTMathUILabel() = default;

// Absent LaTeX is parsed as empty text, yet latex_ stays absent. When parsing fails, mathList_
// becomes null, so the next layout pass also drops the tree on display.
void MTMathUILabel::setLatex(const std::optional<std::u16string>& latex) {
  retainedDisplayList_.reset();
  latex_ = latex;
  error_.reset();
  MTParseError parseError;
  mathList_ = MTMathListBuilder::buildFromString(latex ? *latex : std::u16string(), &parseError);
  if (mathList_) {
    showError(false);
  } else {
    error_ = parseError;
    errorLabel_->setText(QString::fromStdU16String(parseError.message));
    errorLabel_->setGeometry(rect());
    showError(displayErrorInline_);
  }
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void MTMathUILabel::setMathList(const MTMathListPtr& mathList) {
  retainedDisplayList_.reset();
  mathList_ = mathList;
  error_.reset();
  showError(false);
  // The LaTeX is regenerated from the list, so latex() may differ in spelling from whatever text
  // the list was first parsed from.
  latex_ = MTMathListBuilder::mathListToString(mathList);
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void MTMathUILabel::setFont(const std::shared_ptr<MTFont>& font) {
  MTException::require(font != nullptr, "Invalid parameter not satisfying: font");
  retainedDisplayList_.reset();
  font_ = font;
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

// setFont leaves fontSize_ alone, so it is stored here as well; placement reads it for the minimum
// height of a formula.
void MTMathUILabel::setFontSize(double fontSize) {
  fontSize_ = fontSize;
  setFont(font_->copyFontWithSize(fontSize));
}

void MTMathUILabel::setLabelMode(std::uint32_t labelMode) {
  retainedDisplayList_.reset();
  labelMode_ = labelMode;
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void MTMathUILabel::setContentInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void MTMathUILabel::setTextAlignment(std::uint32_t alignment) {
  textAlignment_ = alignment;
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

// Colour affects neither size nor position, so the current tree is recoloured in place and only a
// redraw is requested. Without a tree yet, the next layout pass applies the colour.
void MTMathUILabel::setTextColor(const QColor& color) {
  MTException::require(color.isValid(), "Invalid parameter not satisfying: textColor");
  textColor_ = color;
  if (displayList_) colorDisplayList();
  setNeedsDisplay();
}

void MTMathUILabel::colorDisplayList() {
  // A kept tree already in the colour is not walked again: a large table's is hundreds of
  // thousands of displays, and a kept tree is never highlighted.
  const bool kept = retainsTypesetLayout_ && displayList_ == retainedDisplayList_;
  if (kept && displayList_->textColor() == std::optional<QColor>(textColor_)) return;
  displayList_->setTextColor(textColor_);
}

void MTMathUILabel::setRetainsTypesetLayout(bool retainsTypesetLayout) {
  if (retainsTypesetLayout == retainsTypesetLayout_) return;
  retainsTypesetLayout_ = retainsTypesetLayout;
  // Dropped on either change: switching off frees the cache, and switching on starts empty until
  // the next measurement or layout fills it. The tree on display is untouched.
  retainedDisplayList_.reset();
}

double MTMathUILabel::screenScale() const {
  if (const QWidget* top = window(); top != nullptr && top->isVisible()) {
    if (const QWindow* handle = top->windowHandle(); handle != nullptr && handle->devicePixelRatio() > 0) {
      return handle->devicePixelRatio();
    }
  }
  return 1;
}

// Const because measuring calls it, though it may fill the mutable cache. With retention on,
// callers share one tree, so its colour and position carry over between calls; with it off, each
// call typesets a new one.
MTMathListDisplayPtr MTMathUILabel::typesetDisplayList() const {
  if (!mathList_) return nullptr;
  if (retainsTypesetLayout_ && retainedDisplayList_) return retainedDisplayList_;
  auto display = typeset(mathList_, font_, labelMode_);
  if (retainsTypesetLayout_) retainedDisplayList_ = display;
  return display;
}

MTMathListDisplayPtr MTMathUILabel::typeset(const MTMathListPtr& list, const std::shared_ptr<MTFont>& font, std::uint32_t labelMode) {
  if (!list) return nullptr;
  return MTTypesetter::createLineForMathList(list, font, lineStyle(labelMode));
}

void MTMathUILabel::adoptTypesetLayoutFromLabel(MTMathUILabel& label) {
  // Both checks run before any member changes, so a rejected call leaves the two labels as they
  // were. Colour, insets and alignment are not copied; the receiver's own apply at its next
  // layout.
  MTException::require(&label != this && label.parentWidget() == nullptr && !label.isVisible(),
                       "Invalid parameter not satisfying: label != self && !label.superview && !label.window");
  MTException::require(retainsTypesetLayout_ && label.retainsTypesetLayout_,
                       "Invalid parameter not satisfying: _retainsTypesetLayout && label.retainsTypesetLayout");
  font_ = label.font_;
  fontSize_ = label.fontSize_;
  labelMode_ = label.labelMode_;
  mathList_ = label.mathList_;
  latex_ = label.latex_;
  error_ = label.error_;
  // The source's error text comes along, so an error shown there reads the same here.
  errorLabel_->setText(label.errorLabel_->text());
  // isHidden reports the error label's own flag. isVisible would be false here whatever that flag
  // says, because the source label itself is not shown.
  showError(!label.errorLabel_->isHidden());
  retainedDisplayList_ = std::move(label.retainedDisplayList_);
  label.retainedDisplayList_.reset();
  // The source's laid-out tree may be the very object just handed over, so it lets go of it;
  // otherwise two labels could recolour and reposition one tree.
  label.displayList_.reset();
  displayList_.reset();
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void MTMathUILabel::adoptTypesetLayout(TypesetLayout layout) {
  MTException::require(retainsTypesetLayout_, "Invalid parameter not satisfying: _retainsTypesetLayout");
  MTException::require(layout.font != nullptr, "Invalid parameter not satisfying: font");
  font_ = std::move(layout.font);
  fontSize_ = layout.fontSize;
  labelMode_ = layout.labelMode;
  mathList_ = std::move(layout.mathList);
  latex_ = std::move(layout.latex);
  error_ = std::move(layout.error);
  if (error_) {
    errorLabel_->setText(QString::fromStdU16String(error_->message));
    errorLabel_->setGeometry(rect());
  }
  // The receiver's own inline setting decides here, whereas adopting from a label copies whether
  // its error was showing.
  showError(error_ && displayErrorInline_);
  retainedDisplayList_ = std::move(layout.display);
  displayList_.reset();
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void MTMathUILabel::layout() { layoutSubviews(); }

void MTMathUILabel::layoutSubviews() {
  // Cleared before the work, so a request raised during layout stays pending instead of being
  // wiped at the end.
  needsLayout_ = false;
  if (mathList_) {
    displayList_ = typesetDisplayList();
    colorDisplayList();
    displayList_->setPosition(placement(*displayList_, boundsSize(), contentInsets_, textAlignment_, fontSize_));
  } else {
    displayList_.reset();
  }
  errorLabel_->setGeometry(rect());
  setNeedsDisplay();
}

// Returns the baseline origin in y-up space. Centred in width 100 with insets left 10 and right 20
// and ink width 30, x is (100 - 10 - 20 - 30) / 2 + 10 = 30. An unlisted alignment leaves x at 0.
QPointF MTMathUILabel::placement(const MTMathListDisplay& display, QSizeF bounds, const EdgeInsets& insets, std::uint32_t alignment,
                                 double fontSize) {
  const double width = bounds.width(), height = bounds.height(), inkWidth = display.inkWidth();
  double x = 0;
  switch (alignment) {
    case kMTTextAlignmentLeft: x = insets.left; break;
    case kMTTextAlignmentCenter: x = (width - insets.left - insets.right - inkWidth) / 2 + insets.left; break;
    case kMTTextAlignmentRight: x = width - inkWidth - insets.right; break;
    default: break;
  }
  // A formula shorter than half the font size is placed as if it were that tall.
  const double ascent = display.ascent(), descent = display.descent();
  const double content = std::max(ascent + descent, fontSize / 2);
  // With height 40, no insets, ascent 6, descent 2 and font size 20, content is max(8, 10) = 10,
  // so y = 2 + (40 - 10) / 2 = 17.
  const double y = insets.bottom + descent + (height - insets.bottom - insets.top - content) / 2;
  return {x, y};
}

void MTMathUILabel::layoutSubtreeIfNeeded() {
  if (needsLayout_) layout();
}

void MTMathUILabel::setNeedsLayout() {
  needsLayout_ = true;
  setNeedsDisplay();
  // Several requests before the event loop runs share one queued pass. If painting lays out first,
  // that pass finds needsLayout_ false and does nothing.
  if (layoutPassPosted_) return;
  layoutPassPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Reset before laying out, so a request made during the pass can queue another.
        layoutPassPosted_ = false;
        layoutSubtreeIfNeeded();
      },
      Qt::QueuedConnection);
}

QSizeF MTMathUILabel::sizeThatFits(QSizeF) const {
  const auto display = typesetDisplayList();
  return fittingSize(display.get(), contentInsets_, screenScale());
}

// Rounds up in device pixels, then converts back: a width of 10.3 at scale 2 becomes ceil(20.6) /
// 2 = 10.5. A null display measures as the insets alone, and a scale of zero or less counts as 1.
QSizeF MTMathUILabel::fittingSize(const MTMathListDisplay* display, const EdgeInsets& insets, double scale) {
  if (scale <= 0) scale = 1;
  const double inkWidth = display ? display->inkWidth() : 0;
  const double height = display ? display->ascent() + display->descent() : 0;
  return {std::ceil(scale * (inkWidth + insets.left + insets.right)) / scale,
          std::ceil(scale * (height + insets.top + insets.bottom)) / scale};
}

QSizeF MTMathUILabel::intrinsicContentSize() const { return sizeThatFits({0, 0}); }

QSize MTMathUILabel::sizeHint() const {
  const QSizeF size = intrinsicContentSize();
  return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

bool MTMathUILabel::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    // The natural size is rounded to the device pixels of the window that shows the label.
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
      invalidateIntrinsicContentSize();
      break;
    default: break;
  }
  return handled;
}

void MTMathUILabel::paintEvent(QPaintEvent* event) {
  layoutSubtreeIfNeeded();
  QPainter painter(this);
  // The tree draws what meets the clip: a large table costs what is exposed.
  painter.setClipRegion(event->region());
  drawDisplay(painter);
}

void MTMathUILabel::drawDisplay(QPainter& painter) const {
  if (!mathList_ || !displayList_) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Moving to the bottom edge before flipping maps tree height y to widget height minus y; in a
  // widget 40 high, a baseline at 17 lands at 23.
  painter.translate(0, boundsSize().height());
  painter.scale(1, -1);
  displayList_->draw(painter);
  painter.restore();
}

void MTMathUILabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  setNeedsLayout();
}

void MTMathUILabel::showError(bool shown) { errorLabel_->setVisible(shown); }
