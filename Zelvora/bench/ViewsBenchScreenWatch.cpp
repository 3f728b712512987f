/*
 * Reads a rectangle of the X screen again and again on a thread of its own and notes for each read
 * when it was, whether the pixels differ from the read before and whether they are all one colour.
 * start() ends a running watch and clears the samples; stop() joins the thread and hands them
 * back. The static functions at the end turn such a list into change times and longest gaps.
 */
#include "ViewsBenchScreenWatch.hpp"

#include <QGuiApplication>
#include <QtGlobal>

#include "ViewsBenchApplication.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The pixels of a read, as one number, and whether they are all alike.
struct Reading {
  std::uint64_t hash = 0;
  bool uniform = true;
};

// Expects 32-bit pixels and at least one of them, since the first is read before the loops.
Reading read(const XImage& image) {
  Reading reading;
  std::uint64_t hash = 1469598103934665603ull;
  const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(image.data);
  for (int y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.data + std::ptrdiff_t(y) * image.bytes_per_line);
    std::uint32_t differs = 0;
    for (int x = 0; x < image.width; ++x) {
      // Each step can be undone (an xor, then an odd multiplier), so two reads that differ in a
      // single pixel always get different hashes.
      hash = (hash ^ row[x]) * 1099511628211ull;
      // Gathers each bit in which the row departs from the image's first pixel, which keeps the
      // test for one colour out of the inner loop.
      differs |= row[x] ^ first;
    }
    // The alpha byte of a 24-bit visual is whatever the server leaves there.
    if ((differs & 0x00ffffffu) != 0) reading.uniform = false;
  }
  reading.hash = hash;
  return reading;
}

}  // namespace

ViewsBenchScreenWatch::ViewsBenchScreenWatch() : available_(QGuiApplication::platformName() == "xcb") {}

// Destroying a std::thread that is still joinable ends the program, so the watch is stopped first.
ViewsBenchScreenWatch::~ViewsBenchScreenWatch() { stop(); }

void ViewsBenchScreenWatch::start(const QRect& rect) {
  stop();
  {
    const std::lock_guard lock(mutex_);
    samples_.clear();
  }
  if (!available_ || rect.isEmpty()) return;
  // Set before the thread starts; otherwise its loop could find false and end at once.
  running_ = true;
  thread_ = std::thread([this, rect] { watch(rect); });
}

std::vector<ViewsBenchScreenWatch::Sample> ViewsBenchScreenWatch::stop() {
  running_ = false;
  // After the join no more samples can arrive, so the copy is complete. A second call finds
  // nothing to join and returns the same list.
  if (thread_.joinable()) thread_.join();
  const std::lock_guard lock(mutex_);
  return samples_;
}

void ViewsBenchScreenWatch::watch(QRect rect) {
  // The thread opens its own connection, so its reads do not mix with the requests Qt makes on its
  // own.
  Display* display = XOpenDisplay(qgetenv("DISPLAY").constData());
  if (display == nullptr) return;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  // The X server refuses to read an area outside the screen, so the rectangle is cut to it. If
  // nothing is left, the loop does not run.
  rect &= QRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
  XShmSegmentInfo segment{};
  XImage* shared = nullptr;
  // With shared memory the server writes the pixels straight into this process's segment. If any
  // step of the set-up fails, shared stays null and the loop uses XGetImage, which sends them over
  // the connection.
  if (!rect.isEmpty() && XShmQueryExtension(display)) {
    shared = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &segment,
                             unsigned(rect.width()), unsigned(rect.height()));
    if (shared != nullptr) {
      segment.shmid = shmget(IPC_PRIVATE, std::size_t(shared->bytes_per_line) * std::size_t(shared->height), IPC_CREAT | 0600);
      segment.shmaddr = shared->data = segment.shmid >= 0 ? static_cast<char*>(shmat(segment.shmid, nullptr, 0)) : nullptr;
      segment.readOnly = False;
      if (segment.shmaddr == nullptr || segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &segment)) {
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(shared);
        shared = nullptr;
      } else {
        // Waits until the server has handled the attach; marking the segment for removal earlier
        // could leave it nothing to attach to.
        XSync(display, False);
        // Gone once both sides detach.
        shmctl(segment.shmid, IPC_RMID, nullptr);
      }
    }
  }
  std::uint64_t last = 0;
  bool first = true;
  while (running_ && !rect.isEmpty()) {
    // Taken before the read, so a slow read does not make a change look later.
    const double at = ViewsBenchApplication::now();
    Reading reading;
    if (shared != nullptr) {
      if (!XShmGetImage(display, root, shared, rect.x(), rect.y(), AllPlanes)) break;
      reading = read(*shared);
    } else {
      XImage* image = XGetImage(display, root, rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()), AllPlanes, ZPixmap);
      if (image == nullptr) break;
      reading = read(*image);
      XDestroyImage(image);
    }
    {
      const std::lock_guard lock(mutex_);
      // The first read has nothing to be compared with and counts as unchanged.
      samples_.push_back({at, !first && reading.hash != last, reading.uniform});
    }
    first = false;
    last = reading.hash;
    // The pause comes on top of the read itself, so samples lie a little more than 2 ms apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (shared != nullptr) {
    // The server lets go first, then the image is freed, and the memory is unmapped last.
    XShmDetach(display, &segment);
    XDestroyImage(shared);
    shmdt(segment.shmaddr);
  }
  XCloseDisplay(display);
}

std::vector<double> ViewsBenchScreenWatch::changes(const std::vector<Sample>& samples, double fromMs) {
  std::vector<double> times;
  for (const Sample& sample : samples)
    if (sample.changed && sample.atMs >= fromMs) times.push_back(sample.atMs);
  return times;
}

// Changes at 116 and 150 between 100 and 160 leave gaps of 16, 34 and 10, so the result is 34.
// Without a change it is the whole span. The samples must be in time order, as the loop stops at
// the first one past the end.
double ViewsBenchScreenWatch::longestStill(const std::vector<Sample>& samples, double fromMs, double toMs) {
  double longest = 0, previous = fromMs;
  for (const double at : changes(samples, fromMs)) {
    if (at > toMs) break;
    longest = std::max(longest, at - previous);
    previous = at;
  }
  return std::max(longest, toMs - previous);
}

double ViewsBenchScreenWatch::longestUniform(const std::vector<Sample>& samples) {
  double longest = 0;
  std::optional<double> since;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!samples[i].uniform) {
      since.reset();
      continue;
    }
    if (!since) since = samples[i].atMs;
    // Measured from the first to the last read of a run: 10, 12 and 14 give 4. A run of one read
    // would give 0, so it counts as 1, and 0 is left to mean that no read was uniform.
    longest = std::max(longest, std::max(1.0, samples[i].atMs - *since));
  }
  return longest;
}
