#pragma once
// Gives the pages of freed memory back to the system a moment after a large view or result has
// gone. The allocator keeps the pages of small blocks once they are freed (a large chain's matrix,
// simulator or calculator is hundreds of thousands of them, spread over the arenas of the threads
// that made them), so a session would otherwise keep the high-water mark of every panel it opened.
// Requested on the main thread only.

class ZelvoraFreedMemory {
 public:
  // Requests made within the delay of each other are served by one return, the delay after the
  // last: the views being taken down have gone by then, and the transition that took them down has
  // drawn its last frame. The return itself runs off the main thread.
  static void returnSoon();

  static constexpr int delayMs = 250;
};
