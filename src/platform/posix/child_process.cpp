// A helper program on a POSIX system: started with posix_spawnp in a process group of its own, fed
// through a pipe that never blocks, its standard error read beside the writes so that a program
// blocked on a full error pipe cannot stall us; and the stop requests that cut every wait on it
// short.
//
// Stop requests are signals whose handler only notes them. Every wait on the helper is a poll of
// at most kStopCheck, after which the note is looked at: a signal that lands just before a poll
// is seen at the next check, and so is one whose handler another library (SDL) installed again
// with SA_RESTART, which would restart a blocking read for ever. The helper is ended with its
// whole process group: a script that stands in for it ends with the programs it started.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/tool_services.h"

extern char** environ;

namespace {

constexpr int kSignalStatusBase = 128;  // exit status of a program ended by a signal, as in sh
constexpr int kStopCheck = 50;          // ms between looks at the stop note while waiting
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stop_noted = 0;

extern "C" void note_stop(int) {
  stop_noted = 1;
}

// Waits up to kStopCheck for `events` on `fd`; false on a stop request.
bool wait_for(int fd, short events) {
  pollfd ready{fd, events, 0};
  poll(&ready, 1, kStopCheck);  // whatever it found, the next read or write tells
  return !Stop_Requested();
}

void close_fd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace

bool Child_Process::start(const std::vector<std::string>& argv, std::string* error,
                          int* errno_value) {
  signal(SIGPIPE, SIG_IGN);  // a program that has gone makes write fail with EPIPE instead
  int input_pipe[2];
  int error_pipe[2];
  if (pipe2(input_pipe, O_CLOEXEC) != 0) {
    *errno_value = errno;
    *error = std::strerror(errno);
    return false;
  }
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    *errno_value = errno;
    *error = std::strerror(errno);
    close(input_pipe[0]);
    close(input_pipe[1]);
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, error_pipe[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own: no terminal signals
  sigset_t as_usual;                          // the program gets SIGPIPE's usual handling back
  sigemptyset(&as_usual);
  sigaddset(&as_usual, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &as_usual);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int result = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(input_pipe[0]);
  close(error_pipe[1]);
  if (result != 0) {
    pid_ = -1;
    close(input_pipe[1]);
    close(error_pipe[0]);
    *errno_value = result;
    *error = std::strerror(result);
    return false;
  }
  input_ = input_pipe[1];
  errors_ = error_pipe[0];
  // Neither end may block: write waits on both at once.
  fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
  fcntl(errors_, F_SETFL, fcntl(errors_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool Child_Process::write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    if (Stop_Requested()) return false;
    collect_errors(false);  // a program blocked on a full error pipe would never read on
    pollfd ready[2] = {{input_, POLLOUT, 0}, {errors_, POLLIN, 0}};
    if (poll(ready, errors_ >= 0 ? 2 : 1, kStopCheck) < 0) {
      if (errno == EINTR) continue;  // the stop note is looked at first
      return false;
    }
    if ((ready[0].revents & (POLLOUT | POLLERR | POLLHUP)) == 0) continue;
    const ssize_t n = ::write(input_, bytes, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;  // EPIPE: the program has gone
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void Child_Process::end_now() {
  kill(-pid_, SIGKILL);  // its group: the program and whatever it started
  kill(pid_, SIGKILL);
}

int Child_Process::wait_for_exit() {
  int status = 0;
  pid_t waited;
  bool ended = false;
  while ((waited = waitpid(pid_, &status, WNOHANG)) == 0 || (waited < 0 && errno == EINTR)) {
    if (waited == 0 && !ended && Stop_Requested()) {
      end_now();  // a stop request: the program is not waited for
      ended = true;
    }
    poll(nullptr, 0, kStopCheck);  // a signal cuts the pause short
  }
  pid_ = -1;
  if (waited < 0) return -1;
  if (WIFSIGNALED(status)) return kSignalStatusBase + WTERMSIG(status);
  return WEXITSTATUS(status);
}

void Child_Process::collect_errors(bool until_end) {
  char buffer[1024];
  while (errors_ >= 0) {
    const ssize_t n = read(errors_, buffer, sizeof buffer);
    if (n > 0) {
      keep_errors(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      close_fd(&errors_);  // the program has closed its end
    } else if (errno == EAGAIN) {
      // Nothing for now; to the end, a poll at a time, until a stop request.
      if (!until_end || !wait_for(errors_, POLLIN)) return;
    } else if (errno != EINTR) {
      return;
    }
  }
}

void Hear_Stop_Requests() {
  struct sigaction action {};
  action.sa_handler = note_stop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking call returns with EINTR
  for (const int signal_number : kStopSignals) {
    // A signal ignored from the start stays ignored: nohup's SIGHUP, a background job's SIGINT.
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

bool Stop_Requested() {
  return stop_noted != 0;
}
