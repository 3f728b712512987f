#pragma once

#include <utility>

#include <qcoro/qcorotask.h>

namespace zelvora {

// The state a store's one-time load of a page ends in: loaded with the value, notFound when the
// service answered 404 (the client's httpStatus error), failed for any other failure.
template <class State, class Error, class Value>
QCoro::Task<State> learningLoadOutcome(QCoro::Task<Value> fetching) {
  State outcome = State::failed();
  try {
    outcome = State::loaded(co_await std::move(fetching));
  } catch (const Error& error) {
    if (error.isHTTPStatus(404)) outcome = State::notFound();
  } catch (...) {
    // Any other failure: failed.
  }
  co_return outcome;
}

} // namespace zelvora
