/*
 * Carries a failure of the experiment store as a case, a detail text and the finished sentence for
 * display. The constructor is private, so code outside creates an error through the static
 * function of its case, and the sentence is put together once, at construction.
 * localizedDescription and what both give that sentence.
 */
#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The one error of the experiment store; its description is what the user is shown.
class SimulationExperimentStoreError : public std::exception {
public:
  enum class Case { invalidRequest, storageUnavailable, storageFailed, corruptStore, unknownCohort };

  static SimulationExperimentStoreError invalidRequest(std::string message) {
    return {Case::invalidRequest, std::move(message)};
  }
  static SimulationExperimentStoreError storageUnavailable(std::string message) {
    return {Case::storageUnavailable, std::move(message)};
  }
  static SimulationExperimentStoreError storageFailed(std::string message) {
    return {Case::storageFailed, std::move(message)};
  }
  static SimulationExperimentStoreError corruptStore(std::string message) {
    return {Case::corruptStore, std::move(message)};
  }
  static SimulationExperimentStoreError unknownCohort() { return {Case::unknownCohort, std::string()}; }

  Case errorCase() const { return case_; }
  // The case's detail; empty for unknownCohort.
  const std::string& message() const { return message_; }
  const std::string& localizedDescription() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  // The description is left out because it follows from the case and the message.
  friend bool operator==(const SimulationExperimentStoreError& lhs, const SimulationExperimentStoreError& rhs) {
    return lhs.case_ == rhs.case_ && lhs.message_ == rhs.message_;
  }

private:
  SimulationExperimentStoreError(Case errorCase, std::string message)
      : case_(errorCase), message_(std::move(message)), description_(describe(case_, message_)) {}

  // corruptStore with "A cohort record is invalid." becomes "Experiment history could not be read.
  // A cohort record is invalid."; unknownCohort ignores the message.
  static std::string describe(Case errorCase, const std::string& message) {
    switch (errorCase) {
    case Case::invalidRequest:
    case Case::storageFailed: return "Experiment history could not be updated. " + message;
    case Case::storageUnavailable: return "Experiment history is unavailable. " + message;
    case Case::corruptStore: return "Experiment history could not be read. " + message;
    case Case::unknownCohort: return "Experiment cohort not found.";
    }
    return message;
  }

  // case_ and message_ must stay declared before description_, as members are initialised in this
  // order and describe reads both.
  Case case_;
  std::string message_;
  std::string description_;
};

} // namespace zelvora
