#pragma once
// The live status toasts of one window, oldest first, each with its own expiry: 7 seconds after its
// last show it starts to exit, 0.18 seconds later it leaves the list. A show under a live id
// refreshes that toast in place.

#include "Observation/Published.hpp"

#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct ZelvoraWorkspaceToast {
  enum class Kind { info, success, error };

  QString id;
  QString message;
  Kind kind = Kind::info;
  bool wide = false;
  bool exiting = false;
  friend bool operator==(const ZelvoraWorkspaceToast&, const ZelvoraWorkspaceToast&) = default;
};

class ZelvoraWorkspaceToastCenter {
 public:
  static constexpr int visibleMilliseconds = 7000;
  static constexpr int exitMilliseconds = 180;

  ZelvoraWorkspaceToastCenter();
  ~ZelvoraWorkspaceToastCenter();
  ZelvoraWorkspaceToastCenter(const ZelvoraWorkspaceToastCenter&) = delete;
  ZelvoraWorkspaceToastCenter& operator=(const ZelvoraWorkspaceToastCenter&) = delete;

  zelvora::Published<std::vector<ZelvoraWorkspaceToast>> items;
  // The toast each show() put up, the same toast shown again included (the items may not change).
  zelvora::Published<std::optional<ZelvoraWorkspaceToast>> shown;

  void show(const QString& message, ZelvoraWorkspaceToast::Kind kind, std::optional<QString> id = std::nullopt,
            bool wide = false);
  void removeAll();
  bool hasTask(const QString& id) const { return tasks_.contains(id); }

 private:
  // The expiry of one toast; destroying it cancels it.
  struct Task {
    Task() : timer(new QTimer) {}
    // The timer may be the one whose timeout is running: it goes once control is back in the loop.
    ~Task() {
      timer->stop();
      timer->deleteLater();
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    QTimer* timer;
    bool exiting = false;
  };
  void expire(const QString& id);

  std::map<QString, std::unique_ptr<Task>> tasks_;
};
