// Running demo_capture from a test through the tests' process runner, and reading what it made.
#pragma once

#include <SDL/SDL.h>

#include <string>
#include <vector>

struct capture_run {
  int exit_code;
  std::string errors;  // everything it wrote on standard error
};

// Runs demo_capture with `args` on the test's display. `shell_prefix` goes before the command in a
// shell line: "ulimit -f 64; " or "env PATH=/nonexistent ".
capture_run run_capture(const std::vector<std::string>& args, const std::string& shell_prefix = "");

// The lines of `text` that start with `prefix`.
std::vector<std::string> lines_starting_with(const std::string& text, const std::string& prefix);
