/*
 * Composes a select from a painted rounded field, a pop-up child that fills it and a chevron laid
 * over the pop-up. The constructor hands titles, selection and callback to the pop-up, then calls
 * followAppearance, which makes the chevron. A palette change runs followAppearance again to
 * recolour the parts, and resizeEvent keeps both children in place.
 */
#include "Controls/WorkspaceSelectField.hpp"

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

WorkspaceSelectField::WorkspaceSelectField(QStringList titles, std::optional<int> selectedIndex, QString accessibilityLabel,
                                           WorkspaceSelectAppearance appearance, std::function<void(int)> onChange,
                                           QWidget* parent)
    : QWidget(parent), appearance_(std::move(appearance)), popup_(new WorkspaceSelectPopup(this)) {
  // Passes appearance_, since the `appearance` parameter was already moved from in the initializer
  // list.
  popup_->apply({std::move(titles), selectedIndex, std::move(accessibilityLabel), appearance_, std::move(onChange)});
  // Focus given to the field goes to the pop-up, which handles the keyboard.
  setFocusProxy(popup_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (appearance_.hasFieldShadow) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 10);
    shadow->setColor(ZelvoraPalette::nsShadow().resolve(this));
    setGraphicsEffect(shadow);
  }
  followAppearance();
}

QSize WorkspaceSelectField::sizeHint() const {
  const QSizeF fits = popup_->sizeThatFits(std::nullopt);
  // Rounds up so that a fractional size still fits: 130.2 becomes 131.
  return {int(std::ceil(fits.width())), int(std::ceil(fits.height()))};
}

void WorkspaceSelectField::followAppearance() {
  // The chevron in the asset's own colours or tinted with ink, 12 by 8 points, never hit.
  const bool isDark = zelvoraIsDarkAppearance(this);
  // The icon is replaced only when light and dark swap; other palette changes just tint it again
  // below.
  if (chevron_ == nullptr || chevronDark_ != isDark) {
    delete chevron_;
    chevron_ = new WorkspaceAssetIcon(appearance_.chevron(isDark), std::nullopt,
                                      appearance_.templateChevron ? WorkspaceAssetIcon::RenderingMode::asTemplate
                                                                  : WorkspaceAssetIcon::RenderingMode::original,
                                      this);
    chevron_->setAccessibleName(QString());
    chevron_->resize(12, 8);
    chevron_->show();
    chevronDark_ = isDark;
    // The handler ignores its argument, so null is fine here. Without this call a replacement icon
    // would stay at the top left corner until the next resize.
    resizeEvent(nullptr);
  }
  chevron_->setForeground(ZelvoraPalette::ink().resolve(isDark));
  if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect())) {
    shadow->setColor(ZelvoraPalette::nsShadow().resolve(isDark));
  }
  update();
}

void WorkspaceSelectField::resizeEvent(QResizeEvent*) {
  popup_->setGeometry(rect());
  if (chevron_ != nullptr) {
    // In a 200 by 42 field with inset 17, the 12 by 8 chevron lands at x 171, y 17.
    chevron_->move(int(std::round(width() - appearance_.chevronInset - chevron_->width())),
                   int(std::round((height() - chevron_->height()) / 2.0)));
    chevron_->raise();
  }
}

void WorkspaceSelectField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) followAppearance();
  QWidget::changeEvent(event);
}

void WorkspaceSelectField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool isDark = zelvoraIsDarkAppearance(this);
  const double radius = appearance_.cornerRadius;
  QPainterPath field;
  field.addRoundedRect(QRectF(rect()), radius, radius);
  painter.fillPath(field, ZelvoraPalette::surface().resolve(isDark));
  // The border lies inside the edge.
  QPainterPath border;
  // A 1-point stroke centred on the edge itself would lose its outer half to clipping. Inset by
  // 0.5 it fills the outermost point, and the radius shrinks by the same amount to keep the
  // corners concentric.
  border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  painter.setPen(QPen(ZelvoraPalette::border().resolve(isDark), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPath(border);
}
