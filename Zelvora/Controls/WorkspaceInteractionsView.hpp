#pragma once
// The read-only card of what the keyboard and the pointer do in a workspace: two columns,
// "Keyboard" and "Canvas", each a list of rows pairing an action with its keys (set in a
// monospaced chip), on the tool panel chrome, 720 points wide. Escape and the header's close
// button call onClose; the caller removes the panel.

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class WorkspaceToolHeader;

class WorkspaceInteractionsView : public QWidget {
 public:
  using Rows = std::vector<std::pair<QString, QString>>;

  WorkspaceInteractionsView(Rows keyboard, Rows canvas, std::function<void()> onClose, QWidget* parent = nullptr);

  WorkspaceToolHeader& header() const { return *header_; }
  // The rows of a column (0 keyboard, 1 canvas), top to bottom.
  const std::vector<QWidget*>& rows(int column) const { return rows_[column]; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* column(const QString& title, const Rows& rows, std::vector<QWidget*>& made);

  std::function<void()> onClose_;
  WorkspaceToolHeader* header_;
  std::vector<QWidget*> rows_[2];
};
