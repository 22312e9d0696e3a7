// The Linux edge: messages on standard error, the program's folder from /proc, the picture through
// SDL_image, the X11 video driver, a quiet audio start and glibc's allocator kept from returning
// memory between frames.
#include <SDL/SDL_image.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/png_header.h"
#include "platform/posix/quiet_stderr.h"

namespace {

// Under software rendering the GL driver takes and frees some 12 MB of working memory in every
// frame of the panel wall (the triangles binned for its rasteriser threads). By default glibc gives
// free memory at the top of the heap back to the kernel once it passes 128 KB and serves large
// blocks by fresh mappings, so every frame faulted those pages back in: thousands of page faults a
// frame, a large share of the frame's time. Keeping the memory costs nothing beyond the peak that
// every such frame reaches anyway.
constexpr int kHeapKeepBytes = 256 << 20;  // give memory back only past 256 MB free at the top
constexpr int kHeapMapBytes = 16 << 20;    // blocks below 16 MB come from the heap, not mappings

// Mesa's software renderer, llvmpipe, rasterises on one thread per core by default. Beside another
// busy program each of those threads gets no more of the machine than that program's one thread,
// and the panel wall, which needs about one and a half cores of rasterising at 25 frames a second,
// falls to 24 now and then (5 runs of 8, one core kept busy by a shell loop). With twice as many
// threads it keeps its share (1 run of 8); on a quiet machine the extra threads cost nothing that
// show_bench can measure. The threads only share out the same tiles: the pixels are the same.
constexpr long kRasterThreadsPerCore = 2;
constexpr long kMostRasterThreads = 16;  // llvmpipe's own limit

constexpr Uint32 kGreyMask = 0x00FF;  // a grey-and-alpha pixel's grey, in the machine's order
constexpr Uint32 kAlphaOfGreyMask = 0xFF00;

constexpr char kLibpngError[] = "libpng error: ";  // how libpng starts the line of its error

// libpng's reason for giving up, from what it wrote on standard error, or "".
std::string libpng_reason(const std::string& said) {
  std::string reason;
  for (size_t at = said.find(kLibpngError); at != std::string::npos;
       at = said.find(kLibpngError, at + 1)) {
    const size_t start = at + std::strlen(kLibpngError);
    const size_t end = said.find('\n', start);
    reason = said.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return reason;
}

// True when the painters can read `surface` as it is: 4-byte pixels, no palette, channels of at
// most 8 bits.
bool paintable(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  return f->BytesPerPixel == 4 && f->palette == nullptr && f->Rloss <= 8 && f->Gloss <= 8 &&
         f->Bloss <= 8;
}

// SDL_image gives a grey picture with a transparent shade (tRNS), of 8 or 16 bits, as 2-byte
// pixels of grey and alpha, whose masks name them red and green. No other PNG layout comes as
// 2-byte pixels.
bool grey_and_alpha(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  return f->BytesPerPixel == 2 && f->palette == nullptr && f->Rmask == kGreyMask &&
         f->Gmask == kAlphaOfGreyMask;
}

// A copy of a grey-and-alpha `surface` as 32-bit 0x00RRGGBB pixels: each grey in all three.
SDL_Surface* grey_to_32_bits(SDL_Surface* surface) {
  SDL_Surface* converted = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 32,
                                                0x00FF0000, 0x0000FF00, 0x000000FF, 0);
  if (converted == nullptr) return nullptr;
  for (int y = 0; y < surface->h; ++y) {
    const auto* in = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    auto* out =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(converted->pixels) + y * converted->pitch);
    for (int x = 0; x < surface->w; ++x) {
      Uint16 pixel;
      std::memcpy(&pixel, in + 2 * x, sizeof pixel);
      const Uint32 grey = pixel & kGreyMask;
      out[x] = grey << 16 | grey << 8 | grey;
    }
  }
  return converted;
}

// A copy of `surface` as 32-bit 0x00RRGGBB pixels, colour for colour; keys and alpha are ignored.
SDL_Surface* to_32_bits(SDL_Surface* surface) {
  if (grey_and_alpha(surface)) return grey_to_32_bits(surface);
  SDL_SetColorKey(surface, 0, 0);
  SDL_SetAlpha(surface, 0, 0);
  SDL_Surface* format_source =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
  if (format_source == nullptr) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurface(surface, format_source->format, SDL_SWSURFACE);
  SDL_FreeSurface(format_source);
  return converted;
}

}  // namespace

// Whoever starts a Linux program sees its standard error, fatal lines and warnings alike.
void Say_Line(const std::string& line, const std::string&, bool) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void Show_Usage_Text(const std::string& text, bool error) {
  std::FILE* stream = error ? stderr : stdout;
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

std::string Program_Folder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  std::string folder(path);
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

void Choose_Video_Driver() {
  // Only SDL's X11 driver draws OpenGL here. Without a display SDL would otherwise fall back to a
  // text-mode driver that takes over the terminal (escape codes on stdout) before failing.
  // A driver the user names still wins.
  setenv("SDL_VIDEODRIVER", "x11", 0);
}

// SDL's X11 driver draws into a window of its own inside the one the window manager resizes, and
// resizes it only when the mode is set again; for the same OpenGL mode that keeps the window and
// its GL context, textures and display lists included.
bool Resize_Drawable(int width, int height, int bits, Uint32 video_flags) {
  return SDL_SetVideoMode(width, height, bits, video_flags) != nullptr;
}

// A GPU driver ignores the setting, and a value the user sets wins.
void Tune_Software_Renderer() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const long threads = std::clamp(kRasterThreadsPerCore * cores, 1L, kMostRasterThreads);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

bool Open_Audio(int rate, Uint16 format, int channels, int chunk_frames, std::string* error) {
  int opened;
  {
    const Quiet_Stderr quiet;  // without a sound card ALSA writes a dozen lines of its own
    opened = Mix_OpenAudio(rate, format, channels, chunk_frames);
  }
  if (opened < 0) *error = Mix_GetError();
  return opened == 0;
}

void Keep_Freed_Memory() {
  mallopt(M_TRIM_THRESHOLD, kHeapKeepBytes);
  mallopt(M_MMAP_THRESHOLD, kHeapMapBytes);
}

// The picture is read through the one descriptor that was checked to be a regular file, and only
// once its header shows a PNG of a size the demo takes.
SDL_Surface* Load_Picture(const std::string& path, std::string* error) {
  FILE* file = Open_Regular_File(path, error);
  if (file == nullptr) return nullptr;
  if (!Check_Png_Header(file, path, error)) {
    std::fclose(file);
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromFP(file, 1);  // 1: closing the stream closes the file
  if (stream == nullptr) {
    std::fclose(file);
    *error = "cannot load " + path + ": " + SDL_GetError();
    return nullptr;
  }
  SDL_Surface* loaded;
  std::string said;
  {
    // libpng's own line about a damaged file would come before ours: kept for our line instead.
    const Quiet_Stderr quiet(&said);
    loaded = IMG_LoadPNG_RW(stream);
  }
  SDL_RWclose(stream);
  if (loaded == nullptr) {
    // SDL_image says "Error reading the PNG file." for every kind of damage; libpng names it.
    const std::string reason = libpng_reason(said);
    *error = "cannot load " + path + ": " +
             (reason.empty() ? std::string(IMG_GetError()) : "the PNG file is damaged: " + reason);
    return nullptr;
  }
  if (loaded->w <= 0 || loaded->h <= 0) {
    SDL_FreeSurface(loaded);
    *error = "cannot load " + path + ": empty picture";
    return nullptr;
  }
  if (paintable(loaded)) return loaded;
  SDL_Surface* converted = to_32_bits(loaded);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) *error = "cannot convert " + path + ": " + SDL_GetError();
  return converted;
}
