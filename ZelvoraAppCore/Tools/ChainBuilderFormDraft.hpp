#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainValue.hpp"
#include "Engine/EngineJSON.hpp"
#include "Tools/ChainBuilderKind.hpp"
#include "Workspace/WorkspaceBuilderBuildSession.hpp"

namespace zelvora {

// The chain builder form of one window: the text typed into each field of each family, the
// lazy and live toggles and the chosen circulant jumps.
struct ChainBuilderFormDraft {
  // Field key (the family's raw value, ".", the parameter key, e.g. "circulant.n") -> text.
  using Values = std::map<std::string, std::string>;

  Values values = defaultValues();
  bool lazy = false;
  bool gridLive = false;
  // The live toggle of every family other than the grid.
  bool randomLive = false;
  std::set<std::int64_t> jumps;

  // The twelve field texts a new form starts with.
  static const Values& defaultValues();

  std::string text(ChainBuilderKind kind, std::string_view key) const;
  static std::string defaultValue(ChainBuilderKind kind, std::string_view key);

  // With pattern set, the text is upper-cased and reduced to its H and T characters.
  void setText(std::string_view text, ChainBuilderKind kind, std::string_view key, bool pattern);
  // "%.2f" with decimal set, else the value truncated toward zero.
  void setNumber(double value, ChainBuilderKind kind, std::string_view key, bool decimal);

  // The family's builder parameters: its own fields, every standard key (empty when not typed),
  // "lazy", "live" and "jumps" (ascending, comma-separated).
  EngineJSON parameterObject(ChainBuilderKind kind) const;
  // parameterObject of a new form, as chain values.
  static ChainObject defaultParameters(ChainBuilderKind kind);

  // 1 ... n/2 for a "circulant.n" text of an integer n from 3 to 50; none otherwise.
  static std::vector<std::int64_t> jumpChoices(const Values& values);
  std::vector<std::int64_t> jumpOptions() const { return jumpChoices(values); }
  // Drops the chosen jumps that are no longer offered.
  void normalizeJumps();

  // The decimal text of the signed 64-bit integer in a string member of an object; "0" when
  // there is none.
  static std::string integerText(std::string_view key, const EngineJSON& object);

  // The value of a typed number within [lower, upper]: an exact expression (exact set), else a
  // run of decimal digits.
  static std::optional<double> parsedNumber(std::string_view text, bool exact, double lower, double upper);

  // Builds the family from this form through the screen's session. The random graph and the grid
  // replay their samples while their size ("random:n", "grid:rows:columns") stays the same; the
  // other families draw none. Throws what `build` throws, leaving the session as it was.
  template <class Result>
  Result buildPreview(ChainBuilderKind kind, WorkspaceBuilderBuildSession<EngineJSON, Result>& session,
                      const typename WorkspaceBuilderBuildSession<EngineJSON, Result>::BuildFunction& build) const {
    const EngineJSON parameters = parameterObject(kind);
    return session.cachedBuild(std::string(kind.rawValue()), parameters, sampleKey(kind, parameters), build);
  }

  friend bool operator==(const ChainBuilderFormDraft&, const ChainBuilderFormDraft&) = default;

private:
  static std::optional<std::string> sampleKey(ChainBuilderKind kind, const EngineJSON& parameters);
};

} // namespace zelvora
