#pragma once
// Runs one card's morph between a catalogue and its workspace panel. It owns the registry, waits
// for the card's geometry and then the panel's, starts the flight in the overlay view, drives the
// values the surface's own layers follow (the panel growing out of the card, the catalogue and the
// other cards fading, the panel content and the live graph appearing), and hands over to the live
// graph only once that graph reports a paint with the current token. The way back mirrors it.
//
// Each published value is set to where it ends; lastAnimation tells whether that change runs along
// the flight curve (0.62 s), the fade (0.22 s) or at once, so the surface animates its layers with
// the same timing. Main thread only.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CardTransitions/WorkspaceCardMorphDestination.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "CardTransitions/WorkspaceCardMorphScheduler.hpp"
#include "CardTransitions/WorkspaceCardMorphView.hpp"
#include "CardTransitions/WorkspaceCardTransitionMapping.hpp"
#include "Observation/Published.hpp"

class WorkspaceCardMorphController : public QObject {
 public:
  enum class Phase { menu, preparing, opening, revealing, selected, preparingReturn, returning, restoring };
  enum class Animation { none, curve, fade };
  using Destination = WorkspaceCardMorphDestination;
  // The panel's destination for the overlay view, none while its graph is not laid out; may throw.
  using DestinationProvider = std::function<std::optional<Destination>(WorkspaceCardMorphView* overlay)>;
  using ErrorHandler = std::function<void(std::exception_ptr)>;

  explicit WorkspaceCardMorphController(std::shared_ptr<WorkspaceCardMorphScheduler> scheduler = WorkspaceCardMorphScheduler::system(),
                                        WorkspaceCardTransitionMapping::RandomSource random = {});
  ~WorkspaceCardMorphController() override;

  WorkspaceCardMorphRegistry& registry() { return registry_; }
  const zelvora::Published<Phase>& phase() const { return phase_; }
  const zelvora::Published<double>& panelProgress() const { return panelProgress_; }
  const zelvora::Published<double>& panelContentOpacity() const { return panelContentOpacity_; }
  const zelvora::Published<double>& graphOpacity() const { return graphOpacity_; }
  const zelvora::Published<double>& catalogOpacity() const { return catalogOpacity_; }
  const zelvora::Published<double>& siblingOpacity() const { return siblingOpacity_; }
  const zelvora::Published<bool>& waitingForGraphPaint() const { return waitingForGraphPaint_; }
  const zelvora::Published<std::optional<QRectF>>& fromRect() const { return fromRect_; }
  const zelvora::Published<std::optional<QRectF>>& toRect() const { return toRect_; }
  const QUuid& paintHandoffToken() const { return paintHandoffToken_; }
  const std::optional<std::string>& cardID() const { return cardID_; }
  const std::optional<WorkspaceCardTransitionMapping>& mapping() const { return mapping_; }
  // How the value's last change runs.
  Animation lastAnimation(const zelvora::Published<double>& value) const;

  bool isTransitioning() const;
  bool showsCatalog() const;

  // The overlay host calls this at every update.
  void attach(WorkspaceCardMorphView* overlay);
  // `select` is called when the surface must switch to its selected-card layout.
  void open(const std::string& cardID, bool reducedMotion, std::function<void()> select, DestinationProvider destination,
            ErrorHandler onError);
  void close(bool reducedMotion, DestinationProvider destination, std::function<void()> deselect, std::function<void()> completed,
             ErrorHandler onError);
  void showSelectedImmediately(const std::string& cardID);
  // The live graph has painted with the token it read from paintHandoffToken.
  void graphPaintApplied(const QUuid& token);
  // Ends any morph at once and returns to the menu.
  void cancel();

 private:
  void set(zelvora::Published<double>& value, double to, Animation animation);
  void capture(std::function<void()> select, DestinationProvider destination, ErrorHandler onError);
  void launch(DestinationProvider destination, ErrorHandler onError);
  void runOpening(int task, ErrorHandler onError);
  void returnStep(DestinationProvider destination, std::function<void()> deselect, std::function<void()> completed,
                  ErrorHandler onError);
  void runClosing(int task, std::function<void()> deselect, std::function<void()> completed);
  // Cancels, then reports the error being handled.
  void fail(const ErrorHandler& onError);
  int startTask();
  bool taskIsCurrent(int task) const { return task_ == task; }

  std::shared_ptr<WorkspaceCardMorphScheduler> scheduler_;
  WorkspaceCardTransitionMapping::RandomSource random_;
  WorkspaceCardMorphRegistry registry_;
  zelvora::Published<Phase> phase_{Phase::menu};
  zelvora::Published<double> panelProgress_{1};
  zelvora::Published<double> panelContentOpacity_{1};
  zelvora::Published<double> graphOpacity_{1};
  zelvora::Published<double> catalogOpacity_{1};
  zelvora::Published<double> siblingOpacity_{1};
  zelvora::Published<bool> waitingForGraphPaint_{false};
  zelvora::Published<std::optional<QRectF>> fromRect_;
  zelvora::Published<std::optional<QRectF>> toRect_;
  QUuid paintHandoffToken_ = QUuid::createUuid();
  std::optional<std::string> cardID_;
  std::optional<WorkspaceCardTransitionMapping> mapping_;
  std::optional<WorkspaceCardMorphRegistry::Source> source_;
  std::optional<Destination> destination_;
  QPointer<WorkspaceCardMorphView> overlay_;
  // The running sequence's number; 0 when none runs. A sequence whose number is no longer current
  // has been cancelled.
  int task_ = 0;
  int nextTask_ = 0;
  std::function<void()> pendingStart_;
  std::map<const zelvora::Published<double>*, Animation> animations_;
};
