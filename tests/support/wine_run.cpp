// Wine from the tests: the environment comes from scripts/lib/wine-env.sh through bash, the zip is
// unpacked with unzip, and windows are found with xdotool, all through the one process runner.
#include "support/wine_run.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <thread>

namespace {

// Paths fixed at build time by the TEST_ macros.
constexpr char kWindowsZip[] = TEST_WINDOWS_ZIP;
constexpr char kWineEnvScript[] = TEST_WINE_ENV_SCRIPT;
constexpr auto kPrefixTimeout = std::chrono::minutes(3);  // a new prefix takes some 20 s
constexpr auto kToolTimeout = std::chrono::seconds(60);   // unzip, xdotool, wineserver -k
constexpr auto kPollPeriod = std::chrono::milliseconds(100);
// Order matters: the values are echoed one per line in this order and paired back by position.
const char* const kWineVariables[] = {"WINEPREFIX",
                                      "WINEARCH",
                                      "WINEDEBUG",
                                      "WINEDLLOVERRIDES",
                                      "MALLOC_TRIM_THRESHOLD_",
                                      "MALLOC_MMAP_THRESHOLD_"};

// Runs `program` with `arguments` to its end and returns what it wrote on standard output; throws
// when it fails.
std::string output_of(const std::string& program, const std::vector<std::string>& arguments,
                      const environment_list& environment, test_clock::duration timeout) {
  spawned_process p({program, arguments, "", environment, {}});
  // Fails on timeout or a nonzero exit status, with the program's standard error in the message.
  if (!p.wait_for_end(timeout) || p.exit_status() != 0)
    throw std::runtime_error(program + " failed: " + p.error_text());
  return p.output_text();
}

}  // namespace

const environment_list& wine_environment() {
  // A function-local static, built once on first use. If building throws, the next call tries
  // again.
  static const environment_list environment = [] {
    // The && chain stops at the first failing step, so a failure leaves fewer lines than names and
    // the size check below throws.
    std::string script = "source '" + std::string(kWineEnvScript) + "' && use_wine_prefix";
    for (const char* name : kWineVariables) script += std::string(" && echo \"$") + name + "\"";
    const std::vector<std::string> values =
        lines_of(output_of("bash", {"-c", script}, {}, kPrefixTimeout));
    if (values.size() != std::size(kWineVariables))
      throw std::runtime_error("wine-env.sh gave no wine environment");
    environment_list result;
    for (size_t i = 0; i < values.size(); ++i) result.push_back({kWineVariables[i], values[i]});
    return result;
  }();
  return environment;
}

void stop_wine() {
  spawned_process kill({"wineserver", {"-k"}, "", wine_environment(), {}});
  kill.wait_for_end(kToolTimeout);  // fails when no server runs: nothing to stop then
  // -k asks the server to end; -w then waits until it has. Only -w's failure throws.
  output_of("wineserver", {"-w"}, wine_environment(), kToolTimeout);
}

void unpack_windows_zip(const std::string& folder) {
  output_of("unzip", {"-q", kWindowsZip, "-d", folder}, {}, kToolTimeout);
}

std::vector<std::string> windows_zip_entries() {
  std::vector<std::string> names =
      lines_of(output_of("unzip", {"-Z1", kWindowsZip}, {}, kToolTimeout));
  // Sorted so the result does not depend on the order the zip stores its entries.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> windows_text_lines(const std::string& path) {
  // A missing file gives no lines, so pollers may call this before the program has written
  // anything.
  if (!std::filesystem::exists(path)) return {};
  std::vector<std::string> lines = lines_of(read_file(path));
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

wine_screen::wine_screen(const std::string& geometry, bool with_data, const std::string& inner)
    : server(geometry),
      x(server.display()),
      unpacked(false),
      programs(inner.empty() ? unpacked.path() : unpacked.path() + "/" + inner) {
  stop_wine();  // a server left from another display would keep that display's modes
  // `inner` may name a folder that does not exist yet.
  std::filesystem::create_directories(programs);
  unpack_windows_zip(programs);
  // Removed after unpacking, so a run starts without its data folder.
  if (!with_data) std::filesystem::remove_all(data_folder());
}

wine_screen::~wine_screen() {
  // A destructor must not throw.
  try {
    stop_wine();
  } catch (const std::exception&) {
    // The test has its result already; the next one stops the server again.
  }
}

std::string wine_screen::program(const std::string& name) const {
  return programs + "/" + name;
}

std::string windows_path(const std::string& path) {
  // Under wine, Z: maps the Unix root, so /tmp/a/b becomes Z:\tmp\a\b.
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

std::unique_ptr<demo_run> run_with_wine(const std::string& exe, const std::string& display,
                                        const work_folder& folder, environment_list extra,
                                        std::vector<std::string> arguments) {
  environment_list environment = wine_environment();
  // A variable in `extra` replaces one of the same name; new ones are appended. The order of the
  // others is kept.
  for (auto& setting : extra) {
    auto same = std::find_if(environment.begin(), environment.end(),
                             [&](const auto& e) { return e.first == setting.first; });
    if (same != environment.end()) {
      same->second = setting.second;
    } else {
      environment.push_back(setting);
    }
  }
  // wine takes the program as its first argument, followed by the program's own arguments.
  arguments.insert(arguments.begin(), exe);
  return std::make_unique<demo_run>("wine", display, folder, environment, arguments);
}

bool wait_for_progress(demo_run& run, const std::string& stdout_txt, test_clock::duration timeout) {
  const test_clock::time_point deadline = test_clock::now() + timeout;
  // regex_match needs the whole line to match: "Seconds: 12" matches, "Seconds: 12 " does not.
  static const std::regex seconds_line("Seconds: \\d+");
  for (;;) {
    for (const std::string& line : windows_text_lines(stdout_txt))
      if (std::regex_match(line, seconds_line)) return true;
    // Checked after reading, so a line written just before the program exits still counts.
    if (run.process().ended() || test_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollPeriod);
  }
}

std::optional<window_box> wait_for_named_window(demo_run& run, x_client& x, const std::string& name,
                                                test_clock::duration timeout) {
  const test_clock::time_point deadline = test_clock::now() + timeout;
  for (;;) {
    // --all: the window must match both the process and the name (else either will do).
    spawned_process search(
        {"xdotool",
         {"search", "--all", "--pid", std::to_string(run.process().pid()), "--name", name},
         "",
         {{"DISPLAY", run.display()}},
         {}});
    // The exit status is not checked; a search that finds nothing simply leaves no lines.
    search.wait_for_end(kToolTimeout);
    // xdotool prints decimal window ids, compared here with w.id in decimal. Only windows the X
    // client lists on screen count.
    for (const std::string& id : lines_of(search.output_text()))
      for (const window_box& w : x.windows_on_screen())
        if (std::to_string(w.id) == id) return w;
    if (run.process().ended() || test_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollPeriod);
  }
}

void xdotool(const std::string& display, const std::vector<std::string>& arguments) {
  // The output is discarded; a timeout or nonzero exit throws.
  output_of("xdotool", arguments, {{"DISPLAY", display}}, kToolTimeout);
}
