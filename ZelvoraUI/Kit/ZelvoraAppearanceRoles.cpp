#include "Kit/ZelvoraAppearanceRoles.hpp"

#include <QEvent>
#include <QWidget>

#include <algorithm>

ZelvoraAppearanceRoles::ZelvoraAppearanceRoles(QWidget& widget) : QObject(&widget), widget_(widget) {
  setObjectName(QStringLiteral("zelvoraAppearanceRoles"));
  widget.installEventFilter(this);
}

ZelvoraAppearanceRoles* ZelvoraAppearanceRoles::of(QWidget& widget, bool create) {
  auto* roles = widget.findChild<ZelvoraAppearanceRoles*>(QStringLiteral("zelvoraAppearanceRoles"), Qt::FindDirectChildrenOnly);
  if (roles == nullptr && create) roles = new ZelvoraAppearanceRoles(widget);
  return roles;
}

void ZelvoraAppearanceRoles::set(QWidget& widget, QPalette::ColorRole role, const ZelvoraAppearanceColor& color) {
  set(widget, QPalette::All, role, color);
}

void ZelvoraAppearanceRoles::set(QWidget& widget, QPalette::ColorGroup group, QPalette::ColorRole role,
                                 const ZelvoraAppearanceColor& color) {
  ZelvoraAppearanceRoles* roles = of(widget, true);
  const auto same = std::find_if(roles->kept_.begin(), roles->kept_.end(),
                                 [group, role](const Kept& kept) { return kept.group == group && kept.role == role; });
  if (same != roles->kept_.end()) same->color = color;
  else roles->kept_.push_back({group, role, color});
  roles->follow();
}

bool ZelvoraAppearanceRoles::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &widget_) return false;
  if (event->type() == QEvent::ParentChange) {
    follow();
  } else if (event->type() == QEvent::PaletteChange && !widget_.isWindow() && widget_.parentWidget() != nullptr) {
    // Without a parent to follow the colours stay as they were resolved: the widget's own palette
    // would only answer with these very colours.
    follow();
  }
  return false;
}

void ZelvoraAppearanceRoles::follow() {
  if (kept_.empty()) return;
  // Inside a parent a widget draws in the parent's appearance. A window takes no palette from its
  // parent, and a widget without a parent has only its own: both take the appearance it shows.
  const QWidget* parent = widget_.isWindow() ? nullptr : widget_.parentWidget();
  const bool dark = parent != nullptr ? zelvoraIsDarkAppearance(parent) : zelvoraIsDarkAppearance(widget_.palette());
  QPalette palette = widget_.palette();
  // A colour kept for every group first, so that one kept for a single group stands over it.
  for (const bool all : {true, false})
    for (const Kept& kept : kept_)
      if ((kept.group == QPalette::All) == all) palette.setColor(kept.group, kept.role, kept.color.resolve(dark));
  if (palette == widget_.palette() && palette.resolveMask() == widget_.palette().resolveMask()) return;
  widget_.setPalette(palette);
}
