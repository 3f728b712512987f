#pragma once
// A workspace's continuation offer after a coordinate-mode switch: the controller's live offer,
// else a retained one (the offer a fading layer keeps), as the host's continuation panel with the
// workspace's reassurance; its two choices call the controller at once. It redraws on a queued
// turn after the controller announces a change, and shows nothing without an offer.

#include <memory>
#include <optional>

#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Library/ZelvoraLibraryModeContinuation.hpp"
#include "Library/ZelvoraLibrarySheetViews.hpp"

template <class Twin, class Host>
class ZelvoraLibrarySheetContinuation : public ZelvoraLibrarySheetParts::Slot {
 public:
  using Controller = typename Twin::Controller;
  using Offer = typename Controller::ContinuationOffer;

  ZelvoraLibrarySheetContinuation(std::shared_ptr<Controller> controller, NativeChainCanvasStyle style,
                                  std::optional<Offer> retainedOffer = std::nullopt, QWidget* parent = nullptr)
      : Slot(parent), controller_(std::move(controller)), style_(std::move(style)), retained_(std::move(retainedOffer)) {
    willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
    redraw_.runNow();
  }
  ~ZelvoraLibrarySheetContinuation() override { willChange_ = {}; }

  ZelvoraLibraryModeContinuation* panel() const { return static_cast<ZelvoraLibraryModeContinuation*>(view()); }
  void refreshNow() { redraw_.runNow(); }

 private:
  void refresh() {
    using ZelvoraLibrarySheetParts::qt;
    const std::optional<Offer>& live = *controller_->continuationOffer();
    const std::optional<Offer>& offer = live ? live : retained_;
    if (offer == shown_ && (view() != nullptr) == offer.has_value()) return;
    shown_ = offer;
    if (!offer) {
      setView(nullptr);
      return;
    }
    const std::shared_ptr<Controller> controller = controller_;
    setView(Host::makeContinuation(
        qt(offer->entry.name), offer->preview, qt(offer->savedAt), Twin::reassurance, style_,
        [controller] { controller->declineContinuationOffer(); }, [controller] { Twin::accept(*controller); }, Twin::previewLog));
  }

  std::shared_ptr<Controller> controller_;
  NativeChainCanvasStyle style_;
  std::optional<Offer> retained_;
  std::optional<Offer> shown_;
  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
};
