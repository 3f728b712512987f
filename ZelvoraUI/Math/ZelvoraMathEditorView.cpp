/*
 * Configures the math field, reports its edits, draws its frame and settles its keyboard focus.
 * configure brings in the owner's LaTeX and settings; edits go back through publishEdit, which
 * remembers the value and calls onEdit. Both paths, and focus changes, pass through
 * refreshAppearance, which works out height and colours. The flags applying_ and transactionDepth_
 * hold back reports from changes still under way, and focus requests wait until the widget is
 * visible.
 */
#include "Math/ZelvoraMathEditorView.hpp"

#include <cmath>

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "Builder/MTMathListBuilder.hpp"
#include "Math/ZelvoraMathTypography.hpp"
#include "Widgets/MTViewBackground.hpp"

namespace {

QColor srgb(int red, int green, int blue, double alpha = 1) {
  QColor color(red, green, blue);
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

const ZelvoraAppearanceColor kSelectionBackground{srgb(180, 213, 254), srgb(180, 213, 254)};
const ZelvoraAppearanceColor kInactiveSelectionBackground{srgb(212, 212, 212), srgb(212, 212, 212)};

// The editor's text colour of each ink.
ZelvoraAppearanceColor textColorOf(ZelvoraMathForeground foreground) {
  switch (foreground) {
    case ZelvoraMathForeground::secondary: return ZelvoraPalette::nsSecondaryInk();
    case ZelvoraMathForeground::muted: return ZelvoraPalette::nsMuted();
    case ZelvoraMathForeground::primary: break;
  }
  return ZelvoraPalette::nsInk();
}

}  // namespace

ZelvoraMathEditorView::ZelvoraMathEditorView(QWidget* parent) : MTEditableMathLabel(parent) {
  delegate = this;
  enableTap(false);
  renderedLabel().setTextAlignment(MTMathUILabel::kMTTextAlignmentCenter);
  renderedLabel().setLabelMode(MTMathUILabel::kMTMathUILabelModeText);
  setBackgroundColor(Qt::transparent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
}

void ZelvoraMathEditorView::configure(const std::u16string& latex, double fontSize, std::optional<double> fieldHeight,
                                      std::optional<double> padding,
                                      std::optional<std::vector<std::u16string>> parameterNames, bool enabled,
                                      bool dark, ZelvoraMathForeground foreground, const QString& accessibilityLabel,
                                      std::optional<bool> focused) {
  enabled_ = enabled;
  setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
  parameters_ = std::move(parameterNames);
  declaredHeight_ = fieldHeight;
  dark_ = dark;
  setFontSize(fontSize);
  MTMathUILabel& label = renderedLabel();
  ZelvoraMathTypography::configure(label, fontSize, false);
  label.setFont(label.font()->copyFontWithScriptScale(0.9, 0.81)->copyFontUsingMathFontEditorNumerals());
  setTextColor(textColorOf(foreground).resolve(dark));
  setCaretColor(ZelvoraPalette::nsInk().resolve(dark));
  setSelectionBackgroundColor(kSelectionBackground.resolve(dark));
  setInactiveSelectionBackgroundColor(kInactiveSelectionBackground.resolve(dark));
  // Parameter mode has no side inset even if a padding is given; a free field falls back to 12.
  const double inset = parameters_ ? 0 : padding.value_or(12);
  setContentInsets({0, inset, 0, inset});
  setAccessibleName(accessibilityLabel);
  if (!lastValue_ || *lastValue_ != latex) {
    if (MTMathListPtr list = MTMathListBuilder::buildFromString(latex)) {
      // Keeps textModified from reporting the owner's own value back as an edit.
      applying_ = true;
      setMathList(list);
      setSelectedRange(std::nullopt);
      selectionAnchor_.reset();
      applying_ = false;
      lastValue_ = latex;
      // The snapshots belong to the replaced value; undoing to them would bring back a formula the
      // owner has dropped.
      undoEntries_.clear();
      redoEntries_.clear();
    } else {
      // The old formula and lastValue_ stay, so the same unreadable value is tried and reported
      // again at the next call.
      onError(u"The native math editor could not parse the field value: " + latex);
    }
  }
  refreshAppearance();
  wantsFocus_ = focused;
  // Runs from the event loop after the caller has returned and reads wantsFocus_ then, so the
  // latest request counts.
  QTimer::singleShot(0, this, [this] { applyFocusRequest(); });
}

QSize ZelvoraMathEditorView::sizeHint() const {
  return {MTEditableMathLabel::sizeHint().width(), static_cast<int>(std::ceil(fieldHeight_))};
}

void ZelvoraMathEditorView::resizeEvent(QResizeEvent* event) {
  MTEditableMathLabel::resizeEvent(event);
  layoutFocusRing();
}

bool ZelvoraMathEditorView::event(QEvent* event) {
  // Tab walks the formula before it moves the focus on.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      // QWidget::event would spend Tab on moving the focus before the key handler saw it.
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  const bool handled = MTEditableMathLabel::event(event);
  // A request made while the field was hidden was passed over and is taken up here.
  if (event->type() == QEvent::Show) applyFocusRequest();
  return handled;
}

// Reporting.

void ZelvoraMathEditorView::textModified(MTEditableMathLabel&) {
  if (!applying_ && transactionDepth_ == 0) publishEdit();
}

void ZelvoraMathEditorView::publishEdit() {
  // Set before onEdit, since the owner may call configure with this value from inside the
  // callback.
  lastValue_ = latexString();
  selectionAnchor_.reset();
  refreshAppearance();
  onEdit(*lastValue_);
}

void ZelvoraMathEditorView::commit() { onCommit(latexString()); }

void ZelvoraMathEditorView::cancel() {
  if (onCancel) {
    (*onCancel)();
  } else if (isVisible()) {
    resignFirstResponder();
  }
}

// Appearance.

void ZelvoraMathEditorView::refreshAppearance() {
  const QString latex = QString::fromStdU16String(latexString());
  static const QRegularExpression tall(QStringLiteral("\\\\(?:dfrac|tfrac|frac|binom)\\b"));
  double height = 50;
  // The first case that holds wins: a declared height of 40 stays 40 with a fraction in the field,
  // and parameter mode gives 34 whatever is declared.
  if (parameters_) {
    height = 34;
  } else if (declaredHeight_) {
    height = *declaredHeight_;
  } else if (tall.match(latex).hasMatch()) {
    height = 60;
  }
  if (height != fieldHeight_) {
    fieldHeight_ = height;
    updateGeometry();
  }
  applyChrome(isFirstResponder());
  layoutFocusRing();
  refreshSelectionAppearance();
  setAccessibleDescription(latex);
  update();
}

void ZelvoraMathEditorView::applyChrome(bool focused) {
  const bool free = !parameters_;
  borderColor_ = free ? ZelvoraPalette::nsBorder().resolve(dark_) : QColor(Qt::transparent);
  background_ = free ? ZelvoraPalette::nsSurface().resolve(dark_) : QColor(Qt::transparent);
  // The label lies over this widget, and a fill of its own would cover the background painted
  // here.
  MTSetBackgroundColor(renderedLabel(), Qt::transparent);
  ringColor_ = ZelvoraPalette::accentTranslucent().resolve(dark_);
  ringVisible_ = focused && free;
}

void ZelvoraMathEditorView::layoutFocusRing() {
  QPainterPath path;
  // The radius is the free field's 6 plus the outset of 1.5, so both curves share their centres.
  path.addRoundedRect(QRectF(rect()).adjusted(-1.5, -1.5, 1.5, 1.5), 7.5, 7.5);
  focusRingPath_ = path;
}

// The chrome: a widget draws only inside its bounds, so the ring shows its inner half and the
// shadow below the field is left out.
void ZelvoraMathEditorView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Puts the 1-wide border half a unit inside the edge: in a width of 100 the line runs from 0.5
  // to 99.5 and its stroke fills 0 to 100 without being clipped.
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(parameters_ ? Qt::NoPen : QPen(borderColor_, 1));
  painter.setBrush(background_);
  painter.drawRoundedRect(bounds, cornerRadius(), cornerRadius());
  if (ringVisible_) {
    painter.setPen(QPen(ringColor_, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(focusRingPath_);
  }
}

void ZelvoraMathEditorView::queueRefresh() {
  QTimer::singleShot(0, this, [this] { refreshAppearance(); });
}

// Focus.

void ZelvoraMathEditorView::applyFocusRequest() {
  // No value leaves the focus alone, true asks for it and false gives it up.
  if (!isVisible() || !wantsFocus_) return;
  if (*wantsFocus_) {
    if (enabled_ && !isFirstResponder()) becomeFirstResponder();
  } else if (isFirstResponder()) {
    resignFirstResponder();
  }
}

void ZelvoraMathEditorView::didBeginEditing(MTEditableMathLabel&) {
  // Where the owner steers the focus, its request follows what happened, so a queued
  // applyFocusRequest does not take the focus away again from a field the user has just entered.
  if (wantsFocus_) wantsFocus_ = true;
  refreshAppearance();
  onFocus(true);
  queueRefresh();
}

void ZelvoraMathEditorView::didEndEditing(MTEditableMathLabel&) {
  setSelectedRange(std::nullopt);
  selectionAnchor_.reset();
  if (wantsFocus_) wantsFocus_ = false;
  refreshAppearance();
  onFocus(false);
  queueRefresh();
}
