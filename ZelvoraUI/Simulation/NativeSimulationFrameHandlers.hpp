#pragma once

#include <utility>
#include <vector>

#include "NativeSimulationFrameClock.hpp"

namespace zelvora {

// The frame handlers of a clock and the rule by which a frame calls them: every handler that was
// registered when the frame began, in registration order; one added during the frame first runs
// on the next, one removed during the frame is not called after its removal.
class NativeSimulationFrameHandlers {
public:
  using Token = NativeSimulationFrameClock::Token;

  Token add(NativeSimulationFrameClock::FrameHandler handler) {
    const Token token = ++lastToken_;
    handlers_.emplace_back(token, std::move(handler));
    return token;
  }

  void remove(Token token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
  }

  bool empty() const { return handlers_.empty(); }

  void dispatch(double time) {
    std::vector<Token> due;
    due.reserve(handlers_.size());
    for (const auto& entry : handlers_) due.push_back(entry.first);
    for (const Token token : due) {
      NativeSimulationFrameClock::FrameHandler handler;
      for (const auto& entry : handlers_)
        if (entry.first == token) handler = entry.second;
      // The copy lives through the call, so a handler may remove itself.
      if (handler) handler(time);
    }
  }

private:
  std::vector<std::pair<Token, NativeSimulationFrameClock::FrameHandler>> handlers_;
  Token lastToken_ = 0;
};

} // namespace zelvora
