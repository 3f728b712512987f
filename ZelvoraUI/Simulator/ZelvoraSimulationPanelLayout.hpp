#pragma once

#include <QWidget>

#include <array>

class QScrollArea;
class QVBoxLayout;

namespace zelvora {

// The simulator's side panel: the title "Random Walk" over eight sections in a column that
// scrolls without scroll bars, each section with its own space above it. It owns the sections; a
// section replaced later keeps its place. The distributions section, a state a line, is given at
// most the height the others leave in the panel (never less than `leastDistributionsHeight`), so
// that a long chain's table does not push the actions and the stop condition out of sight: it
// scrolls within that height itself.
class ZelvoraSimulationPanelLayout : public QWidget {
public:
  enum class Section { family, start, current, distributions, actions, status, condition, statistics };
  static constexpr std::array<double, 8> topInsets{0, 32, 64, 32, 24, 0, 24, 0};
  static constexpr int leastDistributionsHeight = 120;

  // Empty sections may be null.
  ZelvoraSimulationPanelLayout(std::array<QWidget*, 8> sections, QWidget* parent = nullptr);

  QWidget* section(Section section) const { return sections_[std::size_t(section)]; }
  // Puts the widget in the section's place, deleting the one there before.
  void replace(Section section, QWidget* widget);
  // Lays the column out now, after a section changed its texts in place, as replace does.
  void relayOut();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // Gives the distributions section the room the other sections leave.
  void fitDistributions();

  QScrollArea* scroll_;
  QVBoxLayout* column_;
  std::array<QWidget*, 8> sections_;
  // The scroll offset last chosen by the reader, in pixels from the top.
  int chosenScroll_ = 0;
};

// Shown instead of the stage while the chain cannot be simulated: the message and the caller's
// button leaving the simulator, at most 560 points wide, centred.
class ZelvoraSimulationUnavailableContent : public QWidget {
public:
  static constexpr const char* message = "Complete your transition matrix before using the simulator.";

  explicit ZelvoraSimulationUnavailableContent(QWidget* back, QWidget* parent = nullptr);
  QWidget* back() const { return back_; }

private:
  QWidget* back_;
};

} // namespace zelvora
