/*
 * Runs one helper program per request on a blocking thread and hands its JSON answer to the
 * awaiting coroutine. run creates the state shared with the stop callback and a Run, which encodes
 * the request, launches the program, polls its pipes, waits for its exit and returns the answer or
 * throws. The program's output is read line by line: progress messages go to the handler and the
 * first other message is the response. A cancellation works through the shared state under its
 * lock, by a signal or by waking the poll to send a cancel line. The process must be marked
 * finished before it is reaped, so that no signal can go to a reused process id.
 */
#include "Engine/NativeEngineTransport.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureResult.hpp"
#include "Engine/ChildProcess.hpp"
#include "Engine/EngineClientError.hpp"

namespace zelvora {

// Looks in the application's own folder, independent of the working directory. Whether the program
// exists is checked at launch.
std::filesystem::path helperExecutableURL(std::string_view name) {
  return helperExecutableURL(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()), name);
}

std::filesystem::path helperExecutableURL(const std::filesystem::path& helpersFolder, std::string_view name) {
  return helpersFolder / name;
}

namespace {

// The state one request shares between its run, its caller's cancellation and its lines.
struct CalculationProcessState {
  explicit CalculationProcessState(std::optional<std::string> message) : cancellationMessage(std::move(message)) {}

  // Guards the fields that change below, except that the run reads wake without it: launch sets
  // wake on the run's own thread, before process, and cancel uses it after seeing process set. The
  // message is const and needs no lock.
  std::mutex lock;
  const std::optional<std::string> cancellationMessage;
  pid_t process = -1;  // set from launch until finish; the child is reaped only after finish
  bool cancelled = false;
  // Once set, a cancellation has no effect, so an answer already received isn't turned into a
  // cancelled request.
  bool acceptedResponse = false;
  bool finished = false;
  std::exception_ptr writeError;
  std::exception_ptr protocolError;
  UniqueFd wake;  // tells the run that a cancel line is due

  // The caller must hold the lock. The test matters: kill with -1 would signal every process this
  // one may signal.
  void terminateLocked() const {
    if (process > 0) ::kill(process, SIGTERM);
  }
  void terminate() {
    std::lock_guard guard(lock);
    terminateLocked();
  }
};

// Takes effect once at most, and not after a response or the end of the run. With a cancel message
// it wakes the run's poll, which then writes the line; without one it sends SIGTERM.
void cancel(CalculationProcessState& state) {
  std::lock_guard guard(state.lock);
  if (state.finished || state.acceptedResponse || state.cancelled) return;
  state.cancelled = true;
  if (state.process <= 0) return;  // launch sees the flag and starts nothing
  if (state.cancellationMessage) {
    // An eventfd takes its count as exactly eight bytes.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(state.wake.get(), &one, sizeof one);
  } else {
    state.terminateLocked();
  }
}

std::exception_ptr posixError(int error) {
  return std::make_exception_ptr(std::system_error(error, std::generic_category()));
}

// One request from launch to exit, good for a single call, as the input and the response are moved
// out. Apart from the shared state, its members belong to the thread that runs it.
class Run {
public:
  Run(std::shared_ptr<CalculationProcessState> state, std::filesystem::path executable,
      std::vector<std::string> arguments, std::function<std::string()> input, EngineProgressHandler onProgress)
      : state_(std::move(state)), executable_(std::move(executable)), arguments_(std::move(arguments)),
        input_(std::move(input)), onProgress_(std::move(onProgress)) {}

  // Several failures can come from one cause, so their order decides what the caller sees:
  // cancellation, invalid output, a failed read of the error stream, a bad exit status, a failed
  // write, then other output failures. A program that reads half the request and exits with 3 is
  // thus reported as processFailed with its diagnostics, not as a broken pipe.
  EngineJSON operator()() {
    try {
      pendingInput_ = input_();
      input_ = nullptr;  // the request's tree goes once it is text
      requestLength_ = pendingInput_.size();
      launch();
    } catch (...) {
      // Failures up to here leave no child behind, so there is nothing to wait for; finish makes a
      // later cancellation do nothing.
      finish();
      throw;
    }
    communicate();
    // The wait leaves the ended child unreaped, which keeps its process id reserved. finish then
    // clears the id under the lock, and after that waitpid reaps the child.
    siginfo_t exit = waitForExit();
    const bool terminationCancel = finish();
    ::waitpid(child_.pid, nullptr, 0);

    if (terminationCancel) throw CancellationError();
    {
      std::lock_guard guard(state_->lock);
      if (state_->protocolError) std::rethrow_exception(state_->protocolError);
    }
    if (errorsFailure_) std::rethrow_exception(errorsFailure_);
    std::string diagnostics = decodedUTF8(errors_);
    if (!exitedWithZero(exit)) throw EngineClientError::processFailed(terminationStatus(exit), std::move(diagnostics));
    {
      std::lock_guard guard(state_->lock);
      if (state_->writeError) std::rethrow_exception(state_->writeError);
    }
    if (outputFailure_) std::rethrow_exception(outputFailure_);
    // Each way of closing the output either follows a response or records outputFailure_, so the
    // optional holds a value here.
    return std::move(*response_);
  }

private:
  void launch() {
    // Held across the whole start: a cancellation comes either before it, and nothing is started,
    // or after process is set, and reaches the program.
    std::lock_guard guard(state_->lock);
    if (state_->cancelled) throw CancellationError();
    if (!isExecutableFile(executable_)) throw EngineClientError::missingHelper(executable_);
    try {
      if (state_->cancellationMessage) {
        state_->wake = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!state_->wake) throw ChildProcess::PipeFailure{errno};
      }
      // Input is non-blocking so that a large request can't stall the run in a write while the
      // program is itself stalled on a full output pipe that nobody reads.
      child_ = ChildProcess::spawn(executable_, arguments_, true);
    } catch (const ChildProcess::PipeFailure& failure) {
      throw EngineClientError::transport("Cannot configure input pipe: " + std::to_string(failure.error));
    }
    state_->process = child_.pid;
    // Standard input stays open for the cancel line when there may be one.
    if (pendingInput_.empty() && !state_->cancellationMessage) child_.input.reset();
  }

  // Writes the request (and a cancel line), reads both streams to their ends.
  void communicate() {
    // Input that is open merely for a possible cancel line doesn't prolong the loop, because all
    // its pending bytes are written.
    while (child_.output || child_.errors || (child_.input && inputOffset_ < pendingInput_.size())) {
      pollfd fds[4];
      nfds_t count = 0;
      // Adds an open descriptor to the poll set and returns its slot, or null for a closed one.
      // The array has room for all four, so the returned pointers stay valid.
      const auto watch = [&](const UniqueFd& fd, short events) -> pollfd* {
        if (!fd) return nullptr;
        fds[count] = pollfd{fd.get(), events, 0};
        return &fds[count++];
      };
      pollfd* output = watch(child_.output, POLLIN);
      pollfd* errors = watch(child_.errors, POLLIN);
      // Watched just while bytes are waiting: an idle pipe is nearly always writable, and poll
      // would return at once over and over.
      pollfd* input = inputOffset_ < pendingInput_.size() ? watch(child_.input, POLLOUT) : nullptr;
      pollfd* wake = cancelLineQueued_ || !child_.input ? nullptr : watch(state_->wake, POLLIN);
      if (::poll(fds, count, -1) < 0) {
        if (errno == EINTR) continue;
        outputFailure_ = posixError(errno);
        state_->terminate();
        child_.output.reset();
        child_.errors.reset();
        break;
      }
      // Any event counts, not just the one asked for: a hang-up or an error also leads to the read
      // or write that reports it. The wake comes first, so a new cancel line can go out with the
      // rest of the request in the same round.
      if (wake != nullptr && wake->revents != 0) queueCancelLine();
      if (input != nullptr && input->revents != 0) writeInput();
      if (output != nullptr && output->revents != 0) readOutput();
      if (errors != nullptr && errors->revents != 0) readErrors();
    }
  }

  // Appends the line behind the request, so a partly sent request is completed first. With 40 of
  // 100 bytes sent and a line of 60, 160 bytes are pending, the offset stays 40 and requestLength_
  // stays 100. The read clears the eventfd's count.
  void queueCancelLine() {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(state_->wake.get(), &count, sizeof count);
    pendingInput_ += *state_->cancellationMessage;
    cancelLineQueued_ = true;
  }

  void writeInput() {
    const ssize_t written = ::write(child_.input.get(), pendingInput_.data() + inputOffset_,
                                    pendingInput_.size() - inputOffset_);
    // A full pipe or an interruption is no failure; the next poll tries again from the same
    // offset.
    if (written < 0) {
      if (errno == EAGAIN || errno == EINTR) return;
      failWrite(errno);
      return;
    }
    inputOffset_ += static_cast<std::size_t>(written);
    // Closing gives the program the end of its input. While a cancel line may still follow, the
    // pipe stays open.
    if (inputOffset_ == pendingInput_.size() && (!state_->cancellationMessage || cancelLineQueued_))
      child_.input.reset();
  }

  // Tells a lost request from a lost cancel line by the offset. With a request of 100 bytes, a
  // failure at 40 is recorded as the write error and ends the program; one at 120 concerns the
  // cancel line, so the program is terminated if no response has come, without an error of its
  // own. The unsent bytes are dropped so that the loop doesn't wait for them.
  void failWrite(int error) {
    std::lock_guard guard(state_->lock);
    if (inputOffset_ < requestLength_) {
      if (!state_->writeError)
        state_->writeError = std::make_exception_ptr(EngineClientError::transport(std::strerror(error)));
      state_->terminateLocked();
    } else if (!state_->acceptedResponse) {
      state_->terminateLocked();
    }
    child_.input.reset();
    pendingInput_.resize(inputOffset_);
  }

  void readOutput() {
    const long count = lines_.readFrom(child_.output.get());
    if (count < 0) {
      outputFailure_ = posixError(errno);
      state_->terminate();
      child_.output.reset();
      return;
    }
    if (count == 0) {
      // A last line without a line feed is still handled; an empty rest is skipped. If handling it
      // fails, that failure is kept instead of the missing-response one.
      std::string rest = lines_.takeRest();
      if (handle(rest) && !response_)
        outputFailure_ = std::make_exception_ptr(EngineClientError::invalidResponse("Helper exited without a response."));
      child_.output.reset();
      return;
    }
    // A refused line ends the reading of the output, while the error stream is still read to its
    // end for the diagnostics.
    if (!lines_.forEachLine([this](std::string_view line) { return handle(line); })) child_.output.reset();
  }

  // Read alongside the output, because a program blocked on a full error pipe would never finish
  // its answer. The bytes are kept undecoded until the exit, so a character split between two
  // chunks comes out whole.
  void readErrors() {
    const long count = readChunk(child_.errors.get(), errors_);
    if (count > 0) return;
    if (count < 0) {
      errorsFailure_ = posixError(errno);
      state_->terminate();
    }
    child_.errors.reset();
  }

  // Handles one line; a failure is recorded, ends the reading and terminates the program.
  bool handle(std::string_view line) {
    try {
      handleLine(line);
      return true;
    } catch (...) {
      // An exception from the progress handler arrives here too and ends the request like a
      // malformed line. The first failure also goes into the shared state, where it is reported
      // ahead of the exit status that the termination causes.
      outputFailure_ = std::current_exception();
      std::lock_guard guard(state_->lock);
      if (!state_->protocolError) state_->protocolError = outputFailure_;
      state_->terminateLocked();
      return false;
    }
  }

  // Blank lines are skipped. After a response any further message is an error, progress included,
  // since that test comes before the message is decoded.
  void handleLine(std::string_view line) {
    if (line.empty()) return;
    if (response_) throw EngineClientError::invalidResponse("Received output after the final response.");
    EngineJSON value;
    try {
      value = EngineJSON::decode(line);
    } catch (const EngineJSON::DecodingError& error) {
      throw EngineClientError::invalidResponse(std::string("Cannot decode JSON: ") + error.what());
    }
    if (value.memberIsString("kind", "progress")) {
      if (!onProgress_) throw EngineClientError::invalidResponse("Unexpected progress message.");
      {
        // The lock is released before the handler runs: a handler that requests a stop enters
        // cancel on this same thread, and would block on a lock still held. Progress that arrives
        // after a cancellation is dropped.
        std::lock_guard guard(state_->lock);
        if (state_->cancelled) return;
      }
      onProgress_(value);
      return;
    }
    {
      std::lock_guard guard(state_->lock);
      // In termination mode a response after the cancellation is refused. With a cancel line it is
      // the answer being waited for and is accepted.
      if (state_->cancelled && !state_->cancellationMessage) throw CancellationError();
      state_->acceptedResponse = true;
    }
    response_ = std::move(value);
  }

  siginfo_t waitForExit() const {
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped later. An interrupted wait is repeated; another
    // failure leaves info zeroed, which doesn't count as a zero exit.
    while (::waitid(P_PID, static_cast<id_t>(child_.pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    return info;
  }

  // Marks the run finished and closes standard input; true for a termination-mode cancellation.
  bool finish() {
    std::lock_guard guard(state_->lock);
    state_->finished = true;
    state_->process = -1;
    if (child_.input && inputOffset_ < requestLength_ && !state_->writeError) {
      // The program ended without reading the whole request: the last write tells why.
      const ssize_t written = ::write(child_.input.get(), pendingInput_.data() + inputOffset_,
                                      requestLength_ - inputOffset_);
      if (written < 0 && errno != EAGAIN)
        state_->writeError = std::make_exception_ptr(EngineClientError::transport(std::strerror(errno)));
    }
    child_.input.reset();
    return state_->cancelled && !state_->cancellationMessage;
  }

  std::shared_ptr<CalculationProcessState> state_;
  std::filesystem::path executable_;
  std::vector<std::string> arguments_;
  std::function<std::string()> input_;
  std::string pendingInput_;
  // Marks where the request ends in pendingInput_, which may go on with the cancel line.
  std::size_t requestLength_ = 0;
  std::size_t inputOffset_ = 0;
  bool cancelLineQueued_ = false;
  EngineProgressHandler onProgress_;

  ChildProcess child_;
  LineBuffer lines_;
  std::string errors_;
  std::optional<EngineJSON> response_;
  std::exception_ptr outputFailure_;
  std::exception_ptr errorsFailure_;
};

} // namespace

QCoro::Task<EngineJSON> NativeEngineTransport::execute(std::vector<std::string> arguments, std::string input,
                                                       std::optional<std::string> cancellationMessage,
                                                       EngineProgressHandler onProgress,
                                                       std::stop_token stopToken) const {
  // The text is moved out when the function is called, so it yields the input once; Run calls it a
  // single time.
  return run(std::move(arguments), [input = std::move(input)]() mutable { return std::move(input); }, std::move(cancellationMessage),
             std::move(onProgress), std::move(stopToken));
}

QCoro::Task<EngineJSON> NativeEngineTransport::executeRequest(std::vector<std::string> arguments, EngineJSON request,
                                                              std::optional<std::string> cancellationMessage,
                                                              EngineProgressHandler onProgress,
                                                              std::stop_token stopToken) const {
  // The request is encoded when the run calls this, on the blocking thread, and the line feed ends
  // its line.
  return run(std::move(arguments), [request = std::move(request)] { return request.encode() + "\n"; },
             std::move(cancellationMessage), std::move(onProgress), std::move(stopToken));
}

QCoro::Task<EngineJSON> NativeEngineTransport::run(std::vector<std::string> arguments, std::function<std::string()> input,
                                                   std::optional<std::string> cancellationMessage,
                                                   EngineProgressHandler onProgress, std::stop_token stopToken) const {
  auto state = std::make_shared<CalculationProcessState>(std::move(cancellationMessage));
  auto promise = std::make_shared<QPromise<EngineJSON>>();
  QFuture<EngineJSON> future = promise->future();
  promise->start();
  // Runs at once when the token was already stopped: the run then starts nothing.
  std::stop_callback onStop(stopToken, [state] { cancel(*state); });
  // Run and QPromise can be moved but not copied, while std::function needs a copyable callable;
  // shared pointers make the closure one. Either outcome goes into the promise, and finish follows
  // both, so the awaiting side is released in each case.
  startBlockingWork([promise, run = std::make_shared<Run>(state, executableURL_, std::move(arguments),
                                                          std::move(input), std::move(onProgress))] {
    try {
      promise->addResult((*run)());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  auto taking = takeResult(std::move(future));
  // Awaiting here keeps onStop registered until the result is in; returning the task without
  // awaiting it would remove the callback and leave the run without cancellation.
  co_return co_await std::move(taking);
}

} // namespace zelvora
