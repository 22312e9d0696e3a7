// Encoding the captured frames with ffmpeg.
#include "capture/video_sink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture/partial_output.h"
#include "capture/show_sound.h"
#include "platform/platform.h"
#include "platform/tool_services.h"
#include "shell/shell.h"
#include "show/intro.h"

namespace {

constexpr char kFfmpeg[] = "ffmpeg";
constexpr char kSoundSuffix[] = ".wav";  // the sound's file: the partial output's name and this
// x264's "veryfast" preset encodes the show with a third of the CPU time of its default
// ("medium"), so the encoder keeps up with the rendering on two cores. At constant rate factor 16
// its frames are as close to the rendered ones as "medium" at 18 made them (43.2 dB against
// 43.1 dB PSNR over the whole show) for a file about a tenth larger.
constexpr char kVideoQuality[] = "16";  // x264 constant rate factor
constexpr char kVideoPreset[] = "veryfast";
constexpr char kAudioBitRate[] = "192k";
constexpr int kAudioRate = 44100;  // Hz, the video's sound
// ffmpeg's AAC encoder puts this many samples of priming before the sound. MP4 files say so (an
// edit list) and players skip them; the Matroska files of ffmpeg 5 do not, so there the sound is
// taken that much later to start on time.
constexpr double kAacPrimingSamples = 1024;

// ffmpeg reads a name as a protocol and a place ("pipe:1.mkv", "tcp://host"): a name of a file is
// given as a file URL of its absolute path, so that any name means the file of that name. The path
// stays UTF-8, which ffmpeg takes on every system (on Windows it opens the file by its wide name).
std::string file_url(const std::string& path) {
  return "file:" + Absolute_Path(path);
}

std::vector<std::string> ffmpeg_arguments(const video_settings& s, const std::string& sound,
                                          const std::string& output) {
  std::vector<std::string> args = {kFfmpeg, "-hide_banner", "-nostats", "-loglevel", "error", "-y",
                                   // Input 0: the raw frames on standard input, as OpenGL reads
                                   // them back: 4 bytes a pixel, blue first, the bottom row first
                                   // (turned over by vflip, which only walks the rows backwards).
                                   "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size",
                                   std::to_string(s.width) + "x" + std::to_string(s.height),
                                   "-framerate", std::to_string(s.fps), "-i", "pipe:0"};
  // Input 1: the show's sound while the kept frames are shown, as a WAV file.
  args.insert(args.end(),
              {"-f", "wav", "-i", file_url(sound), "-map", "0:v:0", "-map", "1:a:0", "-c:a", "aac",
               "-ar", std::to_string(kAudioRate), "-b:a", kAudioBitRate});
  args.insert(args.end(), {"-filter:v", "vflip", "-c:v", "libx264", "-preset", kVideoPreset, "-crf",
                           kVideoQuality, "-pix_fmt", "yuv420p"});
  if (s.matroska) {
    args.insert(args.end(), {"-f", "matroska"});
  } else {
    args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4"});
  }
  args.push_back(output);
  return args;
}

}  // namespace

video_sink::~video_sink() {
  abandon();
}

bool video_sink::may_take_name(std::string* error) const {
  const Path_Kind there = Kind_Of(final_);  // a link that leads nowhere counts as something
  if (there == Path_Kind::nothing) return true;
  if (there == Path_Kind::folder) {
    *error = final_ + " is a folder; choose another name for the video";
    return false;
  }
  if (!replace_) {
    *error = final_ + " exists; give --replace to replace it";
    return false;
  }
  return true;
}

bool video_sink::open(const video_settings& settings, std::string* error) {
  final_ = settings.path;
  replace_ = settings.replace;
  if (!may_take_name(error)) return false;
  clear_stale_partials(final_);
  const std::string partial = partial_name(final_);
  std::string reason;
  if (!Create_New_File(partial, &reason)) {
    *error = "cannot write " + final_ + ": " + reason;
    return false;
  }
  partial_ = partial;
  partial_url_ = file_url(partial_);
  settings_ = settings;
  return true;
}

bool video_sink::begin(const intro& show, std::string* error) {
  const video_settings& s = settings_;
  const double length_ms = 1000.0 * s.frames / s.fps;
  const double priming_ms = s.matroska ? 1000.0 * kAacPrimingSamples / kAudioRate : 0.0;
  Audio_Format mixer;
  const bool device = Opened_Audio_Format(&mixer);
  bool unreadable = false;
  const played_sound sound = show_sound(show.music, device ? &mixer : nullptr, kMusicVolume,
                                        s.music_start + priming_ms, length_ms, &unreadable);
  if (unreadable) Complain("the video is silent: the show's mixer plays samples of another kind");
  std::string reason;
  const std::string wav = partial_ + kSoundSuffix;
  if (!Create_New_File(wav, &reason)) {
    *error = "cannot write the sound of " + final_ + ": " + reason;
    abandon();
    return false;
  }
  sound_ = wav;
  if (!write_wav(wav, sound, error)) {
    abandon();
    return false;
  }

  int errno_value = 0;
  if (!ffmpeg_.start(ffmpeg_arguments(s, sound_, partial_url_), &reason, &errno_value)) {
    *error = errno_value == ENOENT
                 ? std::string("cannot find ffmpeg on PATH; ") + Install_Hint(kFfmpeg) +
                       " or write PNG frames to a folder instead"
                 : "cannot start ffmpeg: " + reason;
    abandon();
    return false;
  }
  return true;
}

bool video_sink::write_frame(const std::vector<Uint8>& bgrx, std::string* error) {
  if (ffmpeg_.write(bgrx.data(), bgrx.size())) return true;
  *error = failure_message(ffmpeg_.finish());  // it has stopped reading: it has ended or will
  abandon();
  return false;
}

bool video_sink::finish(std::string* error) {
  const int status = ffmpeg_.finish();
  remove_sound();
  // ffmpeg 5 can report a failed write (of the file's index, on a full disk) and still exit with
  // 0; at its "error" log level whatever it says is an error, so any message counts as a failure.
  if (status != 0 || !ffmpeg_.first_error_line().empty()) {
    *error = failure_message(status);
    abandon();
    return false;
  }
  if (!may_take_name(error)) {  // something has come under the name while the video was made
    abandon();
    return false;
  }
  // What ffmpeg wrote: a video holds at least its header, so an empty file is a failure however
  // ffmpeg ended.
  const long long size = File_Size(partial_);
  if (size <= 0) {
    *error = "ffmpeg wrote nothing into " + final_;
    abandon();
    return false;
  }
  std::string reason;
  if (!Rename_Path(partial_, final_, &reason)) {
    *error = "cannot rename " + partial_ + " to " + final_ + ": " + reason;
    abandon();
    return false;
  }
  partial_.clear();
  // The name now holds the video, all of it, or the user is told.
  if (File_Size(final_) != size) {
    *error = final_ + " is missing or not as ffmpeg wrote it";
    return false;
  }
  return true;
}

void video_sink::remove_sound() {
  if (sound_.empty()) return;
  remove_output(sound_);
  sound_.clear();
}

void video_sink::abandon() {
  ffmpeg_.stop();
  remove_sound();
  if (partial_.empty()) return;
  remove_output(partial_);
  partial_.clear();
}

std::string video_sink::failure_message(int status) {
  std::string message = "ffmpeg failed to make " + final_;
  if (status > 0) message += " (exit status " + std::to_string(status) + ")";
  std::string said = ffmpeg_.first_error_line();
  // ffmpeg names the partial file; the user knows the output by its final name.
  for (const std::string& partial : {partial_url_, partial_}) {
    for (size_t at; !partial.empty() && (at = said.find(partial)) != std::string::npos;) {
      said.replace(at, partial.size(), final_);
    }
  }
  if (!said.empty()) message += ": " + said;
  return message;
}
