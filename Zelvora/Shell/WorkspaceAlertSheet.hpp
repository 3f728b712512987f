#pragma once
// An alert drawn inside its window as a sheet, as the window's panels are: a dimming backdrop over
// the whole window that takes the pointer's presses, and in its middle a panel in the library
// sheets' look with the message, the informative text and the buttons, the first the primary one.
// It is never a window of its own, so no window manager or compositor places it elsewhere. While
// it is the newest sheet on its window every key of that window is its: Tab and Shift-Tab move
// between the buttons, Return and Space press the focused one, Escape the escape button; the rest
// go nowhere, as they would with a window-modal alert. A screen reader finds an alert named by the
// message, and nothing of the window beneath. It answers once, then goes, giving the keyboard back
// to the control that had it. Main thread only.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "Shell/WorkspaceAlertPresenter.hpp"

class QAbstractButton;
class QLabel;

class WorkspaceAlertSheet : public QWidget {
 public:
  // Shows `alert` over `window` (a top-level widget); `answered` hears the index of the button
  // chosen, or -1 when the sheet goes without an answer (its window went).
  WorkspaceAlertSheet(QWidget& window, const WorkspaceAlert& alert, std::function<void(int)> answered);
  ~WorkspaceAlertSheet() override;

  // The newest sheet shown on `window`, or none.
  static WorkspaceAlertSheet* shownOn(const QWidget* window);
  const std::vector<QAbstractButton*>& buttons() const { return buttons_; }
  // Shows `text` below the message while the sheet is up (none when empty).
  void setInformativeText(const QString& text);
  QWidget* panel() const { return panel_; }
  QString messageText() const;
  QString informativeText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Keys;

  void answer(int index);
  void place();
  // Hides `view`, a view of the window beneath, from accessibility until the sheet goes.
  void cover(QWidget* view);
  void uncover();
  // Whether the key, pressed in this sheet's window, was the sheet's.
  bool handleKey(const class QKeyEvent& key);

  QWidget* window_;
  QWidget* panel_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* informative_ = nullptr;
  std::vector<QAbstractButton*> buttons_;
  std::optional<int> escapeButton_;
  std::function<void(int)> answered_;
  QPointer<QWidget> focusBefore_;
  Keys* keys_ = nullptr;
  std::vector<QPointer<QWidget>> covered_;
};
