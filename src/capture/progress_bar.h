// The capture's progress on standard error. On a terminal: one line redrawn in place a few times a
// second, with a bar, the frames done out of all, the frames drawn a second and the time left,
// fitted to the terminal's width (parts left out, the bar shortened) so that it never wraps. To a
// file or a pipe: plain lines, one each time another tenth of the frames is done. Either way the
// final figures come once, on a line of their own.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class progress_bar {
 public:
  progress_bar(int total, std::FILE* out);

  // Shows `done` frames of the total, at most a few times a second; the final figures are left
  // to finish.
  void update(int done);
  // Shows the final figures and ends the line.
  void finish(int done);
  // Ends the line where it stands, so a message can follow on a line of its own.
  void break_line();

  // The line for `done` frames after `seconds` of work: with the bar when `bar` is set, and at
  // most `columns` characters long when that is above 0.
  static std::string line(int done, int total, double seconds, bool bar, int columns);

 private:
  void draw(int done);

  using clock = std::chrono::steady_clock;
  int total_;
  std::FILE* out_;
  bool terminal_;  // redrawn in place; else plain lines
  clock::time_point start_;
  clock::time_point last_draw_;
  int tenths_shown_ = 0;   // plain lines: the tenths of the frames told so far
  size_t drawn_size_ = 0;  // a terminal: the characters on the line not yet ended
};
