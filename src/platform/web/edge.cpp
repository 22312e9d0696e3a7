// The browser's edge: messages on the page's console (and, for the reason the show stops, on the
// page itself), data files in the file system the page preloads, the picture decoded by
// stb_image, the canvas in memory of our own, and no driver or allocator to choose.
//
// Two of emscripten's SDL 1.2 emulations would change what the show paints, so the edge keeps
// them out. The browser's image decoder premultiplies alpha, which alters the colours the
// painters read: the picture is decoded by stb_image instead, into memory laid out as SDL_image
// lays out an RGBA PNG on Linux (bytes R, G, B, A in that order). And emscripten's software
// surfaces are pictures in a hidden 2D canvas that are copied into memory on a lock and do not
// survive an unlock in an OpenGL mode: the canvas is a surface of our own whose pixels are plain
// memory, in SDL's default 32-bit layout, 0x00RRGGBB.
#include <GL/gl.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file_lines.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/stb/rgba_picture.h"
#include "platform/web/page.h"

namespace {

constexpr int kPixelBytes = 4;
constexpr char kCanvasSelector[] = "#canvas";  // the page's canvas, by its id
constexpr int kPixelBits = 32;
constexpr int kChannelBits = 8;

// Channel masks of a picture decoded to bytes R, G, B, A, read as little-endian words.
constexpr Uint32 kPictureMasks[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
// SDL's default 32-bit layout, 0x00RRGGBB, with no alpha.
constexpr Uint32 kCanvasMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};

// A surface that only we handle: SDL's description of 32-bit pixels in memory of our own.
struct Memory_Surface {
  SDL_Surface surface;
  SDL_PixelFormat format;
  std::unique_ptr<Uint8[], void (*)(void*)> memory{nullptr, std::free};
};

// Where a channel of `mask` sits, and how many of its 8 bits it lacks, as SDL keeps them.
void place_channel(Uint32 mask, Uint8* shift, Uint8* loss) {
  *shift = 0;
  *loss = kChannelBits;
  if (mask == 0) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    --*loss;
  }
}

// A `width` × `height` surface over `pixels` (taken over: freed with std::free), rows packed.
// Surfaces live until the program ends, as the show's do.
SDL_Surface* memory_surface(int width, int height, const Uint32 (&masks)[4], Uint8* pixels) {
  auto* s = new Memory_Surface{};
  s->memory.reset(pixels);
  SDL_PixelFormat& f = s->format;
  f.BitsPerPixel = kPixelBits;
  f.BytesPerPixel = kPixelBytes;
  f.Rmask = masks[0];
  f.Gmask = masks[1];
  f.Bmask = masks[2];
  f.Amask = masks[3];
  place_channel(f.Rmask, &f.Rshift, &f.Rloss);
  place_channel(f.Gmask, &f.Gshift, &f.Gloss);
  place_channel(f.Bmask, &f.Bshift, &f.Bloss);
  place_channel(f.Amask, &f.Ashift, &f.Aloss);
  f.refcount = 1;
  SDL_Surface& surface = s->surface;
  surface.format = &f;
  surface.w = width;
  surface.h = height;
  surface.pitch = width * kPixelBytes;
  surface.pixels = pixels;
  surface.clip_rect = {0, 0, width, height};
  surface.refcount = 1;
  return &surface;
}

// What Open_Audio opened.
struct {
  bool open;
  int rate;
  Uint16 format;
  int channels;
} audio_spec = {};

EM_JS(void, console_warn, (const char* text), { console.warn(UTF8ToString(text)); });

// The output size the page wrote on the canvas, in pixels: false until it has.
EM_JS(bool, page_output_size, (int* width, int* height), {
  var canvas = Module.canvas;
  var w = canvas ? Number(canvas.dataset.outputWidth) : 0;
  var h = canvas ? Number(canvas.dataset.outputHeight) : 0;
  if (!(w > 0 && h > 0)) return false;
  HEAP32[width >> 2] = w;
  HEAP32[height >> 2] = h;
  return true;
});

EM_JS(bool, page_hidden, (), { return document.hidden; });

// The console's error line, and the page's message for the user.
EM_JS(void, tell_page_fatal, (const char* text), {
  console.error(UTF8ToString(text));
  if (Module.onFatal) Module.onFatal(UTF8ToString(text));
});

// A data file that is there but cannot be read as what it should be: the page says that the
// show's data is damaged, and ends the run should it go on (a show without its music does).
EM_JS(void, tell_page_damaged, (const char* path, const char* error), {
  if (Module.onDamagedFile) Module.onDamagedFile(UTF8ToString(path), UTF8ToString(error));
});

// The page makes the audio context inside the click or tap that starts the show, and resumes it
// there, since some browsers let sound start nowhere else: emscripten's SDL takes that one
// (Module.audioContext) rather than one of its own.
EM_JS(void, take_page_audio, (), {
  if (Module.audioContext && !SDL.audioContext) SDL.audioContext = Module.audioContext;
});

// Reads the drawing buffer, which holds the frame until control returns to the browser.
EM_JS(void, hand_drawing_buffer, (int show_time), {
  const w = GLctx.drawingBufferWidth;
  const h = GLctx.drawingBufferHeight;
  const pixels = new Uint8Array(w * h * 4);
  GLctx.readPixels(0, 0, w, h, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixels);
  if (Module.onFrame) Module.onFrame(show_time, w, h, pixels);
});

}  // namespace

// Nobody looks at a page's console: the page shows the reason the program stops too.
void Say_Line(const std::string& line, const std::string&, bool fatal) {
  if (fatal) {
    tell_page_fatal(line.c_str());
  } else {
    console_warn(line.c_str());
  }
}

// The page preloads the data files into data/ of the program's file system, which is the
// working directory's: there is no other folder to look in.
std::string Program_Folder() {
  return "";
}

// emscripten's SDL has one video driver: the page's canvas.
void Choose_Video_Driver() {}

// The browser picks its own renderer.
void Tune_Software_Renderer() {}

// The browser's SDL keeps its events in a queue without a fixed size: nothing is dropped.
void Ignore_Mouse_Motion() {}

// The page sizes the canvas, and the program follows it there, not through SDL's events.
bool Resize_Drawable(int, int, int, Uint32) {
  return false;
}

// The pixels the canvas is shown with, as the page works them out from its size on the page
// (data-output-width and -height on the canvas); the canvas's own pixels until the page says.
bool Drawable_Size(int* width, int* height) {
  if (page_output_size(width, height)) return true;
  return emscripten_get_canvas_element_size(kCanvasSelector, width, height) ==
             EMSCRIPTEN_RESULT_SUCCESS &&
         *width > 0 && *height > 0;
}

// The canvas's drawing buffer: the browser scales it to the canvas's size on the page.
bool Set_Drawing_Buffer(int width, int height) {
  int now_width = 0;
  int now_height = 0;
  if (emscripten_get_canvas_element_size(kCanvasSelector, &now_width, &now_height) ==
          EMSCRIPTEN_RESULT_SUCCESS &&
      now_width == width && now_height == height) {
    return true;
  }
  return emscripten_set_canvas_element_size(kCanvasSelector, width, height) ==
         EMSCRIPTEN_RESULT_SUCCESS;
}

// The page's smaller frames go to the canvas's drawing buffer (Set_Drawing_Buffer), never off it.
bool Begin_Offscreen_Frame(int, int) {
  return false;
}
void Finish_Offscreen_Frame(int, int, int, int) {}
void Prefer_Back_Buffer_Copy(bool) {}

bool Page_Hidden() {
  return page_hidden();
}

// Opens the page's audio context; it plays only after a click or key on the page, which the
// page asks for before it starts the program.
bool Open_Audio(int rate, Uint16 format, int channels, int chunk_frames, std::string* error) {
  take_page_audio();
  if (Mix_OpenAudio(rate, format, channels, chunk_frames) != 0) {
    *error = Mix_GetError();
    return false;
  }
  audio_spec = {true, rate, format, channels};
  return true;
}

bool Opened_Audio_Format(Audio_Format* format) {
  if (!audio_spec.open) return false;
  *format = {audio_spec.rate, audio_spec.channels, audio_spec.format};
  return true;
}

// The program's memory only grows in the browser: there is nothing to tune.
void Keep_Freed_Memory() {}

SDL_Surface* Load_Picture(const std::string& path, std::string* error) {
  Rgba_Picture rgba;
  if (!Decode_Rgba_Picture(path, &rgba, error)) {
    Tell_Page_Damaged(path, *error);
    return nullptr;
  }
  return memory_surface(rgba.width, rgba.height, kPictureMasks, rgba.bytes.release());
}

SDL_Surface* Create_Canvas(int side) {
  const size_t bytes = static_cast<size_t>(side) * side * kPixelBytes;
  auto* pixels = static_cast<Uint8*>(std::calloc(bytes, 1));
  if (pixels == nullptr) return nullptr;
  return memory_surface(side, side, kCanvasMasks, pixels);
}

// Plain memory: nothing to lock.
void Lock_Canvas(SDL_Surface*) {}
void Unlock_Canvas(SDL_Surface*) {}

void Clear_Canvas(SDL_Surface* canvas) {
  std::memset(canvas->pixels, 0, static_cast<size_t>(canvas->pitch) * canvas->h);
}

void Tell_Page_Damaged(const std::string& path, const std::string& error) {
  tell_page_damaged(path.c_str(), error.c_str());
}

void Hand_Frame_To_Page(Sint32 show_time) {
  glFlush();  // the GL layer draws what it holds back
  hand_drawing_buffer(show_time);
}

// A data file in the page's file system: looked at, then opened. The file system is the page's own
// and holds no FIFOs or devices that could block an open.
FILE* Open_Regular_File(const std::string& path, std::string* error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *error = Cannot_Open_Line(path, errno);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = Not_A_File_Line(path, st.st_mode);
    return nullptr;
  }
  FILE* file = Open_File(path, "rb");
  if (file == nullptr) *error = Cannot_Open_Line(path, errno);
  return file;
}

// The page's program has no standard descriptors that a file could take: its output and error go
// to the page's console. Nothing to do.
void Open_Standard_Descriptors() {}
