#include "Kit/ZelvoraWorkspacePlainButton.hpp"

#include <QAccessibleWidget>

namespace {

// What its label reads: the names of the accessibles inside it (its texts, its formulas), in order.
void collectNames(QAccessibleInterface* accessible, QStringList& names) {
  for (int index = 0; index < accessible->childCount(); ++index) {
    QAccessibleInterface* child = accessible->child(index);
    if (child == nullptr || child->state().invisible) continue;
    const QString name = child->text(QAccessible::Name).simplified();
    if (!name.isEmpty()) {
      names << name;
    } else {
      collectNames(child, names);
    }
  }
}

// A button whose label is widgets of its own reads as what they show when it is given no name. It
// reads the button only while the widget is still one (not while its ~QWidget runs).
class PlainButtonAccessible final : public QAccessibleWidget {
 public:
  explicit PlainButtonAccessible(ZelvoraWorkspacePlainButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text kind) const override {
    const QString given = QAccessibleWidget::text(kind);
    if (kind != QAccessible::Name || !given.isEmpty() || button() == nullptr) return given;
    if (!button()->text().isEmpty()) return button()->text();
    QStringList names;
    collectNames(const_cast<PlainButtonAccessible*>(this), names);
    return names.join(QLatin1Char(' '));
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const ZelvoraWorkspacePlainButton* shown = button()) {
      state.checkable = shown->isCheckable();
      state.checked = shown->isChecked();
      state.pressed = shown->isDown();
    }
    return state;
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (button() != nullptr && button()->isEnabled()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    if (action == pressAction() && button() != nullptr && button()->isEnabled()) {
      button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  ZelvoraWorkspacePlainButton* button() const { return dynamic_cast<ZelvoraWorkspacePlainButton*>(object()); }
};

QAccessibleInterface* plainButtonAccessible(const QString&, QObject* object) {
  auto* button = dynamic_cast<ZelvoraWorkspacePlainButton*>(object);
  return button != nullptr ? new PlainButtonAccessible(button) : nullptr;
}

}  // namespace

ZelvoraWorkspacePlainButton::ZelvoraWorkspacePlainButton(QBoxLayout::Direction direction, QWidget* parent)
    : QAbstractButton(parent), layout_(new QBoxLayout(direction, this)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(plainButtonAccessible);
    return true;
  }();
  (void)factoryInstalled;
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  setFocusPolicy(Qt::TabFocus);
  // A button asks for its label's width but, like its label, can be narrowed below it.
  setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

void ZelvoraWorkspacePlainButton::addLabel(QWidget* widget, Qt::Alignment alignment) {
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout_->addWidget(widget, 0, alignment);
}

// With the button's own contents margins, inside which its label is laid out.
QSize ZelvoraWorkspacePlainButton::sizeHint() const { return layout_->totalSizeHint(); }

void ZelvoraWorkspacePlainButton::paintEvent(QPaintEvent*) {}
