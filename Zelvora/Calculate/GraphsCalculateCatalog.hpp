#pragma once
// The graphs workspace's "Calculate" catalogue: the algorithm cards in named pages stacked
// vertically, one page shown at a time, switched by the rail of page names, the Up and Down arrows
// and a paging wheel gesture. Every card shows its drawing (played on hover when it has two), its
// order line and title, and is marked "COMING SOON": nothing starts from here. Escape and the close
// control close it.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calculate/GraphsCalculateCatalogCache.hpp"
#include "Calculate/WorkspaceFeatureCatalogPageState.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

class GraphsCalculatePreviewView;
class QLabel;
class WorkspaceKeyboardBridge;
class WorkspaceModalCloseButton;
class WorkspacePageWheelBridge;

class GraphsCalculateCatalog : public QWidget {
 public:
  // The spring the pages move with: critically damped, mass 1, stiffness 324.
  static double springPosition(double from, double to, double elapsed);

  GraphsCalculateCatalog(std::function<void()> onClose, WorkspaceFeatureCatalogPageState& paging,
                         const zelvora::GraphsCalculateCatalogCache& prepared,
                         std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                         QWidget* parent = nullptr);
  ~GraphsCalculateCatalog() override;

  // Moves the page index by `delta`, kept within the pages.
  void changePage(int delta);
  const std::optional<std::string>& hoveredCard() const { return hoveredCard_; }
  // The page position shown now (fractional while the pages move).
  double position() const;
  // The drawings' style: the scheme's canvas style with one ink for graph, text and rings.
  static NativeChainCanvasStyle previewStyle(bool dark);

  const std::vector<QWidget*>& pages() const { return pages_; }
  QWidget* card(std::string_view key) const;
  GraphsCalculatePreviewView* preview(std::string_view key) const;
  const std::vector<QWidget*>& railButtons() const { return railButtons_; }
  QWidget& marker() const;
  QLabel* errorLabel() const { return error_; }
  WorkspaceModalCloseButton& closeButton() const { return *close_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class CardView;

  void build();
  void apply();
  void place();
  void hover(const std::string& key, bool inside);

  std::function<void()> onClose_;
  WorkspaceFeatureCatalogPageState& paging_;
  const zelvora::GraphsCalculateCatalogCache& prepared_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  ZelvoraCoalescedTurn redraw_;
  zelvora::Subscription changes_;
  std::optional<std::string> hoveredCard_;

  std::vector<QWidget*> pages_;
  std::vector<std::vector<CardView*>> cards_;
  QWidget* rail_ = nullptr;
  std::vector<QWidget*> railButtons_;
  QLabel* marker_ = nullptr;
  QLabel* error_ = nullptr;
  WorkspaceModalCloseButton* close_ = nullptr;
  WorkspaceKeyboardBridge* keys_ = nullptr;
  WorkspacePageWheelBridge* wheel_ = nullptr;

  // The spring toward the page index.
  double from_ = 0;
  double to_ = 0;
  double start_ = 0;
  std::unique_ptr<ZelvoraDisplayLink> link_;
};
