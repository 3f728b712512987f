#pragma once
// The panel that stands where Reference content would be: while it loads, when there is none or
// it failed, when a section is missing or still being written. One headline and at most one line
// of guidance, chosen by the state; nothing in it is clickable.

#include <optional>
#include <string>

#include <QWidget>

class ReferenceStatusView : public QWidget {
 public:
  enum class State { loading, emptyCatalog, catalogFailure, sectionFailure, sectionNotFound, comingSoon };

  explicit ReferenceStatusView(State state, QWidget* parent = nullptr);

  State state() const { return state_; }

  static std::string headline(State state);
  static std::optional<std::string> guidance(State state);
  // The section states set a large bold headline in ink; the catalogue states a small line.
  static bool isSectionState(State state);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  State state_;
};
