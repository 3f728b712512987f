#pragma once
// The note over the analysis skeleton: "Complete the transition matrix first.", how to do it, and
// a last line in which the caller's library link sits. Behind it a soft halo of the window colour,
// an ellipse 72 points wider and 56 taller than the note that fades out towards its rim; the
// widget keeps margins for the halo around the note.

#include <QWidget>

class MarkovChainAnalysisUnavailableNote : public QWidget {
 public:
  static constexpr int haloHorizontal = 36;
  static constexpr int haloVertical = 28;

  explicit MarkovChainAnalysisUnavailableNote(QWidget* library, QWidget* parent = nullptr);

  // The note without its halo margins.
  QRect noteRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
