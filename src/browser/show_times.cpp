// The test mode's frames. demo_capture draws frame n at show time 500 + n × 1000 / 25 ms, with
// the particles seeded by 1, reads the frames it keeps and hands them on; this runs the same
// schedule in the page, reading the drawing buffer before the frame ends. The
// frames the show draws here are therefore the capture's, drawn by WebGL and the GL layer.
#include "browser/show_times.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/platform.h"
#include "platform/web/page.h"
#include "schedule/frame_schedule.h"
#include "schedule/program_defaults.h"
#include "schedule/scheduled_frames.h"
#include "shell/shell.h"
#include "show/intro.h"

namespace {

constexpr int kExitLeft = 1;
constexpr int kExitNoFrame = 2;

}  // namespace

bool Parse_Show_Times(const std::string& text, std::vector<Sint32>* times, std::string* error) {
  std::istringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    char* end = nullptr;
    const long ms = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || ms < 0 ||
        ms > static_cast<long>(kShowLengthMs) + kShowTimeLeadMs) {
      *error = "\"" + item + "\" is no show time in ms";
      return false;
    }
    times->push_back(static_cast<Sint32>(ms));
  }
  if (times->empty()) {
    *error = "no show time given";
    return false;
  }
  std::sort(times->begin(), times->end());
  times->erase(std::unique(times->begin(), times->end()), times->end());
  return true;
}

int Render_Show_Times(const std::vector<Sint32>& times) {
  const frame_schedule schedule(kDefaultFps, times.front(), times.back());
  std::vector<bool> wanted(schedule.frames_to_draw(), false);
  for (Sint32 t : times) {
    int n = schedule.first_kept();
    while (n < schedule.frames_to_draw() && schedule.show_time(n) != t) ++n;
    if (n == schedule.frames_to_draw()) {
      Complain_Fatal(
          "%d ms is no frame's show time: at %d frames a second frame n falls at %d + "
          "n * %d ms, the last at %d ms",
          t, kDefaultFps, schedule.show_time(0), schedule.offset(1),
          schedule.show_time(schedule.show_frames() - 1));
      return kExitNoFrame;
    }
    wanted[n] = true;
  }

  if (!InitStuff(SDL_OPENGL, Display_Request(), kDefaultSeed)) {
    SDL_Quit();
    return kExitLeft;
  }
  std::optional<intro> show;
  if (!Build_Show(&show)) {
    SDL_Quit();
    return kExitLeft;
  }

  std::string frame_times = "frame times (ms):";
  Uint32 frame_start = demo_clock.Ticks();
  const scheduled_end end = run_scheduled_frames(*show, schedule, [&](int n) {
    if (wanted[n]) Hand_Frame_To_Page(schedule.show_time(n));
    const Uint32 now = demo_clock.Ticks();
    frame_times += " " + std::to_string(now - frame_start);
    frame_start = now;
    return true;
  });
  std::printf("%s\n", frame_times.c_str());
  std::fflush(stdout);
  SDL_Quit();
  return end == scheduled_end::left ? kExitLeft : 0;
}
