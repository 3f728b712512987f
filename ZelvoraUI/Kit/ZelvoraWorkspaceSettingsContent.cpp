/*
 * Arranges widgets handed in by the caller into a settings column, a colours column and single
 * colour rows. Adding a widget to one of these layouts makes the panel or row its parent, and so
 * its owner. Most of the arrangement is fixed at construction; the angle row is the exception,
 * since its layout asks the label to break its words again around the current size of the field
 * and the equation.
 */
#include "Kit/ZelvoraWorkspaceSettingsContent.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Null items are skipped, and the closing stretch keeps the rest packed at the leading side. A
// fractional height is rounded up so that nothing is cut: 18.5 gives 19.
QWidget* row(const QList<QWidget*>& items, int spacing, std::optional<double> height = std::nullopt) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (auto* item : items)
    if (item != nullptr) layout->addWidget(item, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  if (height) row->setFixedHeight(int(std::ceil(*height)));
  return row;
}

// The angle row: its label, the count field and the equation, whose width follows the typing. The
// equation is drawn at its ideal size; the label takes the room that is left. The label is fitted
// whenever the row is measured or laid out, so a new equation never shows beside a stale label.
class AngleRowLayout : public QHBoxLayout {
 public:
  AngleRowLayout(QWidget* owner, double width, ZelvoraWorkspaceSettingsLabel* label, QWidget* input, QWidget* equation)
      : QHBoxLayout(owner), width_(width), label_(label), input_(input), equation_(equation) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(gap);
    for (auto* item : {static_cast<QWidget*>(label_), input_, equation_})
      if (item != nullptr) addWidget(item, 0, Qt::AlignVCenter);
    addStretch(1);
  }

  // The label is fitted before the base class measures, so that the size reported is that of the
  // newly broken text.
  QSize sizeHint() const override {
    fitLabel();
    return QHBoxLayout::sizeHint();
  }
  QSize minimumSize() const override {
    fitLabel();
    return QHBoxLayout::minimumSize();
  }
  void setGeometry(const QRect& rect) override {
    fitLabel();
    QHBoxLayout::setGeometry(rect);
  }

 private:
  static constexpr int gap = 8;

  // Leaves the label what remains of the column after the other items and one gap for each. With a
  // width of 300, a field of 60 and an equation of 100, the label gets 300 - 68 - 108 = 124. An
  // equation without width costs no gap either. The label itself must not be null.
  void fitLabel() const {
    double room = width_;
    if (input_ != nullptr) room -= input_->sizeHint().width() + gap;
    if (equation_ != nullptr && equation_->sizeHint().width() > 0) room -= equation_->sizeHint().width() + gap;
    label_->fitInto(room);
  }

  double width_;
  ZelvoraWorkspaceSettingsLabel* label_;
  QWidget* input_;
  QWidget* equation_;
};

QWidget* angleRow(double width, QWidget* input, QWidget* equation) {
  auto* row = new QWidget;
  new AngleRowLayout(row, width, new ZelvoraWorkspaceSettingsLabel(QStringLiteral("Angle intervals:")), input, equation);
  return row;
}

QVBoxLayout* column(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}


// A filled circle with an outline, drawn over the fill so that a colour close to the background
// still shows its edge.
class Swatch : public QWidget {
 public:
  explicit Swatch(QColor color) : color_(color) {
    setFixedSize(18, 16);
    setAccessibleName(QString());
  }
  void setColor(QColor color) {
    color_ = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 0, 16, 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(circle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ZelvoraPalette::strongBorder().resolve(this), 1));
    painter.drawEllipse(circle);
  }

 private:
  QColor color_;
};

}  // namespace

ZelvoraWorkspaceSettingsLabel::ZelvoraWorkspaceSettingsLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), caption_(text) {
  setFont(ZelvoraPalette::font(15.2, QFont::Bold));
  zelvoraSetInk(this, ZelvoraPalette::secondaryInk());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(caption_);
}

// Fills lines greedily: a word joins the last line if the two still fit with a space between, else
// it starts a new one. "Angle intervals:" becomes two lines as soon as the whole is wider than
// `width`. The words come from the caption, not from the text shown, so a wider fit later joins
// the lines again.
void ZelvoraWorkspaceSettingsLabel::fitInto(double width) {
  const QFontMetricsF metrics(font());
  QStringList lines;
  for (const QString& word : caption_.split(QLatin1Char(' '))) {
    if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width)
      lines.last() += QLatin1Char(' ') + word;
    else
      lines << word;
  }
  const QString text = lines.join(QLatin1Char('\n'));
  // Fitting runs while the row is being measured, so an unchanged break must not touch the label
  // and set off another layout.
  if (text != this->text()) setText(text);
}

ZelvoraWorkspaceSettingsContent::ZelvoraWorkspaceSettingsContent(bool isPolar, Parts parts, double width, QWidget* parent)
    : QWidget(parent) {
  auto* layout = column(this, 10);
  layout->addWidget(parts.header);
  layout->addWidget(angleRow(width, parts.angleInput, parts.angleEquation));
  // Outside a polar chain no layout would take the polar choice over, so it is deleted here, and
  // the caller must not use its pointer afterwards. A null one is harmless to delete.
  if (isPolar)
    layout->addWidget(parts.polarChoice);
  else
    delete parts.polarChoice;
  layout->addWidget(row({new ZelvoraWorkspaceSettingsLabel("Edge curvature:"), parts.curveSlider, parts.curveValue}, 8, 18.5));
  layout->addWidget(parts.frameChoice);
  layout->addWidget(parts.autoFitChoice);
}

// The angle and curvature rows count as one entry each, so with all parts given there are six
// entries for a polar chain and five otherwise.
QList<QWidget*> ZelvoraWorkspaceSettingsContent::entries() const {
  QList<QWidget*> entries;
  for (int i = 0; i < layout()->count(); ++i)
    if (auto* widget = layout()->itemAt(i)->widget()) entries << widget;
  return entries;
}

ZelvoraWorkspaceColorsContent::ZelvoraWorkspaceColorsContent(QWidget* header, QWidget* rows, QWidget* reset, QWidget* parent)
    : QWidget(parent) {
  auto* layout = column(this, 12);
  layout->addWidget(header);
  layout->addWidget(rows);
  reset->setFont(ZelvoraPalette::font(13.12, QFont::Bold));
  zelvoraSetInk(reset, ZelvoraPalette::accent());
  // Aligned left, the reset widget keeps its own width instead of stretching across the column.
  layout->addWidget(reset, 0, Qt::AlignLeft);
}

ZelvoraWorkspaceColorRow::ZelvoraWorkspaceColorRow(const QString& label, QColor color, double labelWidth, QWidget* field,
                                                   QWidget* parent)
    : QWidget(parent), swatch_(new Swatch(color)) {
  auto* name = new QLabel(label + ":");
  name->setFont(ZelvoraPalette::font(15.2, QFont::Bold));
  zelvoraSetInk(name, ZelvoraPalette::secondaryInk());
  // Rows given the same label width line up their fields, whatever the length of their names.
  name->setFixedWidth(int(std::round(labelWidth)));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(name);
  layout->addWidget(field);
  layout->addWidget(swatch_);
  layout->addStretch(1);
  setFixedHeight(24);
}

// The cast holds because swatch_ is set only in the constructor, to a Swatch.
void ZelvoraWorkspaceColorRow::setColor(QColor color) { static_cast<Swatch*>(swatch_)->setColor(color); }
