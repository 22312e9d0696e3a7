// The music as it leaves the program: SDL's disk audio driver writes the mixed output to a file in
// place of a sound card, and the test compares it, sample by sample, with the track decoded on its
// own by oggdec and scaled to the quarter volume the show plays it at.
//
// The file has no header, so the format shows in the match itself: the track is 44.1 kHz stereo
// with 16-bit samples, and had the device been opened any other way (another rate, one channel,
// 8 bits, other byte order) the mixer would have converted the track and no sample would match.
//
// Tracks of other rates and channel counts come out of the same driver at the device's 44.1 kHz:
// a tone keeps its pitch whatever the track's rate, and a track claiming any rate from 1 Hz up or
// any channel count either plays or is refused in one line. The capture's video carries the same
// samples: silence where the show plays none, the first link of a chained track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/demo_run.h"
#include "support/hostile_files.h"
#include "support/named_case.h"
#include "support/peak_frequency.h"
#include "support/programs_under_test.h"
#include "support/x_server.h"

namespace {

constexpr char kScreen[] = "1024x768x24";
constexpr int kChannels = 2;
constexpr int kRate = 44100;       // sample frames a second
constexpr int kVolumeDivisor = 4;  // volume 32 of the mixer's 128: a quarter
constexpr int kRoundingSpan = 3;   // |4·played − track| < 4: truncated or floored quarter
// The disk driver sleeps this long per 1024-frame buffer (23.2 ms of sound): a little faster
// than real time, so the file keeps up with the show without running far ahead of it.
constexpr char kDiskDelayMs[] = "20";
constexpr auto kListenFor = 5s;            // of show, after the first progress pair
constexpr int kMinimumFrames = 2 * kRate;  // at least two seconds of music must be compared
constexpr int kSearchFrames = 4096;        // the offset is searched this far around the first sound
constexpr int kWindowFrames = 16384;       // frames compared per candidate offset
constexpr int kLoudTrack = 4;              // a track sample this large is still heard at a quarter
constexpr int kAudibleLevel = 500;         // the played peak must reach this (of 32767)

// SDL's disk audio driver, writing what the program plays to `path` in place of a sound card.
std::vector<std::pair<std::string, std::string>> disk_audio(const std::string& path) {
  return {{"SDL_AUDIODRIVER", "disk"},
          {"SDL_DISKAUDIOFILE", path},
          {"SDL_DISKAUDIODELAY", kDiskDelayMs}};
}

// The native-endian 16-bit samples in `bytes` (a last odd byte left out).
std::vector<int16_t> samples_of(const std::string& bytes) {
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  return samples;
}

std::vector<int16_t> samples_in(const std::string& path) {
  return samples_of(read_file(path));
}

// The first frame with a sample whose magnitude reaches `level`, or -1.
long first_frame_reaching(const std::vector<int16_t>& s, int level) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) >= level) return static_cast<long>(i / kChannels);
  return -1;
}

bool matches(int16_t played, int16_t track) {
  return std::abs(played * kVolumeDivisor - track) <= kRoundingSpan;
}

// Samples that do not match when track frame f is played at frame f + offset, over `frames`
// frames from `first` (frames outside either recording are left out).
long mismatches(const std::vector<int16_t>& played, const std::vector<int16_t>& track, long offset,
                long first, long frames, long* compared) {
  long bad = 0;
  *compared = 0;
  for (long f = first; f < first + frames; ++f) {
    const long p = f + offset;
    if (f < 0 || p < 0) continue;
    if ((f + 1) * kChannels > static_cast<long>(track.size()) ||
        (p + 1) * kChannels > static_cast<long>(played.size()))
      break;
    for (int c = 0; c < kChannels; ++c)
      bad += !matches(played[p * kChannels + c], track[f * kChannels + c]);
    ++*compared;
  }
  return bad;
}

// The track as shipped, and with bytes after the end of its stream (a tag, padding or garbage),
// which do not belong to the music and must not keep it from being played.
struct track_case : named_case {
  std::string after;  // appended to the shipped track
};

class Sound : public ::testing::TestWithParam<track_case> {};

TEST_P(Sound, TheTrackIsPlayedAtAQuarterVolumeSampleForSample) {
  x_server server(kScreen);
  work_folder folder;
  if (!GetParam().after.empty()) {
    folder.write_data_file(kMusicName, read_file(folder.data_file(kMusicName)) + GetParam().after);
  }
  const std::string played_path = folder.path() + "/played.raw";
  const std::string track_path = folder.path() + "/track.raw";
  demo_run run(kWindowProgram, server.display(), folder, disk_audio(played_path));
  ASSERT_TRUE(run.wait_until_running()) << run.process().error_text();
  std::this_thread::sleep_for(kListenFor);
  ASSERT_TRUE(run.leave_with_escape());
  EXPECT_EQ(run.process().exit_status(), 0);
  EXPECT_EQ(run.process().error_text(), "");

  launch_options decode;
  decode.program = "oggdec";
  decode.arguments = {"--quiet",  "--raw",    "--bits=16", "--endianness=0",
                      "--sign=1", "--output", track_path,  folder.data_file(kMusicName)};
  ASSERT_EQ(run_to_end(decode, 60s), 0) << "oggdec could not decode the track";
  const std::vector<int16_t> played = samples_in(played_path);
  const std::vector<int16_t> track = samples_in(track_path);
  ASSERT_EQ(read_file(played_path).size() % (kChannels * sizeof(int16_t)), 0u);

  // Line the two up: around where the first sound comes out, the offset with the fewest
  // mismatches over a stretch of music.
  const long first_played = first_frame_reaching(played, 1);
  const long first_loud = first_frame_reaching(track, kLoudTrack);
  ASSERT_GE(first_played, 0) << "nothing but silence was played";
  ASSERT_GE(first_loud, 0);
  long best_offset = 0;
  long best_bad = -1;
  for (long o = first_played - first_loud - kSearchFrames;
       o <= first_played - first_loud + kSearchFrames; ++o) {
    long compared = 0;
    const long bad = mismatches(played, track, o, first_loud, kWindowFrames, &compared);
    if (compared > 0 && (best_bad < 0 || bad < best_bad)) best_bad = bad, best_offset = o;
  }

  long compared = 0;
  const long bad = mismatches(played, track, best_offset, 0,
                              static_cast<long>(track.size() / kChannels), &compared);
  EXPECT_GE(compared, kMinimumFrames) << "too little music was played to compare";
  EXPECT_EQ(bad, 0) << "samples off by more than the rounding, offset " << best_offset;

  int peak = 0;
  double energy = 0;
  const long first = std::max(best_offset, 0L);
  for (long p = first; p < first + compared; ++p)
    for (int c = 0; c < kChannels; ++c) {
      const int s = played[p * kChannels + c];
      peak = std::max(peak, std::abs(s));
      energy += static_cast<double>(s) * s;
    }
  EXPECT_GE(peak, kAudibleLevel) << "the music is (nearly) silent";
  std::printf(
      "[figures] sound: %ld frames (%.2f s) compared, %ld off, music from %.3f s into "
      "the output, peak %d, rms %.0f\n",
      compared, static_cast<double>(compared) / kRate, bad,
      static_cast<double>(best_offset) / kRate, peak,
      std::sqrt(energy / std::max(1L, compared * kChannels)));
}

INSTANTIATE_TEST_SUITE_P(Tracks, Sound,
                         ::testing::Values(track_case{"AsShipped", ""},
                                           track_case{"WithBytesAfterItsEnd",
                                                      std::string(200, '\x5A') + "TAG"}),
                         by_case_name());

// ---- Any rate, any channel count ----------------------------------------------------------------

constexpr double kTone = 440;           // Hz, the tone every test track holds
constexpr double kMostPitchError = 5;   // Hz either way
constexpr int kLowestScanned = 300;     // Hz: the frequencies searched for the peak
constexpr int kHighestScanned = 700;    // (a wrong conversion gave 404 or 606 Hz)
constexpr int kSettleFrames = 2048;     // skipped after the first sound: the tone's onset
constexpr int kAnalysedFrames = 16384;  // 0.37 s of the played left channel
constexpr auto kToneListenFor = 2s;

// A track of `seconds` of the 440 Hz tone at `rate` Hz and `channels`, encoded by sox.
std::string tone_track(const work_folder& folder, int rate, int channels, double seconds) {
  const std::string path = folder.path() + "/tone.ogg";
  launch_options sox;
  sox.program = "sox";
  sox.arguments = {"-n",
                   "-r",
                   std::to_string(rate),
                   "-c",
                   std::to_string(channels),
                   "-C",
                   "0",
                   path,
                   "synth",
                   std::to_string(seconds),
                   "sine",
                   "440"};
  if (run_to_end(sox, 120s) != 0) return "";
  return read_file(path);
}

struct pitch_case : named_case {
  int rate;
  int channels;
};

class Pitch : public ::testing::TestWithParam<pitch_case> {};

TEST_P(Pitch, A440HzToneIsPlayedAt440Hz) {
  const pitch_case& c = GetParam();
  x_server server(kScreen);
  work_folder folder;
  const std::string track = tone_track(folder, c.rate, c.channels, 3);
  ASSERT_FALSE(track.empty()) << "sox cannot make the track";
  folder.write_data_file(kMusicName, track);
  const std::string played_path = folder.path() + "/played.raw";
  demo_run run(kWindowProgram, server.display(), folder, disk_audio(played_path));
  ASSERT_TRUE(run.wait_until_running()) << run.process().error_text();
  std::this_thread::sleep_for(kToneListenFor);
  ASSERT_TRUE(run.leave_with_escape());
  EXPECT_EQ(run.process().exit_status(), 0);
  EXPECT_EQ(run.process().error_text(), "");
  const std::vector<int16_t> played = samples_in(played_path);
  const long first = first_frame_reaching(played, kAudibleLevel);
  ASSERT_GE(first, 0) << "the tone was not played";
  ASSERT_GE(static_cast<long>(played.size() / kChannels), first + kSettleFrames + kAnalysedFrames)
      << "too little of the tone was played";
  // The left channel of the played stereo.
  const int peak = peak_frequency(&played[(first + kSettleFrames) * kChannels], kAnalysedFrames,
                                  kChannels, kRate, kLowestScanned, kHighestScanned);
  EXPECT_NEAR(peak, kTone, kMostPitchError);
  std::printf("[figures] pitch: a 440 Hz tone at %d Hz, %d channel(s), is played at %d Hz\n",
              c.rate, c.channels, peak);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Pitch,
    ::testing::Values(pitch_case{"Stereo48kHz", 48000, 2}, pitch_case{"Stereo8kHz", 8000, 2},
                      pitch_case{"Stereo22kHz", 22050, 2}, pitch_case{"Stereo96kHz", 96000, 2},
                      pitch_case{"Stereo192kHz", 192000, 2}, pitch_case{"Mono48kHz", 48000, 1}),
    by_case_name());

// A track whose header claims a rate or a channel count: sox encodes a short tone at 8 kHz, and
// the header is then made to claim `rate` (0: as encoded) with its checksum mended; or sox encodes
// `channels` channels (0: two, with the header then claiming none).
struct edge_case : named_case {
  uint32_t rate;
  int channels;
  std::string says;  // the refusal's words, or "" when the track plays without a word
};

class AnyTrack : public ::testing::TestWithParam<edge_case> {};

constexpr int kEncodedRate = 8000;
constexpr double kEdgeSeconds = 0.2;

TEST_P(AnyTrack, PlaysOrIsRefusedInOneLineAndNeverCrashes) {
  const edge_case& c = GetParam();
  x_server server(kScreen);
  work_folder folder;
  std::string track = tone_track(folder, kEncodedRate, c.channels == 0 ? 2 : c.channels,
                                 c.rate == 0 ? kEdgeSeconds : kEdgeSeconds / 8);
  ASSERT_FALSE(track.empty()) << "sox cannot make the track";
  if (c.rate != 0) track = ogg_claiming_rate(track, c.rate);
  if (c.channels == 0) track = ogg_claiming_channels(track, 0);
  folder.write_data_file(kMusicName, track);
  const std::string played_path = folder.path() + "/played.raw";
  demo_run run(kWindowProgram, server.display(), folder, disk_audio(played_path));
  ASSERT_TRUE(run.wait_until_running(60s)) << run.process().error_text();
  ASSERT_TRUE(run.leave_with_escape());
  EXPECT_EQ(run.process().end_signal(), 0);
  EXPECT_EQ(run.process().exit_status(), 0);
  const std::vector<std::string> lines = lines_of(run.process().error_text());
  if (c.says.empty()) {
    EXPECT_EQ(run.process().error_text(), "");
  } else {
    ASSERT_EQ(lines.size(), 1u) << run.process().error_text();
    EXPECT_NE(lines[0].find("no sound: " + folder.data_file(kMusicName)), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Claims, AnyTrack,
    ::testing::Values(edge_case{"Rate1Hz", 1, 2, ""}, edge_case{"Rate25Hz", 25, 2, ""},
                      edge_case{"Rate43Hz", 43, 2, ""}, edge_case{"Rate86HzMono", 86, 1, ""},
                      edge_case{"Rate1000Hz", 1000, 2, ""}, edge_case{"Rate384kHz", 384000, 2, ""},
                      edge_case{"Rate384001Hz", 384001, 2, "above the 384000 Hz the demo takes"},
                      edge_case{"RateOf32Bits", 4294967295u, 2, "above the 384000 Hz"},
                      edge_case{"NoChannels", 0, 0, "is not an Ogg Vorbis stream"},
                      edge_case{"OneChannel", 0, 1, ""}, edge_case{"TwoChannels", 0, 2, ""},
                      edge_case{"ThreeChannels", 0, 3, ""}, edge_case{"FiveChannels", 0, 5, ""},
                      edge_case{"SevenChannels", 0, 7, ""}, edge_case{"EightChannels", 0, 8, ""},
                      edge_case{"ChannelsOf255", 0, 255, ""}),
    by_case_name());

// ---- The capture's sound is the show's ----------------------------------------------------------

constexpr auto kCaptureLimit = 120s;

// The sound of `video` as ffmpeg decodes it: 16-bit mono at 44.1 kHz.
std::vector<int16_t> video_sound(const std::string& video) {
  spawned_process ffmpeg(launch_options{
      "ffmpeg",
      {"-v", "error", "-i", video, "-map", "0:a", "-ac", "1", "-ar", "44100", "-f", "s16le", "-"},
      "",
      {},
      {}});
  if (!ffmpeg.wait_for_end(kCaptureLimit)) return {};
  return samples_of(ffmpeg.output_text());
}

// A capture of the show's first second into video.mp4 in `folder`; its sound, or nothing after a
// failure is recorded. Only the video is left beside the data.
std::vector<int16_t> captured_sound(const std::string& display, const work_folder& folder,
                                    std::string* errors) {
  demo_run run(kCaptureProgram, display, folder, {}, {"--to", "1500", "video.mp4"});
  EXPECT_TRUE(run.process().wait_for_end(kCaptureLimit)) << "the capture hangs";
  EXPECT_EQ(run.process().exit_status(), 0) << run.process().error_text();
  *errors = run.process().error_text();
  std::vector<std::string> left = folder_entries(folder.path());
  EXPECT_EQ(left, (std::vector<std::string>{"data", "video.mp4"}));
  return video_sound(folder.path() + "/video.mp4");
}

struct video_sound_case : named_case {
  std::function<void(const work_folder&)> place;
  std::string says;  // the show's one line about the track; "" when it plays it
  bool silent;       // else: the same sound as the shipped track's video
};

class VideoSound : public ::testing::TestWithParam<video_sound_case> {};

TEST_P(VideoSound, IsWhatTheShowPlays) {
  const video_sound_case& c = GetParam();
  x_server server(kScreen);
  work_folder shipped;
  std::string shipped_errors;
  const std::vector<int16_t> reference = captured_sound(server.display(), shipped, &shipped_errors);
  work_folder folder;
  c.place(folder);
  if (HasFatalFailure()) return;
  std::string errors;
  const std::vector<int16_t> sound = captured_sound(server.display(), folder, &errors);
  ASSERT_FALSE(sound.empty()) << "the video has no sound";
  std::vector<std::string> lines;
  for (const std::string& line : lines_of(errors))
    if (line.find("no sound: ") != std::string::npos) lines.push_back(line);
  if (c.says.empty()) {
    EXPECT_TRUE(lines.empty()) << errors;
  } else {
    ASSERT_EQ(lines.size(), 1u) << errors;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  }
  int peak = 0;
  for (const int16_t s : sound) peak = std::max(peak, std::abs(int{s}));
  if (c.silent) {
    EXPECT_EQ(peak, 0) << "the video of a silent show has sound";
  } else {
    EXPECT_EQ(sound, reference) << "the video's sound is not the shipped track's";
    EXPECT_GE(peak, kAudibleLevel);
  }
  std::printf("[figures] video sound, %s: %zu samples, peak %d\n", c.name.c_str(), sound.size(),
              peak);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, VideoSound,
    ::testing::Values(
        video_sound_case{"ARefusedTrack",
                         [](const work_folder& f) {
                           f.write_data_file(
                               kMusicName,
                               ogg_claiming_rate(read_file(f.data_file(kMusicName)), 384001));
                         },
                         "above the 384000 Hz the demo takes", true},
        video_sound_case{"NoTrack", [](const work_folder& f) { f.remove_data_file(kMusicName); },
                         "cannot open", true},
        // A second link after the shipped one: the show plays the first.
        video_sound_case{"AChainedTrack",
                         [](const work_folder& f) {
                           const std::string link = tone_track(f, kEncodedRate, 2, 1);
                           ASSERT_FALSE(link.empty()) << "sox cannot make the track";
                           std::filesystem::remove(f.path() + "/tone.ogg");
                           f.write_data_file(kMusicName, read_file(f.data_file(kMusicName)) + link);
                         },
                         "", false}),
    by_case_name());

}  // namespace
