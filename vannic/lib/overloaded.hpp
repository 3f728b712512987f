#pragma once
// Visitor from a set of lambdas, for encoding variant events.

namespace Vannic {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace Vannic
