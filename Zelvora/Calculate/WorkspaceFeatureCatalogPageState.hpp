#pragma once
// The page a paged feature catalogue shows, kept by the window's model so that a catalogue closed
// and opened again comes back where the user left it. It holds no page count: writers clamp.

#include "Observation/Published.hpp"

struct WorkspaceFeatureCatalogPageState {
  zelvora::ObjectWillChangePublisher objectWillChange;
  zelvora::Published<int> index{objectWillChange, 0};

  // The index moved by `delta` pages, kept within the first and the last of `pageCount` pages.
  void changePage(int delta, int pageCount) {
    const int last = pageCount > 1 ? pageCount - 1 : 0;
    const int moved = *index + delta;
    index = moved < 0 ? 0 : moved > last ? last : moved;
  }
};
