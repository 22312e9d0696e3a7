// demo_capture: renders the show frame by frame on a steady clock, exactly as the live program
// would show it at a steady frame rate, into numbered PNG frames or a video file with the music.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "capture/back_buffer.h"
#include "capture/capture_options.h"
#include "capture/interruption.h"
#include "capture/offscreen_target.h"
#include "capture/png_folder_sink.h"
#include "capture/progress_bar.h"
#include "capture/video_sink.h"
#include "platform/platform.h"
#include "platform/tool_services.h"
#include "schedule/frame_schedule.h"
#include "schedule/scheduled_frames.h"
#include "shell/shell.h"
#include "show/intro.h"

namespace {

constexpr int kExitFailure = 1;

void say(const std::string& message) {
  Complain("%s", message.c_str());
}

// The output named on the command line, ready for frames, or null after `error` is set.
std::unique_ptr<frame_sink> open_output(const capture_options& options,
                                        const frame_schedule& schedule, std::string* error) {
  if (options.kind == output_kind::png_folder) {
    auto folder = std::make_unique<png_folder_sink>();
    if (!folder->open(options.output, options.replace, error)) return nullptr;
    return folder;
  }
  video_settings settings;
  settings.path = options.output;
  settings.matroska = options.kind == output_kind::mkv;
  settings.width = options.width;
  settings.height = options.height;
  settings.fps = schedule.fps();
  settings.frames = schedule.kept_frames();
  // The music starts with frame 0, at the end of the show's construction.
  settings.music_start = schedule.offset(schedule.first_kept());
  settings.music_path = show_music_path();
  settings.replace = options.replace;
  if (settings.music_path.empty()) say("no music found beside the picture: the video is silent");
  auto video = std::make_unique<video_sink>();
  if (!video->open(settings, error)) return nullptr;
  return video;
}

// Frames of another size than the window's are drawn into an off-screen target; false after one
// line when they cannot be.
bool use_frame_size(const capture_options& options, offscreen_target* target) {
  if (options.width == kScreenWidth && options.height == kScreenHeight) return true;
  std::string error;
  if (target->open(options.width, options.height, &error)) return true;
  say(error);
  return false;
}

bool wants_help(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
  }
  return false;
}

// Builds the show and runs the capture; false after one line on error.
bool capture(const frame_schedule& schedule, frame_sink& sink) {
  std::optional<intro> show;
  if (!Build_Show(&show)) return false;
  if (interrupted()) {  // while the show was loading
    say("interrupted; nothing was written");
    return false;
  }
  progress_bar progress(schedule.frames_to_draw(), stderr);
  std::vector<Uint8> frame;
  std::string error;
  const scheduled_end end = run_scheduled_frames(*show, schedule, [&](int n) {
    if (schedule.kept(n)) {
      read_back_buffer(&frame);
      if (!sink.write_frame(frame, &error)) return false;
    }
    if (interrupted() && n + 1 < schedule.frames_to_draw()) {
      error = "interrupted; nothing was written";
      return false;
    }
    progress.update(n + 1);
    return true;
  });
  if (end == scheduled_end::left) error = "interrupted; nothing was written";
  if (end != scheduled_end::done) {
    progress.break_line();
    say(error);
    return false;
  }
  progress.finish(schedule.frames_to_draw());
  if (interrupted()) {  // after the last frame, before the output takes its name
    say("interrupted; nothing was written");
    return false;
  }
  if (!sink.finish(&error)) {
    say(error);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Open_Standard_Descriptors();
  Set_Program_Voice(argv[0], true);
  if (wants_help(argc, argv)) {
    std::printf("%s\n\n%s", kCaptureUsage, kCaptureHelp);
    return 0;
  }
  capture_options options;
  std::string error;
  if (!parse_capture_options(argc - 1, argv + 1, &options, &error)) {
    say(error);
    std::fprintf(stderr, "%s\n", kCaptureUsage);
    return kExitUsage;
  }
  const frame_schedule schedule(options.fps, options.from, options.to);
  if (schedule.kept_frames() == 0) {
    const std::string fps = std::to_string(options.fps);
    say("no frame falls between --from and --to: at " + fps + " fps frame n falls at 500 + n * " +
        "1000 / " + fps + " ms, the last at " +
        std::to_string(schedule.show_time(schedule.show_frames() - 1)) + " ms");
    std::fprintf(stderr, "%s\n", kCaptureUsage);
    return kExitUsage;
  }

  // A file-size limit then shows as a failed write (here and in ffmpeg), not a crash.
  Fail_Writes_Past_Size_Limit();
  catch_interruptions();
  std::unique_ptr<frame_sink> sink = open_output(options, schedule, &error);
  if (!sink) {
    say(error);
    return kExitFailure;
  }
  Set_Environment_Default("SDL_AUDIODRIVER", "dummy");  // the capture never plays sound aloud
  bool done;
  {
    offscreen_target target;  // let go of before the display closes
    done = InitStuff(SDL_OPENGL, Display_Request(), options.seed) &&
           use_frame_size(options, &target) && capture(schedule, *sink);
  }
  if (!done) sink->abandon();
  SDL_Quit();
  if (done) {
    const int frames = schedule.kept_frames();
    say("wrote " + std::to_string(frames) + (frames == 1 ? " frame to " : " frames to ") +
        options.output);
  }
  return done ? 0 : kExitFailure;
}
