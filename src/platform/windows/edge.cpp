// The Windows edge: messages on standard error (which the programs' start-up code sends to
// stderr.txt beside the program; a console is written in UTF-16), the fatal one also in a message
// box, --help and option errors where the program was started, the picture through
// stb_image, SDL's own video driver and a plain audio start. Files are in files.cpp.
//
// A program started by a double click has no console: whatever it writes lands in stderr.txt, and
// a start that fails would look to the user like nothing happening at all. So the reason the
// program stops is shown in a box as well, with the same line.
#include <io.h>
#include <windows.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_lines.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/stb/rgba_picture.h"
#include "platform/windows/console_text.h"
#include "platform/windows/wide_text.h"

namespace {

constexpr int kRgbaChannels = 4;  // a decoded picture's bytes a pixel: R, G, B, A
constexpr int kPixelBits = 32;    // 4 bytes a pixel, no padding within a row
// The bytes R, G, B, A in memory read as a little-endian word: the layout SDL_image gives an RGBA
// PNG on Linux, so the painters see the same picture word for word.
constexpr Uint32 kRedMask = 0x000000FF;
constexpr Uint32 kGreenMask = 0x0000FF00;
constexpr Uint32 kBlueMask = 0x00FF0000;
constexpr Uint32 kAlphaMask = 0xFF000000;

// The standard handles the program was started with, before its start-up code replaced them; null
// when it had none.
HANDLE started_output = nullptr;
HANDLE started_errors = nullptr;

}  // namespace

bool Write_Text(HANDLE handle, const std::string& utf8) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode;
  DWORD done = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Wide_Text(utf8);
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
  }
  return WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr) &&
         done == utf8.size();
}

// Copies: reopening standard output and error closes the handles the C library had for them.
void Keep_Starting_Handles() {
  const auto keep = [](DWORD which) -> HANDLE {
    HANDLE handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return nullptr;
    }
    return copy;
  };
  started_output = keep(STD_OUTPUT_HANDLE);
  started_errors = keep(STD_ERROR_HANDLE);
}

// The demo programs' start-up code sends standard error into stderr.txt beside the program. A
// program started by a double click shows no console, so the reason it stops is shown in a message
// box as well, whose caption names the program; a console program (the capture) has its console
// for that, which is written in UTF-16 so that it shows every name as it is.
void Say_Line(const std::string& line, const std::string& text, bool fatal) {
  std::fflush(stderr);
  if (!Write_Text(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))), line + "\n")) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  std::fflush(stderr);
  if (fatal && !Voice().console) {
    MessageBoxW(nullptr, Wide_Text(text).c_str(), Wide_Text(Voice().name).c_str(),
                MB_OK | MB_ICONERROR);
  }
}

// A console program answers on its own standard streams. A program without a console answers on
// the handles it was started with; started from a command prompt it has none, and writes on the
// prompt's console, to which it attaches. Started by a double click it has neither: a box.
void Show_Usage_Text(const std::string& text, bool error) {
  if (Voice().console) {
    std::FILE* stream = error ? stderr : stdout;
    std::fflush(stream);
    if (!Write_Text(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), text))
      std::fputs(text.c_str(), stream);
    std::fflush(stream);
    return;
  }
  if (Write_Text(error ? started_errors : started_output, text)) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    // The prompt has shown itself again already: the text starts on a line of its own.
    const bool written = Write_Text(console, "\n" + text);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    if (written) return;
  }
  MessageBoxW(nullptr, Wide_Text(text).c_str(), Wide_Text(Voice().name).c_str(),
              MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

void Choose_Video_Driver() {
  // Both of SDL's Windows video drivers (windib, then directx) draw OpenGL through the system's
  // opengl32.dll, and SDL takes windib first: there is nothing to pick.
}

// SDL draws into the window itself, whose client area is the drawable: it is already the new size.
// Setting the mode again would make a new GL context and lose the texture and the display lists.
bool Resize_Drawable(int, int, int, Uint32) {
  return true;
}

// A Windows OpenGL driver renders with the graphics card, or is configured outside the program
// (under wine, whose OpenGL is Mesa's, scripts/lib/wine-env.sh sets it up for the tests).
void Tune_Software_Renderer() {}

bool Open_Audio(int rate, Uint16 format, int channels, int chunk_frames, std::string* error) {
  // No library here writes to standard error on its own when there is no sound card.
  if (Mix_OpenAudio(rate, format, channels, chunk_frames) == 0) return true;
  *error = Mix_GetError();
  return false;
}

void Keep_Freed_Memory() {
  // Nothing to tune: the C library's heap is the system's, which has no trim threshold to raise,
  // and a GL driver's working memory is the driver's own. (Under wine the driver is Mesa on glibc,
  // inside this process; scripts/lib/wine-env.sh sets glibc's tunables for it.)
}

SDL_Surface* Load_Picture(const std::string& path, std::string* error) {
  Rgba_Picture rgba;
  if (!Decode_Rgba_Picture(path, &rgba, error)) return nullptr;
  SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, rgba.width, rgba.height, kPixelBits,
                                              kRedMask, kGreenMask, kBlueMask, kAlphaMask);
  if (picture == nullptr) {
    *error = "cannot load " + path + ": " + SDL_GetError();
    return nullptr;
  }
  const size_t row_bytes = static_cast<size_t>(rgba.width) * kRgbaChannels;
  for (int y = 0; y < rgba.height; ++y) {
    std::memcpy(static_cast<Uint8*>(picture->pixels) + static_cast<size_t>(y) * picture->pitch,
                rgba.bytes.get() + y * row_bytes, row_bytes);
  }
  return picture;
}

// The C library (msvcrt) takes descriptors 0, 1 and 2 at start-up even when the program has no
// standard handle for them, so no file it opens later can take their numbers: nothing to do.
void Open_Standard_Descriptors() {}
