// The Debian package as a user meets it: installed into this machine with apt-get, the show played
// from the root folder with no data/ in reach, the capture's frame against the build tree's, the
// manual pages and menu entries as man and desktop-file-validate read them, lintian's review, and
// apt-get purge leaving nothing behind. The tests run in this order in one process: the package is
// installed once before the first and removed by the last (or, after a failure, at the end).
//
// Installing needs root, or sudo without a password; without either the tests are skipped with
// one line saying so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/demo_run.h"
#include "support/programs_under_test.h"

namespace {

constexpr char kDebFile[] = TEST_DEB_PACKAGE;
constexpr char kPackage[] = "organ-demo";
constexpr char kGames[] = "/usr/games/";
constexpr char kInstalledData[] = "/usr/share/games/organ-demo/";
constexpr char kManPages[] = "/usr/share/man/man6/";
constexpr char kMenuEntries[] = "/usr/share/applications/";
constexpr char kIcons[] = "/usr/share/icons/hicolor/";
constexpr char kScreen[] = "1024x768x24";

constexpr auto kAptTimeout = 15min;  // waits for the package database another apt may hold
constexpr auto kToolTimeout = 2min;
constexpr auto kCaptureTimeout = 3min;
constexpr auto kEndTimeout = 20s;  // from Escape held down to the program's end
constexpr int kIconSide = 256;     // pixels: the icon is the 256 × 256 picture

// The frame both captures record: the panel wall 0.98 s into the show, its 13th frame, on a canvas
// the painters have coated 13 times.
const std::vector<std::string> kCaptureArguments = {"--seed", "1",   "--from", "980",
                                                    "--to",   "980", "frames/"};

struct command_result {
  int status;  // -1 when it did not end in time
  std::string output;
  std::string errors;
};

command_result run_command(std::vector<std::string> command, std::chrono::seconds timeout,
                           std::vector<std::pair<std::string, std::string>> environment = {}) {
  launch_options options;
  options.program = command.front();
  options.arguments.assign(command.begin() + 1, command.end());
  options.environment = std::move(environment);
  spawned_process process(options);
  if (!process.wait_for_end(timeout)) {
    process.kill_and_wait();
    return {-1, process.output_text(), process.error_text()};
  }
  return {process.exit_status(), process.output_text(), process.error_text()};
}

std::string described(const command_result& r) {
  return "status " + std::to_string(r.status) + "\n" + r.output + r.errors;
}

// The value of `key` in a desktop entry's text ("Exec"), or "".
std::string entry_value(const std::string& entry, const std::string& key) {
  for (const std::string& line : lines_of(entry))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

// A PNG file's width and height from its header, or {0, 0} when it is no PNG file.
std::pair<int, int> png_size(const std::string& path) {
  const std::string bytes = read_file(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto word = [&](size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  };
  return {word(16), word(20)};  // IHDR: width, then height
}

bool installed() {
  return run_command({"dpkg-query", "-W", "-f=${Status}", kPackage}, kToolTimeout).output ==
         "install ok installed";
}

class InstalledPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() != 0) {
      if (run_command({"sudo", "-n", "true"}, kToolTimeout).status != 0) {
        skipped_ = true;  // said once here; every test then skips
        std::cout << "package tests skipped: installing " << kPackage
                  << " needs root or sudo without a password\n";
        return;
      }
      as_root_ = {"sudo", "-n"};
    }
    if (installed()) {
      problem_ = std::string(kPackage) +
                 " is installed on this machine already; remove it first (apt-get purge " +
                 kPackage + ")";
      return;
    }
    const command_result r = apt({"install", "-y", "-q", kDebFile});
    if (r.status != 0) {
      problem_ = "apt-get install " + std::string(kDebFile) + " failed: " + described(r);
      return;
    }
    installed_by_us_ = true;
    for (const std::string& path :
         lines_of(run_command({"dpkg", "-L", kPackage}, kToolTimeout).output))
      if (std::filesystem::is_regular_file(path)) files_.push_back(path);
  }

  // After a failure the last test may not have removed the package: the machine is left as found.
  static void TearDownTestSuite() {
    if (installed_by_us_ && installed()) apt({"purge", "-y", "-q", kPackage});
  }

  void SetUp() override {
    if (skipped_) GTEST_SKIP();
    if (!problem_.empty()) GTEST_FAIL() << problem_;
  }

  static command_result apt(std::vector<std::string> arguments) {
    std::vector<std::string> command = as_root_;
    command.insert(command.end(), {"apt-get", "-o", "DPkg::Lock::Timeout=600"});
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_command(command, kAptTimeout, {{"DEBIAN_FRONTEND", "noninteractive"}});
  }

  static std::vector<std::string> as_root_;  // the command that runs apt-get as root, if any
  static bool skipped_;                      // no way to install it here
  static std::string problem_;               // why the package is not there to test
  static bool installed_by_us_;
  static std::vector<std::string> files_;  // the package's files, as dpkg listed them
};

std::vector<std::string> InstalledPackage::as_root_;
bool InstalledPackage::skipped_ = false;
std::string InstalledPackage::problem_;
bool InstalledPackage::installed_by_us_ = false;
std::vector<std::string> InstalledPackage::files_;

TEST_F(InstalledPackage, PlaysFromTheRootFolderOnItsInstalledData) {
  // Nothing but the installed data folder can give it the picture.
  ASSERT_FALSE(std::filesystem::exists("/data"))
      << "/data would be found before the package's data";
  ASSERT_FALSE(std::filesystem::exists(std::string(kGames) + "data"));
  ASSERT_TRUE(std::filesystem::is_regular_file(std::string(kInstalledData) + kPictureName));
  x_server server(kScreen);
  demo_run run(std::string(kGames) + "organ-demo", server.display(), "/");
  ASSERT_TRUE(run.wait_until_running()) << run.process().error_text();
  ASSERT_TRUE(run.leave_with_escape(kEndTimeout)) << "the run did not end with Escape held down";
  spawned_process& p = run.process();
  EXPECT_EQ(p.end_signal(), 0);
  EXPECT_EQ(p.exit_status(), 0);
  EXPECT_EQ(p.error_text(), "");
  std::string problem;
  EXPECT_FALSE(progress_pairs(p.output_lines(), &problem).empty());
  EXPECT_EQ(problem, "");
}

TEST_F(InstalledPackage, CaptureDrawsTheBuildTreesFrame) {
  x_server server(kScreen);
  work_folder installed_out(false);  // no data/ here: the installed capture uses its own
  work_folder built_out(false);      // the build tree's capture finds data/ beside itself
  for (auto [program, folder] :
       {std::pair{std::string(kGames) + "organ-demo-capture", &installed_out},
        std::pair{std::string(kCaptureProgram), &built_out}}) {
    demo_run run(program, server.display(), *folder, {}, kCaptureArguments);
    ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout)) << program;
    ASSERT_EQ(run.process().exit_status(), 0) << program << ": " << run.process().error_text();
  }
  ASSERT_EQ(folder_entries(installed_out.path() + "/frames"),
            std::vector<std::string>{"frame-00000.png"});
  const std::string frame = "/frames/frame-00000.png";
  EXPECT_TRUE(read_file(installed_out.path() + frame) == read_file(built_out.path() + frame))
      << "the installed capture's frame differs from the build tree's";
}

struct page_case {
  std::string name;
  std::vector<std::string> words;  // what the page must speak of
};

TEST_F(InstalledPackage, ManualPagesFormatWithoutWarnings) {
  const std::vector<std::string> every_page = {"EXIT STATUS",     "FILES",          "Escape",
                                               "SDL_AUDIODRIVER", "LP_NUM_THREADS", kInstalledData};
  const std::vector<page_case> pages = {
      {"organ-demo", {}},
      {"organ-demo-fullscreen", {}},
      {"organ-demo-capture", {"--fps", "--seed", "--from", "--to", ".mp4"}},
  };
  for (const page_case& page : pages) {
    SCOPED_TRACE(page.name);
    const std::string path = std::string(kManPages) + page.name + ".6.gz";
    // As a user asks for it: man finds the page by the program's name.
    const command_result found = run_command({"man", "-w", page.name}, kToolTimeout);
    EXPECT_EQ(found.output, path + "\n") << described(found);
    const command_result r =
        run_command({"man", "--warnings", "-l", path}, kToolTimeout,
                    {{"LC_ALL", "C"}, {"MANWIDTH", "80"}, {"MANPAGER", "cat"}});
    ASSERT_EQ(r.status, 0) << described(r);
    EXPECT_EQ(r.errors, "");
    EXPECT_TRUE(std::regex_search(r.output, std::regex("NAME\n +" + page.name + " +- ")))
        << r.output;
    std::vector<std::string> words = every_page;
    words.insert(words.end(), page.words.begin(), page.words.end());
    for (const std::string& word : words) EXPECT_TRUE(contains(r.output, word)) << word;
  }
}

TEST_F(InstalledPackage, MenuEntriesValidateAndPointAtTheProgramsAndIcon) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"organ-demo.desktop", "organ-demo"},
      {"organ-demo-fullscreen.desktop", "organ-demo-fullscreen"},
  };
  for (const auto& [file, program] : entries) {
    SCOPED_TRACE(file);
    const std::string path = kMenuEntries + file;
    const command_result r = run_command({"desktop-file-validate", path}, kToolTimeout);
    EXPECT_EQ(r.status, 0) << described(r);
    EXPECT_EQ(r.output + r.errors, "");  // no warnings or hints either
    const std::string entry = read_file(path);
    EXPECT_EQ(entry_value(entry, "Exec"), kGames + program);
    const std::string icon =
        std::string(kIcons) + "256x256/apps/" + entry_value(entry, "Icon") + ".png";
    EXPECT_EQ(png_size(icon), std::make_pair(kIconSide, kIconSide)) << icon;
  }
}

// The copyright file gives everything of the package as Expat, with the text of the project's
// LICENSE (the MIT licence): its notice and its conditions, word for word.
TEST_F(InstalledPackage, CopyrightGivesTheWorkAsExpatWithTheLicensesText) {
  const std::string copyright = read_file("/usr/share/doc/organ-demo/copyright");
  EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 The organ demo developers\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  const std::string heading = "\nLicense: Expat\n";
  const size_t text = copyright.find(heading + " Permission");
  ASSERT_NE(text, std::string::npos) << "no text of the Expat licence";
  std::string unfolded;  // DEP-5: each line indented by one space, an empty line as " ."
  for (const std::string& line : lines_of(copyright.substr(text + heading.size())))
    unfolded += (line == " ." ? "" : line.substr(1)) + "\n";
  const std::string licence = read_file(TEST_LICENSE_FILE);
  EXPECT_NE(licence.find("Copyright (c) 2026 The organ demo developers"), std::string::npos);
  EXPECT_EQ(licence.substr(licence.find("Permission")), unfolded);
}

TEST_F(InstalledPackage, LintianFindsNoErrorsOrWarnings) {
  const command_result r =
      run_command({"lintian", "--fail-on", "error,warning", kDebFile}, kToolTimeout);
  EXPECT_EQ(r.status, 0) << described(r);
  for (const std::string& line : lines_of(r.output)) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
  }
}

// Last: the package goes, and everything of it with it.
TEST_F(InstalledPackage, PurgeLeavesNothing) {
  ASSERT_FALSE(files_.empty());
  const command_result r = apt({"purge", "-y", "-q", kPackage});
  ASSERT_EQ(r.status, 0) << described(r);
  EXPECT_FALSE(installed());
  const command_result listed = run_command({"dpkg", "-L", kPackage}, kToolTimeout);
  EXPECT_NE(listed.status, 0) << "dpkg still lists files of " << kPackage << ":\n" << listed.output;
  for (const std::string& file : files_) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  // Nor anything else by its name under /usr: its folders, or a file made after installing.
  std::vector<std::string> left;
  namespace fs = std::filesystem;
  for (const fs::directory_entry& e :
       fs::recursive_directory_iterator("/usr", fs::directory_options::skip_permission_denied))
    if (contains(e.path().filename().string(), kPackage)) left.push_back(e.path());
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

}  // namespace
