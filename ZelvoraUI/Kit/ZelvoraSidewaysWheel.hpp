#pragma once
// A wheel turned over a scroll area that scrolls only sideways scrolls it sideways: Qt hands an
// upright wheel turn to the vertical bar, which has nothing to scroll, and only a sideways one
// (Shift held) to the horizontal bar. Main thread only.

class QAbstractScrollArea;

namespace ZelvoraSidewaysWheel {

// From now on, for as long as `area` lives.
void install(QAbstractScrollArea& area);

}  // namespace ZelvoraSidewaysWheel
