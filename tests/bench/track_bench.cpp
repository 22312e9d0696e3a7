// What loading the track costs at start-up: a minute of a tone at each rate (made by sox) loaded
// the way the show loads it, decoded and brought to a 44.1 kHz stereo mixer (SDL's dummy audio
// driver), timed in the process's CPU time and in wall time. Run by hand from the build folder:
//
//   tests/bench/track_bench [SECONDS]
//
// The shipped track is 44.1 kHz stereo and is only decoded; any other rate is resampled too.
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/platform.h"

namespace {

constexpr int kMixerRate = 44100;
constexpr int kMixerChannels = 2;
constexpr int kMixerChunk = 1024;
constexpr int kDefaultSeconds = 60;

struct bench_case {
  int rate;
  int channels;
};

double cpu_ms() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : kDefaultSeconds;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) < 0 ||
      Mix_OpenAudio(kMixerRate, AUDIO_S16LSB, kMixerChannels, kMixerChunk) != 0) {
    std::fprintf(stderr, "track_bench: no audio: %s\n", SDL_GetError());
    return 1;
  }
  Audio_Format mixer;
  if (!Opened_Audio_Format(&mixer)) return 1;
  char folder[] = "/tmp/track_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const bench_case cases[] = {{44100, 2}, {48000, 2},  {8000, 2},  {22050, 2},
                              {96000, 2}, {192000, 2}, {48000, 1}, {48000, 6}};
  for (const bench_case& c : cases) {
    const std::string path = std::string(folder) + "/tone.ogg";
    const std::string make = "sox -n -r " + std::to_string(c.rate) + " -c " +
                             std::to_string(c.channels) + " -C 0 " + path + " synth " +
                             std::to_string(seconds) + " sine 440 2>/dev/null";
    if (std::system(make.c_str()) != 0) {
      std::fprintf(stderr, "track_bench: sox cannot make the track\n");
      return 1;
    }
    const double cpu_start = cpu_ms();
    const auto wall_start = std::chrono::steady_clock::now();
    std::string error;
    Mix_Chunk* chunk = Load_Track(path, mixer, &error);
    const double cpu = cpu_ms() - cpu_start;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start)
            .count();
    if (chunk == nullptr) {
      std::fprintf(stderr, "track_bench: %s\n", error.c_str());
      return 1;
    }
    std::printf("[figures] %d s at %6d Hz, %d channel(s): loaded in %5.0f ms CPU (%5.0f ms wall)\n",
                seconds, c.rate, c.channels, cpu, wall);
    std::remove(path.c_str());
  }
  rmdir(folder);
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
