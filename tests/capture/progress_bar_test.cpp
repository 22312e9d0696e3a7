// The capture's progress on standard error: to a pipe, plain lines with the final figures once; on
// a terminal (a real pseudo-terminal of a given width), a line redrawn in place that never reaches
// the terminal's last column.
#include "capture/progress_bar.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything readable now on `fd`, which does not block.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// `text` cut at every line end and carriage return, empty pieces left out.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> found;
  std::string piece;
  for (const char c : text) {
    if (c != '\r' && c != '\n') {
      piece += c;
    } else if (!piece.empty()) {
      found.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) found.push_back(piece);
  return found;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(progress_to_a_pipe, IsPlainLinesAtEachTenthWithOneFinalLine) {
  constexpr int kFrames = 25;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  std::FILE* out = fdopen(ends[1], "w");
  ASSERT_NE(out, nullptr);
  {
    progress_bar progress(kFrames, out);
    for (int done = 1; done <= kFrames; ++done) progress.update(done);
    progress.finish(kFrames);
  }
  std::fclose(out);
  const std::string text = drain(ends[0]);
  close(ends[0]);
  EXPECT_FALSE(has(text, "\r")) << text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // 3, 5, 8, 10, 13, 15, 18, 20 and 23 frames reach the next tenth; 25 is the final line.
  const std::vector<int> told = {3, 5, 8, 10, 13, 15, 18, 20, 23, 25};
  ASSERT_EQ(lines.size(), told.size()) << text;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string count = std::to_string(told[i]) + "/25 frames  ";
    EXPECT_EQ(lines[i].rfind(count, 0), 0u) << lines[i];
    EXPECT_FALSE(has(lines[i], "[")) << lines[i];
    const bool last = i + 1 == lines.size();
    EXPECT_EQ(has(lines[i], " taken"), last) << lines[i];
    EXPECT_EQ(has(lines[i], " left"), !last) << lines[i];
  }
}

struct terminal_case {
  unsigned short columns;
  bool bar;  // the final line has room for a bar
};

void PrintTo(const terminal_case& c, std::ostream* out) {
  *out << c.columns << " columns";
}

class progress_on_a_terminal : public ::testing::TestWithParam<terminal_case> {};

TEST_P(progress_on_a_terminal, NeverReachesTheLastColumn) {
  constexpr int kFrames = 1000;
  const terminal_case& c = GetParam();
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = c.columns;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::FILE* out = fdopen(slave, "w");
  ASSERT_NE(out, nullptr);
  std::string text;
  {
    progress_bar progress(kFrames, out);
    for (int done = 1; done < kFrames; ++done) {
      progress.update(done);
      text += drain(master);  // a full terminal would block the writer
    }
    progress.finish(kFrames);
  }
  std::fclose(out);
  text += drain(master);
  close(master);
  const std::vector<std::string> drawn = pieces(text);
  ASSERT_GE(drawn.size(), 2u) << text;  // the first figures and the final ones
  for (const std::string& piece : drawn) {
    EXPECT_LT(piece.size(), c.columns) << "[" << piece << "]";
  }
  const std::string& last = drawn.back();
  EXPECT_TRUE(has(last, "1000/1000")) << last;
  EXPECT_EQ(has(last, "[####"), c.bar) << last;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line, ended once";
  EXPECT_EQ(text.find("1000/1000"), text.rfind("1000/1000")) << "the final figures once";
}

INSTANTIATE_TEST_SUITE_P(widths, progress_on_a_terminal,
                         ::testing::Values(terminal_case{12, false}, terminal_case{20, false},
                                           terminal_case{40, false}, terminal_case{60, true},
                                           terminal_case{80, true}, terminal_case{200, true}),
                         [](const auto& info) { return std::to_string(info.param.columns); });

}  // namespace
