#include "Learning/LearningLabel.hpp"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// A heading label reads as a heading named by its text; other labels keep Qt's own interface.
// It reads the label only while the widget is still one (not while a window's ~QWidget hides it).
class HeadingAccessible : public QAccessibleWidget {
 public:
  explicit HeadingAccessible(LearningLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}
  QString text(QAccessible::Text text) const override {
    if (text == QAccessible::Name) {
      const auto* label = dynamic_cast<const LearningLabel*>(object());
      return label != nullptr ? label->text() : QString();
    }
    return QAccessibleWidget::text(text);
  }
};

QAccessibleInterface* headingAccessible(const QString&, QObject* object) {
  auto* label = dynamic_cast<LearningLabel*>(object);
  return label != nullptr && label->isHeading() ? new HeadingAccessible(label) : nullptr;
}

}  // namespace

LearningLabel::LearningLabel(const QString& text, const QFont& font, ZelvoraAppearanceColor color, QWidget* parent)
    : QLabel(parent), color_(std::move(color)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(headingAccessible);
    return true;
  }();
  (void)factoryInstalled;
  setTextFormat(Qt::PlainText);
  // Inside a button a label would take the button's text role.
  setForegroundRole(QPalette::WindowText);
  setText(text);
  setFont(font);
  applyColor();
}

void LearningLabel::setSpacedText(const QString& text, double extra) {
  setTextFormat(Qt::RichText);
  setText(QStringLiteral("<p style=\"-qt-line-height-type: line-distance; line-height: %1px; margin: 0\">%2</p>")
              .arg(extra)
              .arg(text.toHtmlEscaped()));
  setAccessibleName(text);
  // The space follows each line, so the last one's lies empty below it.
  lastLineSpace_ = int(std::floor(std::max(extra, 0.0)));
  updateGeometry();
}

QSize LearningLabel::sizeHint() const { return QLabel::sizeHint() - QSize(0, lastLineSpace_); }

QSize LearningLabel::minimumSizeHint() const {
  const QSize minimum = QLabel::minimumSizeHint();
  return {minimum.width(), std::max(0, minimum.height() - lastLineSpace_)};
}

int LearningLabel::heightForWidth(int width) const {
  const int height = QLabel::heightForWidth(width);
  return height < 0 ? height : std::max(0, height - lastLineSpace_);
}

void LearningLabel::setColor(ZelvoraAppearanceColor color) {
  color_ = std::move(color);
  applyColor();
}

void LearningLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyColor();
}

void LearningLabel::applyColor() {
  // The appearance is the page's: the label's own text colour must not decide it.
  const QWidget* page = parentWidget() != nullptr ? parentWidget() : this;
  const QColor color = color_.resolve(page == this ? zelvoraIsDarkAppearance(QPalette()) : zelvoraIsDarkAppearance(page));
  if (palette().color(QPalette::WindowText) == color) return;
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, color);
  setPalette(palette);
}
