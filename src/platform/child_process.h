// A helper program (the capture's ffmpeg): its standard input is ours to write, its standard
// output goes nowhere and its standard error is kept, so a failure can be told in one line. On
// POSIX systems it runs in a process group of its own, so a Ctrl-C at the terminal reaches only
// the capture, which then stops the helper itself.
//
// What is the same on every system is in child_process.cpp; the system's own steps (start, write,
// end, wait, read the errors) in posix/child_process.cpp and windows/tool_services.cpp.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class Child_Process {
 public:
  Child_Process() = default;
  ~Child_Process();  // stops the program if it still runs
  Child_Process(const Child_Process&) = delete;
  Child_Process& operator=(const Child_Process&) = delete;

  // Starts argv[0], looked up on PATH. Returns false with a reason in `error`; errno_value is
  // ENOENT when the program is not there. From here on the process ignores SIGPIPE (where there
  // is one).
  bool start(const std::vector<std::string>& argv, std::string* error, int* errno_value);

  // Writes all of `data` to the program's input. False once the program has stopped reading.
  bool write(const void* data, size_t size);

  // Closes the input, waits for the program to end and returns its exit status (128 + signal when
  // a signal ended it, −1 when it could not be waited for).
  int finish();

  // Ends the program at once and waits for it.
  void stop();

  // The first line the program wrote on its standard error, or "".
  std::string first_error_line() const {
    const size_t start = error_text_.find_first_not_of("\r\n \t");
    if (start == std::string::npos) return "";
    const size_t end = error_text_.find_first_of("\r\n", start);
    return error_text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }

 private:
  // Reads what the program wrote on its standard error into error_text_: what is there now, or
  // (`until_end`) all of it up to the program's end.
  void collect_errors(bool until_end);
  // Keeps the start of the program's standard error, up to a few lines' worth.
  void keep_errors(const char* bytes, size_t count);
  // Close our end of a pipe.
  void close_input();
  void close_errors();
  // The system's own steps: end the program at once; wait for its end, forget it and return its
  // exit status (−1 when it could not be waited for).
  void end_now();
  int wait_for_exit();

  pid_t pid_ = -1;  // the process (on Windows its handle), or -1
  int input_ = -1;  // the C library's descriptors of our ends of the pipes, or -1
  int errors_ = -1;
  std::string error_text_;  // the start of what came on standard error
};
