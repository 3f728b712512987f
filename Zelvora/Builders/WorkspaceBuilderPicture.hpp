#pragma once
// The pictures of a builder screen, each shown in a holder widget the shell gives (a catalogue
// row's picture, the preview panel): a still drawing of a built graph, the random family's
// animated sample, or nothing. A holder keeps its view between refreshes and only copies new
// inputs into it.

#include <memory>
#include <vector>

#include "Builders/WorkspaceBuilderRandomPreview.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

class QWidget;

struct WorkspaceBuilderPicture {
  // Empties the holder (a clear area).
  static void clear(QWidget& holder);
  // The graph as a still minigraph in the builder preview style.
  static void showStill(QWidget& holder, const ChainCanvasSnapshot& snapshot, bool dark);
  // The graph whose candidate edges come and go with the preview's cycle.
  static void showRandom(QWidget& holder, WorkspaceBuilderRandomPreview::Fields fields,
                         const std::shared_ptr<ZelvoraFrameClock>& clock,
                         const WorkspaceBuilderRandomPreviewCycle::Random& random);
};
