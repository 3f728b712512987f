#pragma once
// What a person sees of a part of the screen, read from outside the program: a thread of its own,
// on a connection of its own to the X server, reads the rectangle's pixels about every two
// milliseconds and notes when they change and whether they are all of one colour (a blank canvas
// shows no grid and no chain). It counts what reached the screen, not what the program painted:
// a frame that draws the same picture again is no change. X displays only; elsewhere it sees
// nothing.

#include <QRect>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class ViewsBenchScreenWatch {
 public:
  struct Sample {
    // On the benchmark's steady clock, when the read began.
    double atMs = 0;
    bool changed = false;
    bool uniform = false;
  };

  ViewsBenchScreenWatch();
  ~ViewsBenchScreenWatch();
  ViewsBenchScreenWatch(const ViewsBenchScreenWatch&) = delete;
  ViewsBenchScreenWatch& operator=(const ViewsBenchScreenWatch&) = delete;

  bool available() const { return available_; }
  // Starts watching `rect`, in screen coordinates, forgetting earlier samples.
  void start(const QRect& rect);
  // Stops and returns every sample since the start.
  std::vector<Sample> stop();

  // Times of the changes at or after `fromMs`.
  static std::vector<double> changes(const std::vector<Sample>& samples, double fromMs);
  // The longest time without a change between `fromMs` and `toMs` (both ends counted as changes).
  static double longestStill(const std::vector<Sample>& samples, double fromMs, double toMs);
  // The longest run of uniform samples, in milliseconds (one sample alone counts as 1 ms).
  static double longestUniform(const std::vector<Sample>& samples);

 private:
  void watch(QRect rect);

  bool available_ = false;
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Sample> samples_;
};
