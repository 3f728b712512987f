#pragma once

namespace zelvora {

// The glyphs of the simulator's transport row; a transport button is named by the glyph it shows.
enum class ZelvoraSimulationTransportGlyph { skipBack, previous, play, pause, next, skipForward };

} // namespace zelvora
