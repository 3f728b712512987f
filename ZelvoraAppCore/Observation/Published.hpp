#pragma once

#include <cassert>
#include <thread>
#include <utility>

#include "Observation/ObserverList.hpp"

namespace zelvora {

// A published field of an observable model. Every assignment publishes, an equal value too:
// first the owner's will-change publisher fires, then each subscriber receives the new value,
// and only then is it stored, so observers still read the old value while they hear of the new
// one. A new subscriber receives the current value at once. Lives on the thread that made it.
template <typename T> class Published {
public:
  explicit Published(T initial = T{}) : value_(std::move(initial)) {}
  Published(ObjectWillChangePublisher& owner, T initial = T{}) : value_(std::move(initial)), owner_(&owner) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& value() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }

  Published& operator=(T newValue) {
    set(std::move(newValue));
    return *this;
  }

  void set(T newValue) {
    assertThread();
    if (owner_ != nullptr) owner_->send();
    observers_.send(newValue);
    value_ = std::move(newValue);
  }

  // Subscribing changes nothing that the field's owner can see, so a read-only field allows it.
  Subscription subscribe(typename ObserverList<T>::Observer observer) const {
    assertThread();
    auto call = observer;
    Subscription subscription = observers_.add(std::move(observer));
    call(value_);
    return subscription;
  }

private:
  void assertThread() const { assert(std::this_thread::get_id() == thread_); }

  T value_;
  ObjectWillChangePublisher* owner_ = nullptr;
  mutable ObserverList<T> observers_;
  std::thread::id thread_ = std::this_thread::get_id();
};

} // namespace zelvora
