// The stop signals as a terminal hands them to a program it starts. A test run as a background job
// of a script, or under nohup, would hand the programs it starts SIGINT or SIGHUP ignored, and the
// capture, as any program should, keeps a signal ignored that it was started with: a test that
// sends one must first give it back its default action.
#pragma once

#include <array>
#include <csignal>

// While it lives, SIGINT, SIGTERM and SIGHUP have their default action in this process, and so in
// the programs it starts; after, what they had before.
class default_stop_signals {
 public:
  default_stop_signals() {
    for (size_t i = 0; i < kSignals.size(); ++i) before_[i] = std::signal(kSignals[i], SIG_DFL);
  }
  ~default_stop_signals() {
    for (size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], before_[i]);
  }
  default_stop_signals(const default_stop_signals&) = delete;
  default_stop_signals& operator=(const default_stop_signals&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<void (*)(int), 3> before_{};
};
