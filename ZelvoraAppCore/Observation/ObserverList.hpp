#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Observation/Subscription.hpp"

namespace zelvora {

// The observers of one kind of event, called in the order they were added. An observer added
// while an event is being sent hears the next event; one cancelled meanwhile hears no more.
template <typename... Args> class ObserverList {
public:
  using Observer = std::function<void(const Args&...)>;

  ObserverList() = default;
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  Subscription add(Observer observer) {
    auto entry = std::make_shared<Entry>(Entry{std::move(observer), false});
    entries_->push_back(entry);
    return Subscription([list = std::weak_ptr<Entries>(entries_), weakEntry = std::weak_ptr<Entry>(entry)] {
      const auto entry = weakEntry.lock();
      if (!entry) return;
      entry->cancelled = true;
      if (const auto entries = list.lock()) std::erase(*entries, entry);
    });
  }

  void send(const Args&... args) const {
    const Entries current = *entries_;
    for (const auto& entry : current)
      if (!entry->cancelled) entry->observer(args...);
  }

  bool empty() const { return entries_->empty(); }

private:
  struct Entry {
    Observer observer;
    bool cancelled;
  };
  using Entries = std::vector<std::shared_ptr<Entry>>;

  std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

// The change publisher of a whole observable object: it fires before any of its published
// fields changes, so views that observe the object can recompute.
using ObjectWillChangePublisher = ObserverList<>;

} // namespace zelvora
