/*
 * Carries one of three reasons a hand-off cannot start, with a fixed message for each that needs
 * no allocation.
 */
#pragma once

#include <exception>

class ZelvoraGraphHandoffError : public std::exception {
 public:
  enum Kind { notAttached, alreadyRunning, invalidGeometry };

  explicit ZelvoraGraphHandoffError(Kind kind) : kind_(kind) {}
  Kind kind() const { return kind_; }
  const char* what() const noexcept override {
    switch (kind_) {
      case notAttached:
        return "The native handoff overlay is not attached to a window.";
      case alreadyRunning:
        return "A native graph handoff is already running.";
      case invalidGeometry:
        return "The native graph handoff requires finite positive rectangles and viewports.";
    }
    // Reached only by a value outside the enumerators; the switch returns for each of them.
    return "";
  }

 private:
  Kind kind_;
};
