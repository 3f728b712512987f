#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Tools/SystemRandomUnit.hpp"

namespace zelvora {

// The memory of one builder screen. It hands back the last build when neither the builder nor
// its parameters changed, and it replays the random numbers of the last build under a sample key
// to the next build under the same key, so that a random graph keeps its sampled edges while
// parameters that do not change the shape of the draw (a probability slider) move. Main thread.
template <class Parameters, class Result>
class WorkspaceBuilderBuildSession {
public:
  // A uniform number in [0, 1) on each call.
  using RandomSource = std::function<double()>;
  // (builder key, parameters, random source) -> the result; throws what the builder throws. The
  // random source is only valid during the call.
  using BuildFunction = std::function<Result(const std::string&, const Parameters&, const RandomSource&)>;

  struct CachedBuild {
    std::string key;
    Parameters parameters;
    Result result;
  };

  // `fresh` draws the numbers no earlier build drew; the system source unless a test gives one.
  explicit WorkspaceBuilderBuildSession(RandomSource fresh = &systemRandomUnit) : fresh_(std::move(fresh)) {}

  const std::optional<std::string>& sampleKey() const { return sampleKey_; }
  const std::vector<double>& samples() const { return samples_; }
  const std::optional<CachedBuild>& cached() const { return cached_; }

  void reset() {
    sampleKey_.reset();
    samples_.clear();
    cached_.reset();
  }

  // The last result again when the key and parameters are those of the last successful build
  // (whatever the sample key), else a new build. A failed build changes nothing.
  Result cachedBuild(const std::string& key, const Parameters& parameters, const std::optional<std::string>& sampleKey,
                     const BuildFunction& build) {
    if (cached_ && cached_->key == key && cached_->parameters == parameters) return cached_->result;

    std::vector<double> drawn = sampleKey_ == sampleKey ? samples_ : std::vector<double>();
    std::size_t index = 0;
    const RandomSource random = [this, &drawn, &index]() {
      if (index == drawn.size()) drawn.push_back(fresh_());
      return drawn[index++];
    };
    Result result = build(key, parameters, random);

    if (sampleKey) {
      sampleKey_ = sampleKey;
      samples_ = std::move(drawn);
    }
    cached_ = CachedBuild{key, parameters, result};
    return result;
  }

private:
  RandomSource fresh_;
  // Samples are only ever kept together with the key they were drawn under.
  std::optional<std::string> sampleKey_;
  std::vector<double> samples_;
  std::optional<CachedBuild> cached_;
};

} // namespace zelvora
