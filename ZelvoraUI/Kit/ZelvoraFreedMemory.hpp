#pragma once
// Gives the pages of freed memory back to the system a moment after a large view or result has
// gone. The allocator keeps the pages of small blocks once they are freed (a large chain's matrix,
// simulator or calculator is hundreds of thousands of them, spread over the arenas of the threads
// that made them), so a session would otherwise keep the high-water mark of every panel it opened.
// Requested on the main thread (a release asked for on another thread lets go at once).

#include <memory>

class QObject;

class ZelvoraFreedMemory {
 public:
  // Requests made within the delay of each other are served by one return, the delay after the
  // last: the views being taken down have gone by then, and the transition that took them down has
  // drawn its last frame. The return itself runs off the main thread.
  static void returnSoon();
  // Deletes `object` a while after the last such request, unless it has gone by then, and then
  // requests a return: a large view taken off the screen (hidden, and following nothing) as its
  // transition lands is deleted once the window has drawn the transition's last frames (the canvas
  // it went back to still draws for a few hundred milliseconds after the landing) instead of
  // inside them.
  static void deleteSoon(QObject* object);
  // Lets `held` go on a thread of its own after the current turn: what only it still holds (a
  // large formula's typeset tree, hundreds of thousands of blocks) is freed there rather than in
  // the turn that deletes its view, which is a frame of the transition taking the view away. Off
  // the main thread, `held` goes at once. What it holds must die safely on any thread, and may die
  // after the application has gone: no QObject, no QFont, QRawFont or QPixmap, nothing that reaches
  // Qt's font database (a typeset tree holds its own FreeType and HarfBuzz faces only).
  static void releaseSoon(std::shared_ptr<const void> held);

  static constexpr int delayMs = 250;
  static constexpr int deletionDelayMs = 1000;
};
