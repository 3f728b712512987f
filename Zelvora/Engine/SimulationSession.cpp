/*
 * Sends each request as one JSON line to a child process and resolves its promise when a response
 * frame with the same request id comes back. Session state changes on queue_, while writes that
 * may block run on writer_. Two pipe readers and an exit waiter run as separate blocking jobs and
 * post what they find to queue_. A read, write or protocol failure goes through failAll, which
 * fails what is pending and terminates the process; handleExit then reaps it and releases the
 * callers of close.
 */
#include "Engine/SimulationSession.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <latch>
#include <mutex>
#include <system_error>

#include <unistd.h>

#include <QFuture>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureResult.hpp"
#include "Engine/EngineClientError.hpp"
#include "Engine/NativeEngineTransport.hpp"

namespace zelvora {

// Set once the request's task was cancelled; shared with the cancelling thread.
struct SimulationSession::Cancellation {
  // Atomic because the stopping thread writes it while queue_ reads it. The address of the object
  // also identifies one request, which cancelPending relies on.
  std::atomic<bool> value = false;
};

// The engine process until it is reaped: terminating it never reaches a reused process id.
struct SimulationSession::ProcessHandle {
  explicit ProcessHandle(pid_t pid) : pid(pid) {}

  void terminate() {
    std::lock_guard guard(lock);
    if (!reaped) ::kill(pid, SIGTERM);
  }
  void reap() {
    std::lock_guard guard(lock);
    if (reaped) return;
    ::waitpid(pid, nullptr, 0);
    reaped = true;
  }

  std::mutex lock;
  const pid_t pid;
  bool reaped = false;
};

namespace {

template <typename T> void resolve(QPromise<T>& promise, std::exception_ptr error) {
  promise.setException(std::move(error));
  promise.finish();
}

void resolve(QPromise<EngineJSON>& promise, EngineJSON value) {
  promise.addResult(std::move(value));
  promise.finish();
}

std::exception_ptr closedError() {
  return std::make_exception_ptr(EngineClientError::transport("Simulation session is closed."));
}

constexpr std::string_view protocolID = SimulationEngineClient::protocolID;

} // namespace

// Uses new because the constructor is private and out of reach of make_shared. A shared owner is
// required: request and close both call shared_from_this.
std::shared_ptr<SimulationSession> SimulationSession::create(std::filesystem::path executable) {
  return std::shared_ptr<SimulationSession>(new SimulationSession(std::move(executable)));
}

SimulationSession::SimulationSession(std::filesystem::path executable) : executable_(std::move(executable)) {}

SimulationSession::~SimulationSession() {
  // Closing standard input ends the engine; the exit waiter reaps it.
  input_.reset();
  if (process_) process_->terminate();
}

QCoro::Task<EngineJSON> SimulationSession::request(EngineJSON envelope, EngineProgressHandler onProgress,
                                                   std::stop_token stopToken) {
  const EngineJSON* requestId = envelope.member("requestId");
  const EngineJSON* operation = envelope.member("operation");
  if (requestId == nullptr || requestId->stringPayload() == nullptr || requestId->stringPayload()->empty() ||
      operation == nullptr || operation->stringPayload() == nullptr)
    throw EngineClientError::transport("Simulation requires an operation and nonempty request ID.");

  auto self = shared_from_this();
  // Copied, since requestId points into envelope, which is moved into a queued closure below.
  const std::string id = *requestId->stringPayload();
  auto pending = std::make_shared<Pending>();
  pending->operation = *operation->stringPayload();
  pending->cancellation = std::make_shared<Cancellation>();
  pending->continuation = std::make_shared<QPromise<EngineJSON>>();
  pending->progress = std::move(onProgress);
  QFuture<EngineJSON> future = pending->continuation->future();
  pending->continuation->start();

  std::weak_ptr<SimulationSession> weak = self;
  // Runs on the thread that requests the stop, or at once on this one if the token is already
  // stopped. In that case the flag is set before registration is queued, so registerRequest fails
  // the request without starting the process.
  std::stop_callback onStop(stopToken, [weak, id, operation = pending->operation, cancellation = pending->cancellation] {
    cancellation->value = true;
    if (auto session = weak.lock())
      session->queue_.async([session, id, operation, cancellation] {
        session->cancelPending(id, operation, cancellation);
      });
  });
  queue_.async([self, id, envelope = std::move(envelope), pending]() mutable {
    self->registerRequest(id, std::move(envelope), pending);
  });
  // onStop stays alive in the coroutine frame during this wait, so a stop is noticed until the
  // result arrives.
  auto taking = takeResult(std::move(future));
  co_return co_await std::move(taking);
}

void SimulationSession::registerRequest(const std::string& requestId, EngineJSON envelope,
                                        const std::shared_ptr<Pending>& pending) {
  QPromise<EngineJSON>& continuation = *pending->continuation;
  if (pending->cancellation->value) return resolve(continuation, std::make_exception_ptr(CancellationError()));
  if (terminalError_) return resolve(continuation, terminalError_);
  // Only the newcomer fails here; the earlier request with this id stays pending.
  if (pending_.contains(requestId))
    return resolve(continuation, std::make_exception_ptr(EngineClientError::transport(
                                     "Duplicate pending simulation request ID: " + requestId)));
  try {
    startProcess();
  } catch (...) {
    // Nothing has been stored yet, so a failed start ends this request alone and leaves
    // terminalError_ unset.
    return resolve(continuation, std::current_exception());
  }
  // The map entry is a copy that shares the promise and the Cancellation object with `pending`.
  pending_.emplace(requestId, *pending);
  writeLine(envelope);
  // Catches a stop that came after the first check. writer_ keeps order, so the engine reads the
  // request before its cancel frame.
  if (pending->cancellation->value) cancelPending(requestId, pending->operation, pending->cancellation);
}

void SimulationSession::startProcess() {
  // process_ stays set until handleExit, and by then terminalError_ is set too, so registerRequest
  // turns later requests away before they get here.
  if (process_) return;
  if (!isExecutableFile(executable_)) throw EngineClientError::missingHelper(executable_);
  ChildProcess child;
  try {
    child = ChildProcess::spawn(executable_, {}, false);
  } catch (const ChildProcess::PipeFailure& failure) {
    throw EngineClientError::transport("Cannot configure simulation input pipe: " + std::to_string(failure.error));
  }
  process_ = std::make_shared<ProcessHandle>(child.pid);
  input_ = std::make_shared<UniqueFd>(std::move(child.input));

  // The blocking jobs hold the session weakly. A strong reference would keep it alive as long as
  // the engine runs, and the destructor that ends the engine could not run.
  std::weak_ptr<SimulationSession> weak = weak_from_this();
  auto readersDone = std::make_shared<std::latch>(2);
  startBlockingWork([weak, readersDone, output = std::make_shared<UniqueFd>(std::move(child.output))] {
    LineBuffer lines;
    std::exception_ptr failure;
    for (;;) {
      const long count = lines.readFrom(output->get());
      if (count < 0) {
        failure = std::make_exception_ptr(std::system_error(errno, std::generic_category()));
        break;
      }
      if (count == 0) {
        // Bytes left at the end of output mean a frame was cut off before its line feed. A clean
        // end posts no failure and leaves the outcome to handleExit.
        if (lines.holdsBytes())
          failure = std::make_exception_ptr(EngineClientError::invalidResponse("Simulation response ended without a newline."));
        break;
      }
      // The line is copied because the task runs later on queue_ and a string_view does not own
      // its bytes.
      lines.forEachLine([&weak](std::string_view line) {
        if (auto session = weak.lock())
          session->queue_.async([session, text = std::string(line)] { session->handleFrame(text); });
        return true;
      });
    }
    if (failure)
      if (auto session = weak.lock()) session->queue_.async([session, failure] { session->failAll(failure); });
    output->reset();
    readersDone->count_down();
  });
  startBlockingWork([weak, readersDone, errors = std::make_shared<UniqueFd>(std::move(child.errors))] {
    std::string diagnostics;
    long count;
    // Reads to the end even though the text is used only at exit: a full error pipe would block
    // the engine.
    while ((count = readChunk(errors->get(), diagnostics)) > 0) {
    }
    if (auto session = weak.lock()) {
      if (count < 0) {
        auto failure = std::make_exception_ptr(std::system_error(errno, std::generic_category()));
        session->queue_.async([session, failure] { session->failAll(failure); });
      } else {
        session->queue_.async([session, diagnostics = std::move(diagnostics)]() mutable {
          session->diagnostics_ = std::move(diagnostics);
        });
      }
    }
    errors->reset();
    readersDone->count_down();
  });
  startBlockingWork([weak, readersDone, process = process_] {
    siginfo_t info{};
    // WNOWAIT leaves the exited child unreaped, so its process id still belongs to it until reap()
    // runs.
    while (::waitid(P_PID, static_cast<id_t>(process->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // Each reader posts its last work before counting down, so the final frames and the
    // diagnostics reach queue_ ahead of handleExit.
    readersDone->wait();
    const std::int32_t status = terminationStatus(info);
    if (auto session = weak.lock()) session->queue_.async([session, status] { session->handleExit(status); });
    else process->reap();
  });
}

void SimulationSession::writeLine(const EngineJSON& frame) {
  std::weak_ptr<SimulationSession> weak = weak_from_this();
  // A write to a full pipe blocks until the engine reads, and queue_ must stay free to handle
  // frames meanwhile. The closure shares the descriptor, so failAll can reset input_ during a
  // write; the pipe closes when the last reference goes.
  writer_.async([weak, input = input_, frame] {
    try {
      const std::string line = frame.encode() + "\n";
      std::size_t offset = 0;
      while (offset < line.size()) {
        const ssize_t written = ::write(input->get(), line.data() + offset, line.size() - offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw std::system_error(errno, std::generic_category());
        // A write may take only part of the line: if 6 of 10 bytes are accepted, offset becomes 6
        // and the next pass sends the other 4.
        offset += static_cast<std::size_t>(written);
      }
    } catch (...) {
      auto failure = std::current_exception();
      if (auto session = weak.lock()) session->queue_.async([session, failure] { session->failAll(failure); });
    }
  });
}

void SimulationSession::cancelPending(const std::string& requestId, const std::string& operation,
                                      const std::shared_ptr<Cancellation>& cancellation) {
  auto found = pending_.find(requestId);
  // The id may have been answered and used again since the stop was queued. Comparing the
  // Cancellation pointers keeps a late stop away from the newer request.
  if (found == pending_.end() || found->second.cancellation != cancellation) return;
  // Other operations get no cancel frame. Either way the entry stays pending, and the caller
  // receives whatever response the engine gives.
  if (!operation.starts_with("simulation.advance") || !input_) return;
  writeLine(EngineJSON(EngineJSON::Object{
      {"protocol", EngineJSON(protocolID)},
      {"kind", EngineJSON("cancel")},
      {"requestId", EngineJSON(requestId)},
      {"operation", EngineJSON(operation)},
  }));
}

void SimulationSession::handleFrame(const std::string& line) {
  // Frames may still be queued after a failure. Their requests have already been failed, so they
  // are ignored.
  if (terminalError_) return;
  EngineJSON frame;
  try {
    frame = EngineJSON::decode(line);
  } catch (...) {
    return failAll(std::current_exception());
  }
  const EngineJSON* requestId = frame.member("requestId");
  const auto found = requestId != nullptr && requestId->stringPayload() != nullptr
                         ? pending_.find(*requestId->stringPayload())
                         : pending_.end();
  // A missing, non-string or unknown id gives end(), which must be tested before found->second is
  // read. A mismatch fails the whole session, not one request.
  if (!frame.memberIsString("protocol", protocolID) || found == pending_.end() ||
      !frame.memberIsString("operation", found->second.operation))
    return failAll(std::make_exception_ptr(EngineClientError::invalidResponse(
        "Simulation protocol, request ID, or operation does not match a pending request.")));
  // A progress frame without a value falls through to the unknown kind error. The handler runs on
  // queue_, so a slow one holds up every other frame, and one that throws fails the session.
  if (frame.memberIsString("kind", "progress") && frame.member("value") != nullptr) {
    if (!found->second.progress) return;
    try {
      found->second.progress(frame);
    } catch (...) {
      failAll(std::current_exception());
    }
    return;
  }
  if (frame.memberIsString("kind", "response")) {
    // The promise is kept and the entry erased before resolving, so the id is free again by the
    // time the caller resumes.
    auto continuation = found->second.continuation;
    pending_.erase(found);
    return resolve(*continuation, std::move(frame));
  }
  failAll(std::make_exception_ptr(EngineClientError::invalidResponse("Unknown simulation frame kind.")));
}

void SimulationSession::handleExit(std::int32_t status) {
  auto exitError = std::make_exception_ptr(EngineClientError::processFailed(status, decodedUTF8(diagnostics_)));
  // An error stored earlier, such as a failed write or a close, wins over the exit status. Without
  // one, even an exit with status 0 is reported as processFailed.
  failAll(terminalError_ ? terminalError_ : exitError);
  process_->reap();
  process_.reset();
  // Finished last, so close() returns only after the child has been reaped.
  for (auto& waiter : closeWaiters_) waiter->finish();
  closeWaiters_.clear();
}

void SimulationSession::failAll(std::exception_ptr error) {
  // The first error is kept and given to all pending requests, so a later call cannot replace the
  // cause. This does not wait for the process to end; handleExit follows from the exit waiter.
  if (!terminalError_) terminalError_ = std::move(error);
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, entry] : pending) resolve(*entry.continuation, terminalError_);
  input_.reset();
  if (process_) process_->terminate();
}

void SimulationSession::closeSession(const std::shared_ptr<QPromise<void>>& waiter) {
  // With no process there will be no handleExit to finish the waiter, so it is finished here.
  if (!process_) {
    terminalError_ = closedError();
    waiter->finish();
    return;
  }
  closeWaiters_.push_back(waiter);
  failAll(closedError());
}

QCoro::Task<void> SimulationSession::close() {
  // Held in the coroutine frame until the exit is handled. If the session died first, the exit
  // waiter would only reap the process and leave this waiter unfinished.
  auto self = shared_from_this();
  auto waiter = std::make_shared<QPromise<void>>();
  QFuture<void> future = waiter->future();
  waiter->start();
  queue_.async([self, waiter] { self->closeSession(waiter); });
  auto finished = FutureFinished(std::move(future));
  co_await finished;
}

std::shared_ptr<SimulationEngineClient> makeSimulationEngineClient() {
  return std::make_shared<SimulationEngineClient>(SimulationSession::create(helperExecutableURL("Tembry")));
}

std::shared_ptr<SimulationEngineClient> makeSimulationEngineClient(const std::filesystem::path& helpersFolder) {
  return std::make_shared<SimulationEngineClient>(
      SimulationSession::create(helperExecutableURL(helpersFolder, "Tembry")));
}

} // namespace zelvora
