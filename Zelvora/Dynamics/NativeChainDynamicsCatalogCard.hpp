#pragma once
// One card of the dynamics catalogue: a plain button drawn as a rounded card with the card's
// illustration, its formula and its name, or with a "COMING SOON" badge and no action when the card
// cannot be opened. Its content carries the card's morph id and size for the previews inside.
// It shows its focus ring only while the catalogue says rings are visible, and tells the catalogue
// when Tab brings the focus to it.

#include <functional>
#include <optional>
#include <string>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Dynamics/ChainDynamicsCard.hpp"
#include "Dynamics/ChainDynamicsPreview.hpp"

class QLabel;
class NativeDynamicsCatalogIllustration;
class ZelvoraMathDisplay;

class NativeChainDynamicsCatalogCard : public WorkspacePrimitiveButton {
  Q_OBJECT

 public:
  // `onHover`: the pointer entered (true) or left (false).
  NativeChainDynamicsCatalogCard(const zelvora::ChainDynamicsCard& card, const std::optional<zelvora::ChainDynamicsPreview>& preview,
                                 const NativeChainCanvasStyle& style, bool reducedMotion, std::function<void()> onOpen,
                                 std::function<void(bool)> onHover, QWidget* parent = nullptr);

  static bool isLive(const zelvora::ChainDynamicsCard& card);

  const std::string& key() const { return key_; }
  bool live() const { return live_; }
  void setCardSize(QSizeF size);
  void setHovered(bool hovered, bool reducedMotion);
  void setFocusRingVisible(bool visible);
  void setBackground(const CanvasColor& background);

  NativeDynamicsCatalogIllustration* illustration() const { return illustration_; }
  ZelvoraMathDisplay* formula() const { return formula_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* badge() const { return badge_; }

 signals:
  // The keyboard moved the focus here with Tab or Shift+Tab.
  void reachedByTab();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void fitName();

  std::string key_;
  bool live_;
  QString nameText_;
  CanvasColor background_;
  bool focusRingVisible_ = false;
  bool hovered_ = false;
  bool reducedMotion_;
  QWidget* content_;
  NativeDynamicsCatalogIllustration* illustration_ = nullptr;
  ZelvoraMathDisplay* formula_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* badge_ = nullptr;
};
