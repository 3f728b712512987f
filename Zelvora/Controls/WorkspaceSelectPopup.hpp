#pragma once
// The pop-up part of a workspace select: a combo box that supplies the menu, the keyboard and
// accessibility, and draws nothing but the selected title. It reports the index the user picked,
// also when it is the one already selected.

#include "Controls/WorkspaceSelectCell.hpp"
#include "Kit/ZelvoraSelectField.hpp"

#include <QStringList>

#include <functional>
#include <optional>

class WorkspaceSelectPopup : public ZelvoraSelectField {
 public:
  struct Description {
    QStringList titles;
    std::optional<int> selectedIndex;
    QString accessibilityLabel;
    WorkspaceSelectAppearance appearance = WorkspaceSelectAppearance::field();
    std::function<void(int)> onChange;
  };

  explicit WorkspaceSelectPopup(QWidget* parent = nullptr);

  // Copies a description in (every update of the select); the items are rebuilt only when the titles change.
  void apply(const Description& description);
  WorkspaceSelectCell& cell() { return cell_; }
  QStringList titles() const;
  // Width `width` when proposed, else the longest title rounded up plus both insets; the
  // appearance's height always.
  QSizeF sizeThatFits(std::optional<double> width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  WorkspaceSelectCell cell_;
  // The coordinator's callback, replaced on every update.
  std::function<void(int)> onChange_;
};
