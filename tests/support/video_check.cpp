// Looking at a captured video with Debian's ffmpeg and ffprobe.
#include "support/video_check.h"

#include <SDL/SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "show/intro.h"  // kMusicVolume
#include "support/spawned_process.h"

namespace {

// Nothing here runs near this long; it only keeps a stuck command from holding the test.
constexpr auto kCommandLimit = std::chrono::minutes(10);
// Must equal the -ar rate decoded_sound asks ffmpeg for. It turns start_ms into a sample index.
constexpr int kAudioRate = 44100;
// The fraction of SDL_mixer's full volume the show plays its music at. Music samples are scaled by
// it before being compared with the captured sound.
constexpr double kMusicGain = static_cast<double>(kMusicVolume) / MIX_MAX_VOLUME;

// `text` in single quotes for the shell.
std::string quoted(const std::string& text) {
  // Each single quote inside becomes '\'' (close the quote, an escaped quote, reopen it): it's
  // becomes 'it'\''s'.
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Mono 16-bit samples at 44.1 kHz of the first audio stream, decoded by ffmpeg.
std::vector<int16_t> decoded_sound(const std::string& input_options) {
  // Raw signed 16-bit little-endian mono written to standard output. `input_options` carries -i
  // and, for the music, -t.
  const std::string bytes =
      command_output("ffmpeg -v error " + input_options + " -map 0:a -ac 1 -ar 44100 -f s16le -");
  std::vector<int16_t> samples(bytes.size() / 2);
  // Only whole samples are copied, so a trailing odd byte is dropped.
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace

// Run through /bin/sh -c, so the shell interprets quoting in `command`. The wait is bounded by
// kCommandLimit and the captured output is returned either way.
std::string command_output(const std::string& command) {
  spawned_process shell(launch_options{"/bin/sh", {"-c", command}, "", {}, {}});
  shell.wait_for_end(kCommandLimit);
  return shell.output_text();
}

std::string video_streams(const std::string& video) {
  const std::string probe = "ffprobe -v error -of default=noprint_wrappers=1 ";
  // -count_packets is what fills nb_read_packets. The video query's lines come before the audio
  // query's.
  return command_output(probe + "-count_packets -select_streams v -show_entries " +
                        "stream=codec_name,width,height,r_frame_rate,nb_read_packets " +
                        quoted(video)) +
         command_output(probe + "-select_streams a -show_entries stream=codec_name " +
                        quoted(video));
}

double first_frame_loss(const std::string& video, const std::vector<uint8_t>& rgb) {
  // Only the first frame is decoded, as packed rgb24, top row first.
  const std::string decoded = command_output("ffmpeg -v error -i " + quoted(video) +
                                             " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  if (decoded.size() != rgb.size() || rgb.empty()) return -1;
  double difference = 0;
  for (size_t i = 0; i < rgb.size(); ++i) {
    // Cast through uint8_t because char may be signed, so a byte of 200 would otherwise read as
    // negative.
    difference += std::abs(static_cast<int>(static_cast<uint8_t>(decoded[i])) - rgb[i]);
  }
  // Mean over every byte, so per channel of every pixel.
  return difference / rgb.size();
}

sound_match match_video_sound(const std::string& video, const std::string& music_path,
                              int start_ms) {
  constexpr int kSkip = 2048;  // past the encoder's start-up
  constexpr int kCompared = 4000;
  constexpr int kSearch = 1500;  // samples either way
  const std::vector<int16_t> sound = decoded_sound("-i " + quoted(video));
  const std::vector<int16_t> music =
      decoded_sound("-i " + quoted(music_path) + " -t " + std::to_string(start_ms / 1000 + 2));
  // For example, 1500 ms gives 66150. The music is decoded only for start_ms / 1000 + 2 whole
  // seconds, so 3 s (132300 samples) for 1500 ms.
  const int start = static_cast<int>(int64_t{start_ms} * kAudioRate / 1000);
  sound_match best{0, -1, 0};
  // The largest music index read is start + kSearch + kSkip + kCompared − 1. The smallest, at lag
  // −1500 and i = 2048, is start + 548, so no index goes below start.
  if (sound.size() < static_cast<size_t>(kSkip + kCompared) ||
      music.size() < static_cast<size_t>(start + kSkip + kCompared + kSearch)) {
    return best;  // difference −1: too little sound to say
  }
  // Summed over the same window as the differences, so a silent capture (small loudness) can be
  // told from a good fit.
  for (int i = kSkip; i < kSkip + kCompared; ++i) best.loudness += std::abs(sound[i]);
  // Tries each of the 3001 lags, ±1500 samples (about ±34 ms at 44.1 kHz).
  for (int lag = -kSearch; lag <= kSearch; ++lag) {
    double difference = 0;
    for (int i = kSkip; i < kSkip + kCompared; ++i) {
      difference += std::abs(sound[i] - kMusicGain * music[start + lag + i]);
    }
    // difference −1 marks "none yet". The strict < keeps the most negative lag among equal fits.
    if (best.difference < 0 || difference < best.difference) {
      best.difference = difference;
      best.lag = lag;
    }
  }
  return best;
}
