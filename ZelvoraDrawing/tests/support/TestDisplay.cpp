/*
 * Starts an Xvfb child process and waits for the display number it reports through a pipe, which
 * becomes the name clients connect to. The process id kept from the fork lets the destructor
 * terminate and reap that child.
 */
#include "support/TestDisplay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace zelvora::testing {

TestDisplay::TestDisplay(int width, int height) {
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for Xvfb");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t parent = getpid();
  server_ = fork();
  if (server_ < 0) throw std::runtime_error("no process for Xvfb");
  if (server_ == 0) {
    // The server goes with the test program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would come; a changed parent id
    // reveals that.
    if (getppid() != parent) _exit(1);
    dup2(pipe[1], 3);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset", nullptr);
    _exit(127);
  }
  // With this copy closed, a child that exits leaves no writer, so read returns 0 and the wait
  // ends before the deadline.
  close(pipe[1]);
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The number may arrive in pieces: "9" and then "9\n" give ":99".
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd entry{pipe[0], POLLIN, 0};
    if (poll(&entry, 1, int(left)) <= 0) continue;
    char buffer[16];
    const ssize_t count = read(pipe[0], buffer, sizeof buffer);
    if (count <= 0) break;
    number.append(buffer, std::size_t(count));
  }
  close(pipe[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    // The destructor does not run when the constructor throws, so the child is reaped here.
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = -1;
    throw std::runtime_error("Xvfb did not start: install the Debian package xvfb");
  }
  name_ = ":" + number;
}

TestDisplay::~TestDisplay() {
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

}  // namespace zelvora::testing
