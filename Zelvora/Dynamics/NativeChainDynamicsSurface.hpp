#pragma once
// The chain workspace's dynamics calculator screen. Its catalogue shows the controller's live
// sections one page each, stacked vertically and sliding to the current one, beside a rail of
// section names with an arrow at the current; its cards open with a morph into the calculator
// page, the chain's graph beside the card's panel, and fly back on Back. Arrows and the wheel
// change section, Tab shows the cards' focus ring, Escape steps back and closes. It keeps screen
// state only: everything else is the dynamics controller's, the morph controller's (which it
// owns) or the document's, and it redraws a turn after any of them announces a change.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CardTransitions/WorkspaceCardMorphController.hpp"
#include "ChainDynamicsController.hpp"
#include "Dynamics/NativeChainDynamicsCatalogGeometry.hpp"
#include "Dynamics/NativeChainDynamicsGraphCanvas.hpp"
#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Subscription.hpp"

class NativeChainDynamicsCatalogCard;
class NativeChainDynamicsPanel;
class QLabel;
class WorkspaceCanvasOpacity;
class WorkspaceCardMorphAnchorView;
class WorkspaceKeyboardBridge;
class WorkspaceModalCloseButton;
class WorkspacePageWheelBridge;
class WorkspacePrimitiveButton;
class ZelvoraMathPreparedBatch;
namespace zelvora {
class WorkspaceCardMorphOverlay;
}

class NativeChainDynamicsSurface : public QWidget {
 public:
  using OnSimulate = std::function<void(const std::string& condition, const zelvora::ChainDynamicsInputs&)>;
  // Whether the cards of the sections not shown are built with the surface, or only once
  // `buildHiddenPages` is called (a host that fades the surface in asks once it is shown), or the
  // catalogue leaves its first page (a section change, a card selected).
  enum class HiddenPages { builtAtOnce, builtWhenAsked };

  // The card that opened the calculator page, and whether it was opened from the keyboard while
  // its focus ring showed.
  struct Opener {
    std::string key;
    bool tabFocused = false;
    friend bool operator==(const Opener&, const Opener&) = default;
  };

  NativeChainDynamicsSurface(std::shared_ptr<zelvora::ChainDynamicsController> controller,
                             std::shared_ptr<zelvora::ChainWorkspaceDocument> document, NativeChainCanvasStyle style,
                             NativeChainDynamicsGraphCanvas::FitBounds fitBounds, QPointer<NativePerformanceRecorder> performance,
                             std::shared_ptr<ZelvoraMathPreparedBatch> mathBatch, std::function<void()> onClose, OnSimulate onSimulate,
                             NativeChainDynamicsGraphCanvas canvas, QWidget* parent = nullptr,
                             std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                             std::shared_ptr<WorkspaceCardMorphScheduler> scheduler = WorkspaceCardMorphScheduler::system(),
                             HiddenPages hiddenPages = HiddenPages::builtAtOnce);
  ~NativeChainDynamicsSurface() override;

  // The actions of the surface's controls, also for its hosts and tests.
  void openCard(const std::string& key);
  void back();
  void escape();
  void closeSurface();
  // Reads every model again now (a change otherwise redraws a turn later).
  void refresh();
  // Builds the cards of the sections not shown, one a turn, each after what the event loop has
  // waiting; nothing when they are built.
  void buildHiddenPages();

  WorkspaceCardMorphController& morph() const { return *morph_; }
  const std::optional<Opener>& catalogOpener() const { return catalogOpener_; }
  bool catalogFocusIsVisible() const { return catalogFocusIsVisible_; }
  const std::optional<std::string>& hoveredPreviewKey() const { return hoveredPreviewKey_; }
  std::optional<std::string> focusedCatalogCard() const;
  NativeChainCanvasStyle catalogStyle() const;
  const NativeChainDynamicsCatalogGeometry& catalogGeometry() const { return geometry_; }
  // The page position shown now (fractional while sliding).
  double shownPosition() const;

  NativeChainDynamicsCatalogCard* card(const std::string& key) const;
  const std::vector<QWidget*>& pages() const { return pages_; }
  const std::vector<WorkspacePrimitiveButton*>& railRows() const { return railRows_; }
  QWidget* rail() const { return rail_; }
  QLabel* marker() const { return marker_; }
  QWidget* catalogue() const { return catalogue_; }
  QWidget* calculatorPage() const { return page_; }
  QWidget* graphCanvas() const { return graphCanvas_; }
  NativeChainDynamicsPanel* panel() const { return panel_; }
  WorkspaceModalCloseButton* closeButton() const { return closeButton_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool reducedMotion() const;
  bool handleKey(const QKeyEvent& event);
  void restoreFocus();
  void cancelFocusRestore();
  // Disables `page`; the keyboard it holds goes first to `next`'s first control, or to the
  // calculator itself when `next` has none.
  void disableHandingOnTheKeyboard(QWidget* page, QWidget* next);
  // Tab on the catalogue: the cards' focus ring shows from now on.
  void showCatalogFocusRing();
  void reportFailure(const std::exception_ptr& error);
  // The way back flies the nodes alone: it needs no scene of the edges (a dense chain's takes a
  // good part of a second to make).
  std::optional<WorkspaceCardMorphController::Destination> measureDestination(bool withEdges);

  void rebuildCatalogue();
  // The cards of section `s`, on its page; nothing when they are built.
  void buildPage(std::size_t s);
  // The next card of section `s` not yet built.
  void buildNextCard(std::size_t s);
  // Every page's cards, now.
  void buildEveryPage();
  // Where each card stands on its section's page, for the width shown now.
  void placeCards();
  void rebuildPage();
  void layoutCatalogue();
  void layoutPage();
  void styleCards();
  void followMorph();
  void updateGraph();
  // One animation frame: everything that moves is placed again.
  void frame();
  bool animating(double now) const;

  std::shared_ptr<zelvora::ChainDynamicsController> controller_;
  std::shared_ptr<zelvora::ChainWorkspaceDocument> document_;
  NativeChainCanvasStyle style_;
  NativeChainDynamicsGraphCanvas::FitBounds fitBounds_;
  QPointer<NativePerformanceRecorder> performance_;
  std::shared_ptr<ZelvoraMathPreparedBatch> mathBatch_;
  std::function<void()> onClose_;
  OnSimulate onSimulate_;
  NativeChainDynamicsGraphCanvas canvas_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::unique_ptr<WorkspaceCardMorphController> morph_;

  // Screen state.
  std::optional<Opener> catalogOpener_;
  // Whether the last opening came from a key (the keyboard goes on into the page it opened).
  bool openedFromKeyboard_ = false;
  bool catalogFocusIsVisible_ = false;
  int focusRestore_ = 0;
  bool focusRestorePending_ = false;
  std::optional<std::string> hoveredPreviewKey_;
  std::optional<std::string> shownSelection_;
  bool appeared_ = false;

  // The catalogue as last built.
  NativeChainDynamicsCatalogGeometry geometry_;
  std::vector<std::pair<std::string, std::string>> sections_;
  std::vector<zelvora::ChainDynamicsCard> builtCatalog_;
  std::vector<std::string> builtPreviewKeys_;
  bool builtDark_ = false;
  bool builtWide_ = false;
  QWidget* catalogue_;
  std::vector<QWidget*> pages_;
  // Which pages hold their cards, and whether every page is to hold them.
  std::vector<bool> pageBuilt_;
  bool everyPageWanted_;
  // The frame that builds the next card of the pages out of sight.
  std::unique_ptr<ZelvoraDisplayLink> hiddenCardLink_;
  std::map<std::string, NativeChainDynamicsCatalogCard*> cards_;
  std::map<std::string, WorkspaceCardMorphAnchorView*> anchors_;
  std::map<std::string, std::pair<int, zelvora::ChainDynamicsCatalogPosition>> placements_;
  QWidget* rail_ = nullptr;
  std::vector<WorkspacePrimitiveButton*> railRows_;
  std::vector<ZelvoraAnimatedValue> railShifts_;
  QLabel* marker_ = nullptr;

  // The calculator page while a card is selected.
  QWidget* page_ = nullptr;
  QWidget* graphSlot_ = nullptr;
  QWidget* graphCanvas_ = nullptr;
  WorkspaceCanvasOpacity* canvasOpacity_ = nullptr;
  WorkspaceCardMorphAnchorView* graphAnchor_ = nullptr;
  WorkspaceCardMorphAnchorView* panelAnchor_ = nullptr;
  NativeChainDynamicsPanel* panel_ = nullptr;
  QWidget* scroll_ = nullptr;
  bool pageLaidOut_ = false;
  std::unique_ptr<ZelvoraDisplayLink> graphLink_;

  zelvora::WorkspaceCardMorphOverlay* overlay_;
  WorkspaceModalCloseButton* closeButton_;
  WorkspaceKeyboardBridge* keyboard_;
  WorkspacePageWheelBridge* wheel_;

  // Motion: the page position springs, the morph's values ease as it says.
  // False until the first section is shown: the pages start there without sliding.
  bool positionKnown_ = false;
  double positionFrom_ = 0;
  double positionTo_ = 0;
  double positionStart_ = -1;
  ZelvoraAnimatedValue catalogOpacity_{1};
  ZelvoraAnimatedValue siblingOpacity_{1};
  ZelvoraAnimatedValue panelProgress_{1};
  ZelvoraAnimatedValue panelContentOpacity_{1};
  ZelvoraAnimationTicker ticker_;

  ZelvoraCoalescedTurn redraw_;
  std::vector<zelvora::Subscription> subscriptions_;
};
