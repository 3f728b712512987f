#pragma once
// Keeps text editors from holding keyboard focus while they are inactive or disabled. Whether
// editors may be active is a flag inherited down the widget tree: a subtree marked inactive makes
// every editor below it inactive, and nothing below can make itself active again.

#include <QObject>

class QWidget;

namespace ZelvoraWorkspaceEditorActivity {
// True unless the widget or one of its ancestors is marked inactive.
bool isActive(const QWidget* widget);
// Marks a subtree; the editors below that carry the focus guard drop a focus they may no longer hold.
void setActive(QWidget* widget, bool active);
}  // namespace ZelvoraWorkspaceEditorActivity

class ZelvoraWorkspaceEditorFocus : public QObject {
 public:
  // Guards `editor`; the guard lives as the editor's child.
  static ZelvoraWorkspaceEditorFocus* install(QWidget* editor);
  // Takes the focus away when the editor may not have it.
  void reconcile();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ZelvoraWorkspaceEditorFocus(QWidget* editor);
  bool mayFocus() const;
  QWidget* editor_;
};
