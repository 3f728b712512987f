#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The illustration of one calculator card: the drawn example graphs with their markers, the
// quantity's equation, the question the card answers and, for the spectral gap, its eigenvalues.
struct ChainDynamicsPreview {
  struct Question {
    std::string label;
    std::string text;

    static Question readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Question&, const Question&) = default;
  };

  struct Spectrum {
    std::vector<double> values;
    // The second-largest eigenvalue, from which the gap is read.
    double second = 0;

    static Spectrum readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Spectrum&, const Spectrum&) = default;
  };

  // One quadratic step of a drawn walk, in graph coordinates.
  struct Curve {
    ChainPoint start;
    ChainPoint control;
    ChainPoint end;

    static Curve readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Curve&, const Curve&) = default;
  };

  // What is marked on a variant's graph, by state id.
  struct Markers {
    std::optional<std::vector<std::string>> walkers;
    std::optional<std::vector<std::string>> targets;
    std::optional<std::map<std::string, double>> probabilities;
    // Degrees.
    std::optional<std::map<std::string, double>> probabilityStartAngles;
    std::optional<std::vector<std::string>> visited;
    std::optional<std::vector<std::string>> trajectory;
    std::optional<std::vector<Curve>> trajectoryGeometry;

    static Markers readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Markers&, const Markers&) = default;
  };

  struct Variant {
    ChainCanvasSnapshot snapshot;
    std::optional<Markers> markers;
    std::optional<std::string> labelTex;

    static Variant readJSON(const RecordJSON::ObjectReader& reader);
    void writeJSON(RecordJSON::ObjectWriter& writer) const;
    friend bool operator==(const Variant&, const Variant&) = default;
  };

  std::optional<std::string> equation;
  std::optional<Question> question;
  std::vector<Variant> variants;
  // The variants are a start and its limit, joined by an arrow.
  std::optional<bool> comparisonArrow;
  // LaTeX set between the variants.
  std::optional<std::string> comparisonTex;
  std::optional<Spectrum> spectrum;

  static ChainDynamicsPreview readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;
  friend bool operator==(const ChainDynamicsPreview&, const ChainDynamicsPreview&) = default;
};

} // namespace zelvora
