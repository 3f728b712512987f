/*
 * Carries an answer text together with its uuid, read from a JSON object in which both keys are
 * required; equality compares both texts.
 */
#pragma once

#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A problem's answer as LaTeX source.
struct RevealedProblemAnswer {
  std::string uuid;
  std::string answerLatex;

  static RevealedProblemAnswer readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("uuid"), reader.required<std::string>("answerLatex")};
  }
  friend bool operator==(const RevealedProblemAnswer&, const RevealedProblemAnswer&) = default;
};

} // namespace zelvora
