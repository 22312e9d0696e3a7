// The Windows side of a command-line tool: a helper program started with CreateProcessW and fed
// through anonymous pipes, its command line in UTF-16, files made with _O_EXCL under their wide
// names, _putenv, and no file-size signal to handle.
//
// The pipes' ends that stay here are wrapped in the C library's descriptors, so the class keeps
// the same members as on POSIX systems; the process handle lives in the (64-bit) pid_t. Windows
// has no poll for pipes: before each write the error pipe is emptied of what it holds (as peeked),
// so a helper blocked on a full error pipe never stops reading its input.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/child_process.h"
#include "platform/tool_services.h"
#include "platform/windows/wide_text.h"

namespace {

constexpr DWORD kPipeBytes = 1 << 20;  // a frame's rows go through in a few large writes
constexpr DWORD kLongestPath = 32768;  // UTF-16 units, Windows' own limit
constexpr char kNullDevice[] = "NUL";

void close_fd(int* fd) {
  if (*fd >= 0) _close(*fd);
  *fd = -1;
}

// One argument quoted for the command line, as the C runtime's parser splits it again: in quotes
// when it holds a space, a tab or a quote, backslashes doubled before a quote and at the end.
std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string q = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    q += c;
  }
  q.append(2 * backslashes, '\\');
  return q + "\"";
}

// A pipe whose end `ours_writes` says stays here, wrapped in a C descriptor and not inherited; the
// other end is inheritable, for the child. False after setting `error`.
bool make_pipe(bool ours_writes, int* ours, HANDLE* theirs, std::string* error) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end;
  HANDLE write_end;
  if (!CreatePipe(&read_end, &write_end, &inheritable, kPipeBytes)) {
    *error = System_Message(GetLastError());
    return false;
  }
  HANDLE mine = ours_writes ? write_end : read_end;
  *theirs = ours_writes ? read_end : write_end;
  SetHandleInformation(mine, HANDLE_FLAG_INHERIT, 0);
  *ours = _open_osfhandle(reinterpret_cast<intptr_t>(mine),
                          (ours_writes ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  return true;
}

}  // namespace

bool Child_Process::start(const std::vector<std::string>& argv, std::string* error,
                          int* errno_value) {
  // CreateProcess looks for "NAME.exe" on PATH itself; looked up first, a missing program is
  // told apart from one that is there but will not start. The place found is kept in UTF-16: the
  // program may lie beside ours, in a folder whose name the ANSI code page cannot spell.
  std::vector<wchar_t> found(kLongestPath);
  const DWORD found_length = SearchPathW(nullptr, Wide_Text(argv[0]).c_str(), L".exe", kLongestPath,
                                         found.data(), nullptr);
  if (found_length == 0 || found_length >= kLongestPath) {
    *errno_value = ENOENT;
    *error = std::strerror(ENOENT);
    return false;
  }
  HANDLE child_input = nullptr;
  HANDLE child_errors = nullptr;
  if (!make_pipe(true, &input_, &child_input, error)) {
    *errno_value = EIO;
    return false;
  }
  if (!make_pipe(false, &errors_, &child_errors, error)) {
    *errno_value = EIO;
    CloseHandle(child_input);
    close_fd(&input_);
    return false;
  }
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null_output = CreateFileA(kNullDevice, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, 0, nullptr);

  // The arguments are UTF-8, as every path here is: in UTF-16 they reach the program as they
  // are, whatever the ANSI code page can spell (ffmpeg reads its wide command line back as UTF-8).
  std::string command_line;
  for (const std::string& arg : argv)
    command_line += (command_line.empty() ? "" : " ") + quoted(arg);
  std::wstring wide_command_line = Wide_Text(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input;
  startup.hStdOutput = null_output;
  startup.hStdError = child_errors;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(found.data(), wide_command_line.data(), nullptr, nullptr,
                                      TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  const DWORD start_error = GetLastError();
  CloseHandle(child_input);  // the child's ends are the child's alone now
  CloseHandle(child_errors);
  if (null_output != INVALID_HANDLE_VALUE) CloseHandle(null_output);
  if (!started) {
    close_fd(&input_);
    close_fd(&errors_);
    *errno_value = EIO;
    *error = System_Message(start_error);
    return false;
  }
  CloseHandle(process.hThread);
  pid_ = reinterpret_cast<pid_t>(process.hProcess);
  return true;
}

bool Child_Process::write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    collect_errors(false);
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(size, kPipeBytes));
    const int n = _write(input_, bytes, chunk);
    if (n <= 0) return false;  // the program has gone
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void Child_Process::end_now() {
  TerminateProcess(reinterpret_cast<HANDLE>(pid_), 1);
}

int Child_Process::wait_for_exit() {
  HANDLE process = reinterpret_cast<HANDLE>(pid_);
  pid_ = -1;
  DWORD status = 0;
  const bool waited = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                      GetExitCodeProcess(process, &status);
  CloseHandle(process);
  return waited ? static_cast<int>(status) : -1;
}

void Child_Process::collect_errors(bool until_end) {
  if (errors_ < 0) return;
  HANDLE pipe = reinterpret_cast<HANDLE>(_get_osfhandle(errors_));
  char buffer[1024];
  for (;;) {
    DWORD waiting = 0;
    if (!until_end) {
      if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
        close_fd(&errors_);  // the program has closed its end
        return;
      }
      if (waiting == 0) return;  // nothing more for now
    }
    const int n =
        _read(errors_, buffer, until_end ? sizeof buffer : std::min<DWORD>(waiting, sizeof buffer));
    if (n <= 0) {
      close_fd(&errors_);  // the program has closed its end
      return;
    }
    keep_errors(buffer, static_cast<size_t>(n));
  }
}

std::string Install_Hint(const std::string& program) {
  return "put " + program + ".exe beside the programs or in a folder on PATH";
}

bool Create_New_File(const std::string& path, std::string* reason) {
  const int fd =
      _wopen(Wide_Text(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
             _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  _close(fd);
  return true;
}

void Set_Environment_Default(const char* name, const char* value) {
  if (std::getenv(name) == nullptr) _putenv_s(name, value);
}

void Fail_Writes_Past_Size_Limit() {
  // Windows has no file-size limit that ends a process: a write past a full disk simply fails.
}

// Stop requests: Ctrl-C and Ctrl-Break at the console arrive as SIGINT and SIGBREAK; SIGTERM only
// when the program raises it; closing the console window, logging off and shutting down as console
// events. The handlers only note them.
namespace {

volatile std::sig_atomic_t stop_noted = 0;

extern "C" void note_stop(int signal_number) {
  stop_noted = 1;
  std::signal(signal_number, note_stop);  // the C runtime resets a handler as it calls it
}

// Runs on a thread of its own, which Windows starts for the event. Ctrl+C and Ctrl+Break are left
// to the C library's handler (SIGINT). For the others Windows ends the process as soon as this
// returns: it returns never, and the capture, told, removes its partial output and exits, which
// ends this thread too. Windows waits for that up to its own limit (5 s after a close).
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
    return FALSE;
  stop_noted = 1;
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void Hear_Stop_Requests() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGBREAK}) std::signal(signal_number, note_stop);
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool Stop_Requested() {
  return stop_noted != 0;
}

bool Process_Runs(long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // another user's
  DWORD status = 0;
  const bool runs = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

int Terminal_Columns(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 0) return 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &info)) {
    return 0;  // a file or a pipe
  }
  return info.srWindow.Right - info.srWindow.Left + 1;
}
