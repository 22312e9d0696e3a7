// Starting the demo for a test, reading its progress pairs, and pressing its keys with xdotool.
#include "support/demo_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "support/programs_under_test.h"

namespace {

constexpr auto kKeyTimeout = 10s;  // xdotool normally needs a few milliseconds

}  // namespace

std::vector<progress_pair> progress_pairs(const std::vector<output_line>& lines,
                                          std::string* problem) {
  // Built once per process; regex_match needs the whole line to match, so any extra text after the
  // number makes the line fail.
  static const std::regex fps_line("FPS: (\\d+)");
  static const std::regex seconds_line("Seconds: (\\d+)");
  std::vector<progress_pair> pairs;
  // Cleared first, so an empty problem means every line was part of a pair.
  problem->clear();
  std::smatch m;
  for (size_t i = 0; i < lines.size(); i += 2) {
    if (!std::regex_match(lines[i].text, m, fps_line)) {
      *problem = "line " + std::to_string(i + 1) + " is not an FPS line: \"" + lines[i].text + "\"";
      break;
    }
    const int fps = std::stoi(m[1]);
    if (i + 1 >= lines.size() || !std::regex_match(lines[i + 1].text, m, seconds_line)) {
      *problem = "line " + std::to_string(i + 2) + " is not the Seconds line after an FPS line";
      break;
    }
    // The pair is timed by its Seconds line, the second of the two.
    pairs.push_back({lines[i + 1].arrived, fps, std::stoi(m[1])});
  }
  return pairs;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline; empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::pair<std::string, std::string>> sanitizer_environment() {
  const std::string folder = kSuppressionFolder;
  return {
      // The show releases its surfaces, music and GL objects only with the process, on purpose:
      // leak reports would list those, so leak checking is off (memory errors are what counts).
      {"ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1:suppressions=" + folder + "/asan.supp"},
      // UndefinedBehaviorSanitizer sees only our own code (the libraries are not instrumented),
      // so it has nothing to suppress.
      {"UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1"},
  };
}

std::string sanitized_program(const std::string& name) {
  // An empty build folder means no sanitized copy was built, and the caller gets "".
  if (std::string(kSanitizedBuild).empty()) return "";
  const std::string path = std::string(kSanitizedBuild) + "/" + name;
  if (access(path.c_str(), X_OK) != 0) throw std::runtime_error("no program at " + path);
  // Looks for the AddressSanitizer start-up symbol's name anywhere in the program file.
  if (read_file(path).find("__asan_init") == std::string::npos)
    throw std::runtime_error(path + " is not built with AddressSanitizer");
  return path;
}

demo_run::demo_run(const std::string& program, const std::string& display,
                   const work_folder& folder,
                   std::vector<std::pair<std::string, std::string>> extra,
                   std::vector<std::string> arguments, std::vector<int> closed)
    : display_(display) {
  // Without a data folder no watch is made and files() returns null.
  if (access(folder.data_folder().c_str(), F_OK) == 0)
    watch_ = std::make_unique<file_watch>(folder.data_folder());
  start(program, folder.path(), std::move(extra), std::move(arguments), std::move(closed));
}

demo_run::demo_run(const std::string& program, const std::string& display,
                   const std::string& working_folder,
                   std::vector<std::pair<std::string, std::string>> extra,
                   std::vector<std::string> arguments)
    : display_(display) {
  start(program, working_folder, std::move(extra), std::move(arguments), {});
}

void demo_run::start(const std::string& program, const std::string& working_folder,
                     std::vector<std::pair<std::string, std::string>> extra,
                     std::vector<std::string> arguments, std::vector<int> closed) {
  launch_options options;
  options.program = program;
  options.arguments = std::move(arguments);
  options.working_folder = working_folder;
  options.closed = std::move(closed);
  // The defaults; a setting in extra with the same name replaces the default's value, and any
  // other setting is appended. For example, {"SDL_AUDIODRIVER", "alsa"} replaces "dummy".
  options.environment = {{"DISPLAY", display_}, {"SDL_AUDIODRIVER", "dummy"}};
  for (auto& setting : extra) {
    bool replaced = false;
    for (auto& existing : options.environment)
      if (existing.first == setting.first) existing.second = setting.second, replaced = true;
    if (!replaced) options.environment.push_back(setting);
  }
  // The program starts here, during construction.
  process_ = std::make_unique<spawned_process>(options);
}

bool demo_run::wait_until_running(test_clock::duration timeout) {
  return process_
      ->wait_for_line([](const std::string& line) { return line.rfind("Seconds: ", 0) == 0; },
                      timeout)
      .has_value();
}

test_clock::time_point demo_run::key(const std::string& key, bool down) {
  launch_options options;
  options.program = "xdotool";
  options.arguments = {down ? "keydown" : "keyup", key};
  options.environment = {{"DISPLAY", display_}};
  // Any nonzero exit throws; the time is taken after xdotool has ended.
  if (run_to_end(options, kKeyTimeout) != 0) throw std::runtime_error("xdotool failed");
  return test_clock::now();
}

test_clock::time_point demo_run::tap(const std::string& key) {
  launch_options options;
  options.program = "xdotool";
  // Both events go out from one xdotool run with no delay, so the press and the release arrive
  // back to back.
  options.arguments = {"keydown", "--delay", "0", key, "keyup", "--delay", "0", key};
  options.environment = {{"DISPLAY", display_}};
  if (run_to_end(options, kKeyTimeout) != 0) throw std::runtime_error("xdotool failed");
  return test_clock::now();
}

bool demo_run::leave_with_escape(test_clock::duration timeout) {
  // Escape stays held for the whole wait, so the demo can see it on whichever frame it checks the
  // keyboard. It is released afterwards even when the wait timed out, so the key is not left down
  // on the server.
  key("Escape", true);
  const bool ended = process_->wait_for_end(timeout);
  key("Escape", false);
  return ended;
}

void demo_run::expect_leaving_with(const char* warning) {
  // ASSERT returns from this method, so when the run does not end, the exit status and the error
  // lines are not checked.
  ASSERT_TRUE(leave_with_escape());
  EXPECT_EQ(process_->exit_status(), 0);
  const std::vector<std::string> errors = lines_of(process_->error_text());
  if (warning == nullptr) {
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  } else {
    // Exactly one error line is allowed when a warning is expected.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(contains(errors[0], warning)) << errors[0];
  }
}
