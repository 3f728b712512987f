#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraElidedText.hpp"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace {

// A line drawn differently outside any event tells a fade picture above it, beside its update().
void redraw(QWidget& line) {
  line.update();
  WorkspaceFadePictureEffect::changed(line);
}

}  // namespace

QFont ZelvoraWorkspaceTextLineModifier::font(const QWidget& widget) const {
  QFont font = family == "Menlo" ? ZelvoraPalette::monoFont(size, weight) : ZelvoraPalette::font(size, weight);
  if (family != "Menlo" && family != "Helvetica") font.setFamily(family);
  // The palette sizes fonts for the primary screen; a screen of another density gets its own.
  if (const double dpi = widget.logicalDpiY(); dpi > 0) font.setPointSizeF(size * 72.0 / dpi);
  return font;
}

ZelvoraWorkspaceTextLineBox ZelvoraWorkspaceTextLineModifier::box(double scale) const {
  return ZelvoraWorkspaceTextLineBox::measure(family, lineHeight, size, weight, scale);
}

namespace {

// A line reads as the text it shows, as a label does. It reads the line only while the widget is
// still one (not while its ~QWidget runs).
class TextLineAccessible final : public QAccessibleWidget {
 public:
  explicit TextLineAccessible(ZelvoraWorkspaceTextLine* line) : QAccessibleWidget(line, QAccessible::StaticText) {}
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    const QString given = QAccessibleWidget::text(kind);
    const auto* line = dynamic_cast<const ZelvoraWorkspaceTextLine*>(object());
    return given.isEmpty() && line != nullptr ? line->text() : given;
  }
};

QAccessibleInterface* textLineAccessible(const QString&, QObject* object) {
  auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(object);
  return line != nullptr ? new TextLineAccessible(line) : nullptr;
}

}  // namespace

ZelvoraWorkspaceTextLine::ZelvoraWorkspaceTextLine(const QString& text, ZelvoraWorkspaceTextLineModifier style,
                                                   QWidget* parent)
    : QWidget(parent), text_(text), style_(std::move(style)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(textLineAccessible);
    return true;
  }();
  (void)factoryInstalled;
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ZelvoraWorkspaceTextLine::~ZelvoraWorkspaceTextLine() = default;

void ZelvoraWorkspaceTextLine::setText(const QString& text) {
  // A line that keeps its sizes leaves its layout alone: a column of numbers changing at every
  // step of a walk would otherwise lay out every line beside them again.
  const bool sized = !hasHeightForWidth();
  const QSize hint = sized ? sizeHint() : QSize(), least = sized ? minimumSizeHint() : QSize();
  text_ = text;
  elision_.reset();
  if (!sized || sizeHint() != hint || minimumSizeHint() != least) updateGeometry();
  redraw(*this);
}

void ZelvoraWorkspaceTextLine::setTracking(double tracking) {
  tracking_ = tracking;
  elision_.reset();
  updateGeometry();
  redraw(*this);
}

void ZelvoraWorkspaceTextLine::setWordWrap(bool wrap) {
  wrap_ = wrap;
  // A fixed height would be the height of one line, which a layout never exceeds, so the lines a
  // narrow width wraps onto would be cut off: a wrapping text takes the height of its width.
  setSizePolicy(sizePolicy().horizontalPolicy(), wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
  updateGeometry();
}

void ZelvoraWorkspaceTextLine::setCentresLines(bool centres) {
  centresLines_ = centres;
  redraw(*this);
}

void ZelvoraWorkspaceTextLine::setColor(std::optional<ZelvoraAppearanceColor> color) {
  color_ = std::move(color);
  redraw(*this);
}

QColor ZelvoraWorkspaceTextLine::textColor() const {
  return color_ ? color_->resolve(this) : palette().color(QPalette::WindowText);
}

QFont ZelvoraWorkspaceTextLine::textFont() const {
  QFont font = style_.font(*this);
  if (tracking_ != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking_);
  return font;
}

ZelvoraWorkspaceTextLineBox ZelvoraWorkspaceTextLine::box() const { return style_.box(devicePixelRatioF()); }

std::vector<double> ZelvoraWorkspaceTextLine::layOutLines(QTextLayout& layout, const QFont& font, bool wrap, double width) {
  layout.setFont(font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  std::vector<double> baselines;
  double y = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrap ? width : std::numeric_limits<float>::max() / 4);
    line.setPosition(QPointF(0, y));
    baselines.push_back(y + line.ascent());
    y += line.height();
  }
  layout.endLayout();
  return baselines;
}

ZelvoraWorkspaceTextLine::Arrangement ZelvoraWorkspaceTextLine::arrange(double width, double boundsHeight) const {
  QTextLayout layout(text_);
  std::vector<double> baselines = naturalBaselines(layout, width);
  return arrangeLaidOut(layout, std::move(baselines), boundsHeight);
}

ZelvoraWorkspaceTextLine::Arrangement ZelvoraWorkspaceTextLine::arrangeLaidOut(const QTextLayout& layout, std::vector<double> baselines,
                                                                              double boundsHeight) const {
  return arrangeLaidOut(layout, std::move(baselines), textFont(), {box(), style_.minimumHeight}, boundsHeight);
}

ZelvoraWorkspaceTextLine::Arrangement ZelvoraWorkspaceTextLine::arrangeLaidOut(const QTextLayout& layout, std::vector<double> baselines,
                                                                              const QFont& font,
                                                                              const ZelvoraWorkspaceTextLineLayout& lineLayout,
                                                                              double boundsHeight) {
  Arrangement arrangement;
  arrangement.baselines = std::move(baselines);
  if (arrangement.baselines.empty()) arrangement.baselines.push_back(QFontMetricsF(font).ascent());
  const QRectF extent = layout.boundingRect();
  double textWidth = 0;
  for (int index = 0; index < layout.lineCount(); ++index) textWidth = std::max(textWidth, layout.lineAt(index).naturalTextWidth());
  arrangement.child = {QSizeF(textWidth, extent.height()), arrangement.baselines.front(), arrangement.baselines.back()};
  arrangement.size = lineLayout.sizeThatFits(arrangement.child);
  arrangement.top = lineLayout.childTop(boundsHeight < 0 ? arrangement.size.height() : boundsHeight, arrangement.child);
  return arrangement;
}

double ZelvoraWorkspaceTextLine::firstBaseline() const {
  const auto arrangement = arrange(width(), height());
  return arrangement.top + arrangement.baselines.front();
}

double ZelvoraWorkspaceTextLine::lastBaseline() const {
  const auto arrangement = arrange(width(), height());
  return arrangement.top + arrangement.baselines.back();
}

QSize ZelvoraWorkspaceTextLine::sizeHint() const {
  // Layouts ask for it several times a pass; it is laid out again only when what it is made of
  // changed.
  const QFont font = textFont();
  const double scale = devicePixelRatioF();
  if (!hint_ || hint_->text != text_ || hint_->font != font || hint_->scale != scale || hint_->wraps != wrap_) {
    const QSizeF size = arrange(std::numeric_limits<float>::max() / 4, -1).size;
    hint_ = Hint{text_, font, scale, wrap_, {int(std::ceil(size.width())), int(std::ceil(size.height()))}, std::nullopt};
  }
  return hint_->size;
}

QSize ZelvoraWorkspaceTextLine::minimumSizeHint() const {
  // Kept with the size hint, which is made anew whenever the text, font, scale or wrapping
  // changed: a table of lines is asked for both at every pass over its layout, and each line whose
  // number changes at a step of a walk asks for both before and after the change.
  // This class's own hint, whatever a subclass makes of sizeHint: it fills hint_.
  const QSize whole = ZelvoraWorkspaceTextLine::sizeHint();
  if (hint_->least) return *hint_->least;
  if (!wrap_) {
    if (!ellipsis_ || ellipsis_->font != hint_->font) ellipsis_ = Ellipsis{hint_->font, ellipsisWidth(hint_->font)};
    hint_->least = QSize(std::min(whole.width(), ellipsis_->width), whole.height());
  } else {
    const QFontMetricsF metrics(hint_->font);
    double widest = 0;
    for (const QString& word : text_.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
      widest = std::max(widest, metrics.horizontalAdvance(word));
    hint_->least = QSize(int(std::ceil(widest)), whole.height());
  }
  return *hint_->least;
}

int ZelvoraWorkspaceTextLine::heightForWidth(int width) const {
  return int(std::ceil(arrange(width, -1).size.height()));
}

QString ZelvoraWorkspaceTextLine::shownText() const {
  if (wrap_) return text_;
  const QFont font = textFont();
  if (!elision_ || elision_->width != width() || elision_->font != font) {
    elision_ = Elision{font, width(), ZelvoraElidedText::right(font, text_, width())};
  }
  return elision_->shown;
}

void ZelvoraWorkspaceTextLine::paintEvent(QPaintEvent*) {
  const QString shown = shownText();
  // The text is laid out again only when what it is laid out from changed: a panel fading in is
  // drawn again at every frame.
  const QFont font = textFont();
  const double scale = devicePixelRatioF();
  if (!painted_ || painted_->shown != shown || painted_->text != text_ || painted_->font != font ||
      painted_->size != size() || painted_->scale != scale || painted_->wraps != wrap_) {
    auto layout = std::make_unique<QTextLayout>(shown);
    auto baselines = naturalBaselines(*layout, width());
    // A shortened line is arranged as the text it shows, so a long name is not laid out whole
    // again.
    auto arrangement = shown.size() != text_.size() ? arrangeLaidOut(*layout, baselines, height()) : arrange(width(), height());
    painted_ = Painted{shown, text_, font, size(), scale, wrap_, std::move(layout), std::move(baselines), arrangement.top,
                       std::move(arrangement.baselines)};
  }
  QPainter painter(this);
  painter.setPen(textColor());
  drawArranged(painter, *painted_->layout, painted_->baselines, painted_->top, painted_->arrangedBaselines,
               centresLines_ ? std::optional<double>(width()) : std::nullopt);
}

void ZelvoraWorkspaceTextLine::drawArranged(QPainter& painter, const QTextLayout& layout, const std::vector<double>& baselines,
                                            double top, const std::vector<double>& arranged, std::optional<double> centredIn) {
  for (int index = 0; index < layout.lineCount(); ++index) {
    QTextLine line = layout.lineAt(index);
    // Each line's top puts its baseline where the arrangement wants it.
    const double baseline = top + arranged[std::size_t(index)];
    const double left = centredIn ? (*centredIn - line.naturalTextWidth()) / 2 : 0;
    line.draw(&painter, QPointF(left, baseline - baselines[std::size_t(index)]));
  }
}

int ZelvoraWorkspaceTextLine::ellipsisWidth(const QFont& font) {
  return int(std::ceil(QFontMetricsF(font).horizontalAdvance(QString(QChar(0x2026)))));
}

void ZelvoraWorkspaceTextLine::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}
