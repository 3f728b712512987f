#pragma once
// The workspace switch of one window. Both workspaces stay mounted, each in its own host stacked
// over the same area; a switch captures the places of the marked views (the anchors) in both
// hosts, selects the incoming workspace at once and then plays 0.45 seconds of smoothstep progress
// on the display clock, during which the live inks fade, blur and move the marked views and the
// overlay takes the pointer. A switch asked for while one runs, or between equal names, is
// dropped; with reduced motion or a host missing the selection changes at once. The window root
// creates one per window and carries it, the workspace names and the active flags in the
// environment. Main thread only.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QGraphicsEffect>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Published.hpp"
#include "Shell/WorkspaceSwitchTimeline.hpp"

class WorkspaceSwitchLiveInk;

class WorkspaceSwitchPresentation : public QObject {
 public:
  // An item's place in the outgoing (`source`) and incoming (`destination`) workspace, in the
  // host's coordinates (y downwards); either may be absent.
  struct Pair {
    std::optional<QRectF> source;
    std::optional<QRectF> destination;
    friend bool operator==(const Pair&, const Pair&) = default;
  };
  using Anchors = std::map<QString, QRectF>;

  static constexpr double duration = 0.45;
  // The environment values of the window.
  static constexpr const char* nameKey = "workspaceSwitchName";
  static constexpr const char* ownerKey = "workspaceSwitchOwner";
  static constexpr const char* isActiveKey = "workspaceIsActive";

  explicit WorkspaceSwitchPresentation(std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                                       QObject* parent = nullptr);
  ~WorkspaceSwitchPresentation() override;

  // Registers (or replaces) the host view of a workspace; the retained hosts call it on every update.
  void setHost(const QString& name, QWidget* view);
  // Switches from `from` to `to`, running `commit` (which selects `to`) as the switch begins.
  void begin(const QString& from, const QString& to, bool reduceMotion, const std::function<void()>& commit);
  // One display frame: the time of the frame now shown and of the next one, in seconds.
  void tick(double timestamp, double targetTimestamp);
  // Ends the switch at once.
  void finish();
  // Starts the display clock when a switch has begun and `view` is in a shown window.
  void startClock(QWidget* view);

  // The anchors of a workspace's host, or none when the host is missing or gone.
  std::optional<Anchors> anchors(const QString& name) const;

  const zelvora::Published<bool>& isRunning() const { return isRunning_; }
  const std::optional<QString>& target() const { return target_; }
  const std::map<QString, Pair>& frames() const { return frames_; }
  WorkspaceSwitchTimeline& timeline() { return timeline_; }
  const WorkspaceSwitchTimeline& timeline() const { return timeline_; }
  bool hasDisplayLink() const { return displayLink_ != nullptr; }

  // The live inks of the window's switch items, which the overlay draws while a switch runs.
  void addInk(WorkspaceSwitchLiveInk* ink);
  std::vector<WorkspaceSwitchLiveInk*> inks() const;

  // Smoothstep of the switch's time fraction.
  static double progress(double timeFraction);

  // The environment readers and writers.
  static WorkspaceSwitchPresentation* owner(const QWidget* reader);
  static void setOwner(QWidget* carrier, WorkspaceSwitchPresentation* presentation);
  static QString name(const QWidget* reader);
  static void setName(QWidget* carrier, const QString& name);
  static bool isActive(const QWidget* reader);
  static void setIsActive(QWidget* carrier, bool isActive);

 private:
  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::map<QString, QPointer<QWidget>> hosts_;
  std::unique_ptr<ZelvoraDisplayLink> displayLink_;
  std::optional<QString> target_;
  std::map<QString, Pair> frames_;
  zelvora::Published<bool> isRunning_{false};
  WorkspaceSwitchTimeline timeline_;
  std::optional<double> startedAt_;
  std::vector<QPointer<QObject>> inks_;
};
