#pragma once
// The drop-down field of the workspace screens, over option indexes: a rounded surface field with
// a 1-point border, the chevron at its trailing edge and an optional soft shadow, and inside it the
// pop-up that shows the selected title and opens the menu of all titles. WorkspaceSelect puts
// option values on top of it.

#include "Controls/WorkspaceSelectPopup.hpp"

#include <QWidget>

class WorkspaceAssetIcon;

class WorkspaceSelectField : public QWidget {
 public:
  WorkspaceSelectField(QStringList titles, std::optional<int> selectedIndex, QString accessibilityLabel,
                       WorkspaceSelectAppearance appearance, std::function<void(int)> onChange, QWidget* parent = nullptr);

  WorkspaceSelectPopup& popup() const { return *popup_; }
  WorkspaceAssetIcon& chevron() const { return *chevron_; }
  const WorkspaceSelectAppearance& appearance() const { return appearance_; }

  // Width: the layout's, or the longest title rounded up plus both insets; height: the
  // appearance's.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void followAppearance();

  WorkspaceSelectAppearance appearance_;
  WorkspaceSelectPopup* popup_;
  WorkspaceAssetIcon* chevron_ = nullptr;
  bool chevronDark_ = false;
};
