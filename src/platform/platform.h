// The platform edge: everything the demo asks of the machine it runs on, in one place.
//
// The show, the shell and the capture never ask which platform they are on. They read the clock,
// find and load their data, keep their canvas, play their track and report trouble through the
// functions below. What every platform shares is implemented beside this file; each platform
// (Linux, Windows, the browser) adds one folder (linux/, windows/, web/), picked by the build, and
// what two of them share has a folder of its own (sdl/, stb/). A port adds one folder and touches
// nothing above the edge. OpenGL itself is the other half of the edge: the desktop builds link
// the system's GL and GLU, the browser build links our own subset of them over WebGL.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
// emscripten's SDL 1.2 has this call, but its headers, which are SDL 2's, leave it out. (Declared
// again elsewhere, it could clash with the desktop headers' own linkage attributes.)
extern "C" Uint8* SDL_GetKeyState(int* numkeys);
#endif

// ---- Time ---------------------------------------------------------------------------------------

// Every reading of time and every sleep goes through here, so a test or the capture can run the
// program on a clock of its own.
struct Clock {
  Uint32 (*Ticks)();         // milliseconds since SDL was initialised
  void (*Delay)(Uint32 ms);  // sleep
};

// SDL_GetTicks and SDL_Delay unless a test or the capture replaces them.
extern Clock demo_clock;

// ---- Messages -----------------------------------------------------------------------------------

// Who speaks: each program's main says it once, before anything else. Every line then starts
// with the program's name, taken from `invocation` (argv[0], without its folder and ".exe"). A
// console program (the capture) speaks on standard error only; a program the user may start
// without a console also shows the reason it stops where the user sees it (a message box on
// Windows). Until it is called, lines start with "demo".
void Set_Program_Voice(const char* invocation, bool console);

// The name the program's lines start with.
const std::string& Program_Name();

// Text the user asked for or must read before anything runs (--help; with `error`, a wrong
// option's line), where the user started the program: standard output, or standard error. A
// Windows program without a console of its own writes it on the console or the standard handles
// it was started with, and shows it in a box when there are none (started by a double click).
void Show_Usage_Text(const std::string& text, bool error);

// One line on standard error, the program's name, ": " and the text: trouble the demo gets over
// (no sound, a window instead of the full screen).
void Complain(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same line for the reason the program stops. Where the user may not look at standard error
// (a Windows program started by a double click, a web page), it is shown to them as well.
void Complain_Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Files --------------------------------------------------------------------------------------

// Paths are UTF-8 text on every platform, and every file the demo reads is opened here, by each
// platform's own calls: on Windows the wide-character ones, so that any folder name works.

// The separator of folder names in the platform's paths: '/', or on Windows a backslash.
char Folder_Separator();

// The working folder in full, ending in a separator, or "" when it cannot be told.
std::string Working_Folder();

// The folder of the running program, ending in a separator, or "" when it cannot be told.
std::string Program_Folder();

// True when `path` names a regular file.
bool Is_File(const std::string& path);

// The file at `path` opened as std::fopen opens it in `mode`, or null with errno set.
std::FILE* Open_File(const std::string& path, const char* mode);

// What is at `path`: nothing, a regular file, a folder, or something else (a FIFO, a device, a
// link that leads nowhere). Links are followed.
enum class Path_Kind { nothing, file, folder, other };
Path_Kind Kind_Of(const std::string& path);

// The size in bytes of the regular file at `path`, or -1 when there is none.
long long File_Size(const std::string& path);

// `path` in full: the working folder before a relative path, in the platform's spelling.
std::string Absolute_Path(const std::string& path);

// Makes the folder `path`; false with the system's reason when it cannot, also when something is
// there already.
bool Make_Folder(const std::string& path, std::string* reason);

// Gives the file or folder at `from` the name `to`, replacing a file (never a folder) of that
// name; false with the system's reason when it cannot.
bool Rename_Path(const std::string& from, const std::string& to, std::string* reason);

// Removes `path` and, when it is a folder, everything in it. Errors are ignored.
void Remove_All(const std::string& path);

// The names in the folder `path` (without "." and ".."); false with the system's reason when it
// cannot be read.
bool Folder_Names(const std::string& path, std::vector<std::string>* names, std::string* reason);

// ---- Data files ---------------------------------------------------------------------------------

// The places to look for a data file named `name` ("Devil-goat.png"), in full and in the order to
// try them: the "data" folder in the working folder, then the one beside the program (a place
// that both name is given once), then the folder an installed package keeps its data in, where the
// build installs one.
std::vector<std::string> Data_File_Candidates(const std::string& name);

// The first candidate that exists as a file, or "" when none does.
std::string First_Existing(const std::vector<std::string>& candidates);

// "a, b and c": places joined for a message.
std::string Join_Places(const std::vector<std::string>& places);

// The file at `path`, opened for reading in binary, when it is a regular file; never waits (on a
// FIFO, say). Null with a one-line reason: "data/organ.ogg is a folder, not a file", "cannot open
// data/organ.ogg: permission denied".
FILE* Open_Regular_File(const std::string& path, std::string* error);

// The line that says what `path` is when something other than a regular file is there, or ""
// (a regular file, or nothing at all).
std::string Not_A_File(const std::string& path);

// ---- Start-up -----------------------------------------------------------------------------------

// The first call of every program: opens the null device on each of the standard input, output
// and error that the program was started without, so that no file or connection it opens later
// takes their place (and receives its progress lines and messages).
void Open_Standard_Descriptors();

// Called before the video mode is set: picks the video driver where the platform offers a wrong
// one by default.
void Choose_Video_Driver();

// Called before the video mode is set: settings of a software OpenGL renderer, where the platform
// draws in software, that let it hold the frame rate beside other busy programs.
void Tune_Software_Renderer();

// Keeps mouse motion, which the demo never reads, out of SDL's event queue where that queue can
// overflow and drop the events the demo does read.
void Ignore_Mouse_Motion();

// After the user resized the window to `width` × `height`: makes the GL drawable that size where
// the platform does not do so by itself, keeping the GL context and everything in it (`bits` and
// `video_flags` are the video mode's). False when the drawable stays as it was.
bool Resize_Drawable(int width, int height, int bits, Uint32 video_flags);

// The drawable's size where something else than SDL's events sets it (a page sizing its canvas),
// in pixels; false where the window's size comes with SDL's resize event.
bool Drawable_Size(int* width, int* height);

// ---- Fewer pixels than the box -----------------------------------------------------------------

// Where the show is drawn with fewer pixels than its box on the drawable has, and scaled into the
// box (shell/render_target.h). Where the drawable's own pixels can differ from the size it is
// shown at (a page's canvas, which the browser scales to its size on the page), makes them
// `width` × `height` and returns true; false elsewhere.
bool Set_Drawing_Buffer(int width, int height);

// The desktop's way instead: the next frame is drawn into a `width` × `height` picture of its
// own, a framebuffer object (GL_EXT_framebuffer_object and GL_EXT_framebuffer_blit), or where the
// driver lacks those, the lower-left corner of the back buffer. True for the framebuffer object.
// Sets no viewport.
bool Begin_Offscreen_Frame(int width, int height);

// Scales that picture into the box at `x`, `y` of `width` × `height` pixels of the drawable's back
// buffer, filtered linearly, with the rest of the drawable cleared; the GL state the show left is
// as it was afterwards, but for the viewport, which is the caller's.
void Finish_Offscreen_Frame(int x, int y, int width, int height);

// For the tests: true makes Begin_Offscreen_Frame use the back buffer even where the driver offers
// framebuffer objects.
void Prefer_Back_Buffer_Copy(bool prefer);

// True while the page is in a tab nobody sees; false where the window's state comes through
// SDL's active event instead (the desktop).
bool Page_Hidden();

// Mix_OpenAudio without the audio library's own chatter; false with the reason when there is no
// usable audio device.
bool Open_Audio(int rate, Uint16 format, int channels, int chunk_frames, std::string* error);

// What the audio device plays, which may differ from what Open_Audio asked for.
struct Audio_Format {
  int rate = 0;              // sample frames a second
  int channels = 0;          // 1 mono, 2 stereo
  Uint16 sample_format = 0;  // SDL's AUDIO_S16SYS, AUDIO_U8, ...
};

// The format the audio device was opened in; false when it is not open (no sound).
bool Opened_Audio_Format(Audio_Format* format);

// Tunes the memory allocator for a program that takes and frees the same large blocks every frame.
void Keep_Freed_Memory();

// ---- The desktop around the window --------------------------------------------------------------

// The largest inside a window can have on the desktop: the work area (the screen less panels and
// docks) less the frame a window manager draws around a window, in pixels. False where the
// platform cannot tell; the screen's size is the room then.
bool Window_Room(int* width, int* height);

// The size the window has now, once shown: a window manager may have given it another size than
// the one asked for. False where the platform cannot tell, or its resize events say it anyway.
bool Window_Size(int* width, int* height);

// Gives the open window `picture` (4 bytes a pixel) as its icon, where the platform takes one from
// the program (a Windows program carries its own).
void Set_Window_Icon(SDL_Surface* picture);

// Why no display opens, where the platform can name the cause (no DISPLAY on Linux); "" when SDL's
// own reason is all there is.
std::string No_Display_Reason();

// ---- The picture --------------------------------------------------------------------------------

// The picture file at `path` as a surface of 4-byte pixels without a palette, colour for colour
// (a colour key and alpha play no part). Null with a one-line reason when it cannot be loaded.
SDL_Surface* Load_Picture(const std::string& path, std::string* error);

// ---- The canvas ---------------------------------------------------------------------------------

// A `side` × `side` canvas of 32-bit words in SDL's default layout (0x00RRGGBB), black, or null.
// Its `pixels` are plain memory that the painters write directly.
SDL_Surface* Create_Canvas(int side);
void Lock_Canvas(SDL_Surface* canvas);    // before the painters write
void Unlock_Canvas(SDL_Surface* canvas);  // after they have
void Clear_Canvas(SDL_Surface* canvas);   // every word to 0

// ---- The track ----------------------------------------------------------------------------------

// The whole track at `path`, decoded into memory and brought to the `mixer`'s format, or null with
// a one-line reason: it cannot be opened or decoded, its stream stops short of its end, or it is
// beyond the demo's bounds.
Mix_Chunk* Load_Track(const std::string& path, const Audio_Format& mixer, std::string* error);

// Plays `track` once on the first free channel at `volume` (of the mixer's 128); false with the
// reason when it cannot be played.
bool Play_Track(Mix_Chunk* track, int volume, std::string* error);
