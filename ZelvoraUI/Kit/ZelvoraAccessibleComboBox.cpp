/*
 * Answers for a select through the live QComboBox, cast anew on each call, and falls back to Qt's
 * widget answers or to nothing when the cast fails. Name, value and open state are read from the
 * box when asked, so none is cached. The factory makes such an accessible for a box that is not
 * editable, and install registers the factory.
 */
#include "Kit/ZelvoraAccessibleComboBox.hpp"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class ComboBoxAccessible final : public QAccessibleWidget {
 public:
  explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    const QComboBox* box = comboBox();
    if (box == nullptr) return {};
    if (kind == QAccessible::Value) return box->currentText();
    const QString given = QAccessibleWidget::text(kind);
    // A select nobody captioned still says what it shows rather than nothing.
    if (kind == QAccessible::Name && given.isEmpty()) return box->currentText();
    return given;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const QComboBox* box = comboBox()) {
      state.expandable = true;
      state.expanded = box->view() != nullptr && box->view()->isVisible();
    }
    return state;
  }
  // Must agree with child and indexOfChild, which know only index 0, the popup's view.
  int childCount() const override { return comboBox() != nullptr ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    const QComboBox* box = comboBox();
    return index == 0 && box != nullptr ? QAccessible::queryAccessibleInterface(box->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QComboBox* box = comboBox();
    return box != nullptr && child != nullptr && child->object() == box->view() ? 0 : -1;
  }
  QStringList actionNames() const override { return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    QComboBox* box = comboBox();
    // Both own actions toggle: whichever is asked for, an open menu closes and a closed one opens.
    // Other names go to Qt's widget actions.
    if (box == nullptr || (action != showMenuAction() && action != pressAction())) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (box->view()->isVisible()) {
      box->hidePopup();
    } else {
      box->showPopup();
    }
  }

 private:
  // The box only while the widget is still one (not while its ~QWidget runs).
  QComboBox* comboBox() const { return qobject_cast<QComboBox*>(object()); }
};

}  // namespace

namespace ZelvoraAccessibleComboBox {

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  // The class name is not used; the cast also takes subclasses of QComboBox. Null leaves an
  // editable box to the other factories and Qt.
  return box != nullptr && !box->isEditable() ? new ComboBoxAccessible(box) : nullptr;
}

void install() {
  // The static's initialiser runs once, so repeated calls register nothing more.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

}  // namespace ZelvoraAccessibleComboBox
