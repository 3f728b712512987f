#pragma once
// The result of one recorded simulator transition: when and how long it ran, the view's state at
// the beginning and the end, whether the timing can be trusted and why not, the visibility
// samples, the display-callback measurements, the measured pieces of work and the counters. Its
// JSON form is one line with the keys of every object in ascending order and "/" written "\/";
// the chain workspace model appends it to the profile output file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Shell/NativeFrameMeasurements.hpp"

// The measured view at one moment.
struct NativePerformanceViewState {
  double widthPoints = 0;
  double heightPoints = 0;
  double backingScale = 0;  // 0 without a window
  bool windowVisible = false;
  bool occlusionVisible = false;
  bool miniaturized = false;
  bool viewHidden = true;  // also when the view is gone

  // Visible window, not occluded, not miniaturised, view shown.
  bool isFullyVisible() const { return windowVisible && occlusionVisible && !miniaturized && !viewHidden; }
  ChainValue json() const;
  static NativePerformanceViewState fromJSON(const ChainValue& value);

  friend bool operator==(const NativePerformanceViewState&, const NativePerformanceViewState&) = default;
};

struct NativeVisibilitySample {
  double offsetMs = 0;
  std::string event;  // "begin", "display-callback", "end" or a window notification's name
  NativePerformanceViewState state;

  ChainValue json() const;
  static NativeVisibilitySample fromJSON(const ChainValue& value);
  friend bool operator==(const NativeVisibilitySample&, const NativeVisibilitySample&) = default;
};

struct NativeWorkSample {
  std::string kind;
  double offsetMs = 0;
  double elapsedMs = 0;
  std::optional<double> threadCPUMs;  // absent for asynchronous work

  ChainValue json() const;
  static NativeWorkSample fromJSON(const ChainValue& value);
  friend bool operator==(const NativeWorkSample&, const NativeWorkSample&) = default;
};

struct NativePerformanceReport {
  static constexpr const char* timingMeaningText =
      "Main-run-loop CADisplayLink callback delivery, not independently measured screen presentation. "
      "First interval starts at beginTransition; work durations include profiling overhead.";

  std::int64_t schemaVersion = 1;
  std::string transition;  // "simulatorOpen" or "simulatorClose"
  std::string outcome;     // "completed" or "cancelled"
  double epochStartMs = 0;
  double epochEndMs = 0;
  double durationMs = 0;
  std::map<std::string, std::string> context;
  NativePerformanceViewState initialView;
  NativePerformanceViewState finalView;
  bool valid = true;
  std::vector<std::string> invalidReasons;
  std::vector<NativeVisibilitySample> visibility;
  NativeFrameMeasurements callbacks{{}, 0};
  std::vector<NativeWorkSample> work;
  std::map<std::string, std::int64_t> counters;
  std::string timingMeaning = timingMeaningText;

  // The report's JSON line (without its line feed). Throws std::invalid_argument for a number that
  // is not finite.
  std::string encodedJSON() const;
  // A report read back from its JSON line, with the same keys; throws std::invalid_argument for
  // another shape, and the reader's error for text that is not JSON.
  static NativePerformanceReport decode(std::string_view line);
};
