#include "Scene/CanvasPreparationCache.hpp"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <latch>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <tuple>
#include <unordered_set>

namespace {

// From this many new paints on, the conversion is shared out among the pool's threads, in runs of
// at least `shortestRun` paints.
constexpr std::size_t parallelFrom = 64;
constexpr std::size_t shortestRun = 16;

// The preparation's own threads, kept for the life of the process: a thread that lays out text
// loads its fonts once (Qt keeps font engines per thread, loaded one thread at a time), and a few
// threads keep to fewer allocator arenas than the whole pool.
QThreadPool& preparationPool() {
  static QThreadPool* const pool = [] {
    auto* made = new QThreadPool;
    made->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 6));
    made->setExpiryTimeout(-1);
    return made;
  }();
  return *pool;
}

// The text paints of `items` (at any depth), one of each font, at most `limit`.
void gatherTextPaints(const std::vector<CanvasPaint>& items, std::vector<CanvasPaint>& texts,
                      std::set<std::tuple<std::optional<std::string>, std::optional<double>, std::optional<std::string>,
                                          std::optional<std::string>>>& fonts,
                      std::size_t limit) {
  for (const CanvasPaint& paint : items) {
    if (texts.size() >= limit) return;
    if (paint.kind == "text" && fonts.emplace(paint.fontFamily, paint.fontSize, paint.fontWeight, paint.fontStyle).second) {
      texts.push_back(paint);
    }
    if (paint.children) gatherTextPaints(*paint.children, texts, fonts, limit);
  }
}

// Once in the process, before the first preparation: each of the preparation's threads lays out
// the text of a few of the scene's paints, which loads its font engines, and grows its allocator
// arena once. Left to the first large preparation (a new chain applied), each thread would load its
// fonts then, one thread at a time, and grow its new arena in many small steps, each of which
// changes the process's memory map under a lock that every page fault of every thread also takes.
// The arena's pages are handed back when the blocks are freed; its reserved size stays grown.
void warmPreparationThreads(const std::vector<CanvasPaint>& items) {
  static std::once_flag once;
  std::call_once(once, [&] {
    struct Warming {
      explicit Warming(int threads) : started(threads), finished(threads) {}
      std::vector<CanvasPaint> texts;
      std::latch started, finished;
    };
    QThreadPool& pool = preparationPool();
    const int threads = pool.maxThreadCount();
    // Shared with the tasks, which may still touch it after the last has counted down.
    const auto warming = std::make_shared<Warming>(threads);
    std::set<std::tuple<std::optional<std::string>, std::optional<double>, std::optional<std::string>, std::optional<std::string>>> fonts;
    gatherTextPaints(items, warming->texts, fonts, 16);
    for (int k = 0; k < threads; ++k) {
      pool.start([warming] {
        // Each task waits for all of them to start, so that each runs on a thread of its own.
        warming->started.arrive_and_wait();
        constexpr std::size_t blockSize = 64 * 1024, arenaSize = 16 * 1024 * 1024;
        std::vector<void*> blocks;
        blocks.reserve(arenaSize / blockSize);
        for (std::size_t size = 0; size < arenaSize; size += blockSize) blocks.push_back(std::malloc(blockSize));
        for (void* block : blocks) std::free(block);
        CanvasPreparationCache cache;
        for (const CanvasPaint& paint : warming->texts) {
          try {
            cache.prepare(paint);
          } catch (...) {
            // A paint the preparation refuses is refused again when it is shown.
          }
        }
        warming->finished.count_down();
      });
    }
    warming->finished.wait();
  });
}

std::vector<CanvasCommand> commandsOf(std::vector<std::optional<CanvasPreparedCommand>>& placed) {
  std::vector<CanvasCommand> commands;
  commands.reserve(placed.size());
  for (std::optional<CanvasPreparedCommand>& command : placed) commands.push_back(std::move(command->command));
  return commands;
}

}  // namespace

std::vector<CanvasCommand> CanvasPreparationCache::prepareItems(const std::vector<CanvasPaint>& items) {
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
  std::vector<std::size_t> indices(items.size());
  std::iota(indices.begin(), indices.end(), std::size_t{0});
  std::vector<std::optional<CanvasPreparedCommand>> placed(items.size());
  prepareAll(items, indices, placed);
  return commandsOf(placed);
}

std::vector<CanvasPreparedCommand> CanvasPreparationCache::prepareItems(const std::vector<CanvasPaint>& items, const Placed& previous,
                                                                      std::vector<std::size_t>& changed) {
  warmPreparationThreads(items);
  std::vector<std::optional<CanvasPreparedCommand>> placed(items.size());
  const std::size_t count = std::min({previous.items.size(), previous.commands.size(), previous.bounds.size()});
  const auto samePlace = [&](std::size_t i, std::size_t j) {
    if (j >= count || !(items[i] == previous.items[j])) return false;
    placed[i] = CanvasPreparedCommand{previous.commands[j], previous.bounds[j]};
    ++reusedCount_;
    return true;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    // In its place, else in its place counted from the end (after paints added or taken away
    // before it).
    if (samePlace(i, i)) continue;
    if (items.size() != count && i + count >= items.size() && samePlace(i, i + count - items.size())) continue;
    changed.push_back(i);
  }
  prepareAll(items, changed, placed);
  std::vector<CanvasPreparedCommand> commands;
  commands.reserve(items.size());
  for (std::optional<CanvasPreparedCommand>& command : placed) commands.push_back(std::move(*command));
  return commands;
}

void CanvasPreparationCache::prepareAll(const std::vector<CanvasPaint>& items, const std::vector<std::size_t>& indices,
                                        std::vector<std::optional<CanvasPreparedCommand>>& placed) {
  const int threads = preparationPool().maxThreadCount() + 1;
  if (indices.size() < parallelFrom || threads < 2) {
    for (const std::size_t i : indices) placed[i] = prepare(items[i]);
    return;
  }
  // Each paint hashed once, in runs on the threads.
  std::vector<std::size_t> hashes(items.size());
  {
    const std::size_t count = std::clamp<std::size_t>(indices.size() / (shortestRun * 4), 1, static_cast<std::size_t>(threads) * 4);
    std::vector<std::pair<std::size_t, std::size_t>> runs(count);
    for (std::size_t k = 0; k < count; ++k) runs[k] = {indices.size() * k / count, indices.size() * (k + 1) / count};
    QtConcurrent::blockingMap(&preparationPool(), runs, [&](const std::pair<std::size_t, std::size_t>& run) {
      for (std::size_t k = run.first; k < run.second; ++k) hashes[indices[k]] = hashValue(items[indices[k]]);
    });
  }
  const auto ref = [&](std::size_t i) { return CanvasPaintKey::Ref{items[i], hashes[i]}; };
  // The first of each paint goes to the threads, which look up the previous entries themselves;
  // its repeats are looked up here after.
  const auto hash = [&](std::size_t i) { return hashes[i]; };
  const auto equal = [&](std::size_t a, std::size_t b) { return hashes[a] == hashes[b] && items[a] == items[b]; };
  std::unordered_set<std::size_t, decltype(hash), decltype(equal)> firsts(indices.size(), hash, equal);
  std::vector<std::size_t> fresh, repeats;
  for (const std::size_t i : indices) {
    if (!entries_.empty() && entries_.contains(ref(i))) {
      placed[i] = prepare(ref(i));
    } else if (firsts.insert(i).second) {
      fresh.push_back(i);
    } else {
      repeats.push_back(i);
    }
  }
  if (fresh.size() < parallelFrom) {
    for (const std::size_t i : fresh) placed[i] = prepare(ref(i));
  } else {
    // Runs of the new paints in order; each run stops at its first paint that throws, and the
    // first of those in the items' order is thrown, as a conversion one by one would.
    struct Run {
      std::size_t begin = 0, end = 0;
      Entries entries;
      int prepared = 0, reused = 0;
      std::exception_ptr error;
    };
    const std::size_t count = std::clamp<std::size_t>(fresh.size() / shortestRun, 1, static_cast<std::size_t>(threads) * 4);
    std::vector<Run> runs(count);
    for (std::size_t k = 0; k < count; ++k) {
      runs[k].begin = fresh.size() * k / count;
      runs[k].end = fresh.size() * (k + 1) / count;
    }
    const Entries& shared = earlier();
    QtConcurrent::blockingMap(&preparationPool(), runs, [&](Run& run) {
      CanvasPreparationCache cache(&shared);
      try {
        for (std::size_t k = run.begin; k < run.end; ++k) placed[fresh[k]] = cache.prepare(ref(fresh[k]));
      } catch (...) {
        run.error = std::current_exception();
      }
      run.entries = cache.takeEntries();
      run.prepared = cache.preparedCount_;
      run.reused = cache.reusedCount_;
    });
    for (Run& run : runs) {
      if (run.error) std::rethrow_exception(run.error);
      entries_.merge(run.entries);
      preparedCount_ += run.prepared;
      reusedCount_ += run.reused;
    }
  }
  for (const std::size_t i : repeats) placed[i] = prepare(ref(i));
}

void CanvasPreparationCache::forgetPrevious(const CanvasPaint& paint) {
  if (const auto found = previous_.find(CanvasPaintKey::of(paint)); found != previous_.end()) previous_.erase(found);
  if (paint.children) {
    for (const CanvasPaint& child : *paint.children) forgetPrevious(child);
  }
}

CanvasPreparationCache::Entries CanvasPreparationCache::takeEntriesWithPrevious() {
  Entries kept = std::move(previous_);
  // Where both hold a paint, they hold the same command.
  kept.merge(entries_);
  entries_.clear();
  return kept;
}

CanvasPreparedCommand CanvasPreparationCache::prepare(const CanvasPaint& paint) { return prepare(CanvasPaintKey::of(paint)); }

CanvasPreparedCommand CanvasPreparationCache::prepare(const CanvasPaintKey::Ref& paint) {
  if (const auto found = entries_.find(paint); found != entries_.end()) return found->second;
  const Entries& earlierEntries = earlier();
  if (const auto found = earlierEntries.find(paint); found != earlierEntries.end()) {
    entries_.emplace(CanvasPaintKey(paint), found->second);
    ++reusedCount_;
    if (paint.paint.children) {
      for (const CanvasPaint& child : *paint.paint.children) prepare(child);
    }
    return found->second;
  }
  CanvasCommand command = CanvasCommand::make(paint.paint, this);
  CanvasPreparedCommand prepared{command, command.bounds()};
  entries_.emplace(CanvasPaintKey(paint), prepared);
  ++preparedCount_;
  return prepared;
}
