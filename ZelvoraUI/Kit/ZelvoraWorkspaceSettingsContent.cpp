#include "Kit/ZelvoraWorkspaceSettingsContent.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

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

QVBoxLayout* column(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}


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

ZelvoraWorkspaceSettingsLabel::ZelvoraWorkspaceSettingsLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setFont(ZelvoraPalette::font(15.2, QFont::Bold));
  zelvoraSetInk(this, ZelvoraPalette::secondaryInk());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ZelvoraWorkspaceSettingsContent::ZelvoraWorkspaceSettingsContent(bool isPolar, Parts parts, QWidget* parent) : QWidget(parent) {
  auto* layout = column(this, 10);
  layout->addWidget(parts.header);
  layout->addWidget(row({new ZelvoraWorkspaceSettingsLabel("Angle intervals:"), parts.angleInput, parts.angleEquation}, 8));
  if (isPolar)
    layout->addWidget(parts.polarChoice);
  else
    delete parts.polarChoice;
  layout->addWidget(row({new ZelvoraWorkspaceSettingsLabel("Edge curvature:"), parts.curveSlider, parts.curveValue}, 8, 18.5));
  layout->addWidget(parts.frameChoice);
  layout->addWidget(parts.autoFitChoice);
}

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
  layout->addWidget(reset, 0, Qt::AlignLeft);
}

ZelvoraWorkspaceColorRow::ZelvoraWorkspaceColorRow(const QString& label, QColor color, double labelWidth, QWidget* field,
                                                   QWidget* parent)
    : QWidget(parent), swatch_(new Swatch(color)) {
  auto* name = new QLabel(label + ":");
  name->setFont(ZelvoraPalette::font(15.2, QFont::Bold));
  zelvoraSetInk(name, ZelvoraPalette::secondaryInk());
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

void ZelvoraWorkspaceColorRow::setColor(QColor color) { static_cast<Swatch*>(swatch_)->setColor(color); }
