// The probe of the GL-call test: frames of the show on a clock of its own, in one of three ways,
// for apitrace to record.
//
//   frame_calls_probe plain|loop|slow FRAMES
//
// - plain: each frame as the programs ran it before they had a render size: the frame, the
//   events, the swap and the limiter's sleep, straight into the window;
// - loop: the programs' frame loop, on a clock on which every frame takes no time: it keeps up;
// - slow: the frame loop on a clock on which every frame takes 100 ms: it falls behind.
// The seed is fixed and show time advances by the clock alone, so two runs of the same frames send
// the same calls, argument for argument, but for addresses.
#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/platform.h"
#include "programs/fps_limiter.h"
#include "programs/frame_loop.h"
#include "shell/frame.h"
#include "shell/shell.h"
#include "show/intro.h"

namespace {

constexpr unsigned kSeed = 1;
constexpr Uint32 kSlowFrameMs = 100;  // what each reading of the slow clock adds

Uint32 now = 0;
bool slow = false;

Uint32 ticks() {
  if (slow) now += kSlowFrameMs;
  return now;
}

void delay(Uint32 ms) {
  now += ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "plain") != 0 && std::strcmp(argv[1], "loop") != 0 &&
                    std::strcmp(argv[1], "slow") != 0)) {
    std::fprintf(stderr, "usage: frame_calls_probe plain|loop|slow FRAMES\n");
    return 2;
  }
  const bool plain = std::strcmp(argv[1], "plain") == 0;
  const int frames = std::atoi(argv[2]);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!InitStuff(SDL_OPENGL, Display_Request(), kSeed)) return 1;
  demo_clock = {ticks, delay};
  std::optional<intro> show;
  Frame_Loop loop;
  if (!Build_Show(&show)) return 1;
  show->start_ticks = now;
  slow = std::strcmp(argv[1], "slow") == 0;
  FPS_Limiter limiter;
  for (int i = 0; i < frames && running; ++i) {
    if (plain) {
      draw_frame(*show);
      Events();
      SDL_GL_SwapBuffers();
      limiter.Limit();
    } else {
      loop.Frame(*show);
    }
  }
  SDL_Quit();
  return 0;
}
