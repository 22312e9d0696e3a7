// Bringing a decoded track to the mixer, on plain sample arrays: the down-mix rule channel place
// by channel place, the resampler's length and pitch at every kind of rate, and the sample formats.
#include "platform/sdl/track_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/peak_frequency.h"

namespace {

constexpr uint32_t kMixerRate = 44100;
constexpr double kTone = 440;  // Hz
constexpr double kToneLevel = 10000;
constexpr int kLowestScanned = 300;  // Hz: the frequencies searched for the peak
constexpr int kHighestScanned = 700;

std::vector<int16_t> tone(uint32_t rate, double seconds, int channels) {
  const size_t frames = static_cast<size_t>(rate * seconds);
  std::vector<int16_t> samples(frames * channels);
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      samples[f * channels + c] =
          static_cast<int16_t>(std::lrint(kToneLevel * std::sin(2 * M_PI * kTone * f / rate)));
  return samples;
}

std::vector<int16_t> channel(const std::vector<int16_t>& samples, int channels, int c) {
  std::vector<int16_t> one;
  for (size_t i = c; i < samples.size(); i += channels) one.push_back(samples[i]);
  return one;
}

// One frame of a track and the stereo frame the rule makes of it. A full-scale 10000 in one place
// shows that place's weight: 10000 × weight / (the side's sum of weights).
struct mix_case {
  const char* name;
  std::vector<int16_t> frame;
  int16_t left;
  int16_t right;
};

TEST(DownMix, EachChannelPlaceReachesItsSideByTheRule) {
  const float c = 0.70710678f;  // a centre's weight on each side
  const mix_case cases[] = {
      {"mono on both sides", {1234}, 1234, 1234},
      {"stereo as it is", {1000, -2000}, 1000, -2000},
      {"3: left alone", {10000, 0, 0}, static_cast<int16_t>(std::lrint(10000 / (1 + c))), 0},
      {"3: centre on both",
       {0, 10000, 0},
       static_cast<int16_t>(std::lrint(10000 * c / (1 + c))),
       static_cast<int16_t>(std::lrint(10000 * c / (1 + c)))},
      {"4: rear right", {0, 0, 0, 10000}, 0, 5000},
      {"5: the same everywhere", {8000, 8000, 8000, 8000, 8000}, 8000, 8000},
      {"6: LFE to neither side", {0, 0, 0, 0, 0, 10000}, 0, 0},
      {"7: rear centre on both",
       {0, 0, 0, 0, 0, 10000, 0},
       static_cast<int16_t>(std::lrint(10000 * c / (2 + 2 * c))),
       static_cast<int16_t>(std::lrint(10000 * c / (2 + 2 * c)))},
      {"8: side left",
       {0, 0, 0, 10000, 0, 0, 0, 0},
       static_cast<int16_t>(std::lrint(10000 / (3 + c))),
       0},
      {"9: odd channels left, even right", {900, 0, 900, 0, 900, 0, 900, 0, 900}, 900, 0},
      {"255 at full scale stays in range", std::vector<int16_t>(255, 32767), 32767, 32767},
  };
  for (const mix_case& m : cases) {
    SCOPED_TRACE(m.name);
    const std::vector<int16_t> mixed = Down_Mix(m.frame, static_cast<int>(m.frame.size()), 2);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0], m.left);
    EXPECT_EQ(mixed[1], m.right);
  }
}

TEST(DownMix, AMonoMixerGetsTheMeanOfBothSides) {
  EXPECT_EQ(Down_Mix({1000, -3000}, 2, 1), std::vector<int16_t>{-1000});
  EXPECT_EQ(Down_Mix({0, 0, 0, 0, 0, 10000}, 6, 1), std::vector<int16_t>{0});  // LFE alone
  EXPECT_EQ(Down_Mix({}, 3, 2), std::vector<int16_t>{});
}

// Every kind of rate: far below the mixer's (where SDL's own converter broke down), a power of
// two away, a little away, the same, far above.
TEST(Resample, AnyRateLastsAsLongAndKeepsItsPitch) {
  const uint32_t rates[] = {8000, 11025, 22050, 32000, 44100, 48000, 96000, 192000, 384000};
  for (const uint32_t rate : rates) {
    SCOPED_TRACE(rate);
    std::vector<int16_t> samples = tone(rate, 1.0, 2);
    std::string error;
    ASSERT_TRUE(Resample(&samples, 2, rate, kMixerRate, &error)) << error;
    EXPECT_EQ(samples.size(), 2u * kMixerRate);
    const std::vector<int16_t> left = channel(samples, 2, 0);
    const int peak =
        peak_frequency(left.data(), left.size(), 1, kMixerRate, kLowestScanned, kHighestScanned);
    EXPECT_NEAR(peak, kTone, 1);
    std::printf("[figures] %u Hz resampled: peak at %d Hz\n", rate, peak);
  }
}

// Rates far below any tone: no pitch to keep, but the length comes out right and nothing breaks.
TEST(Resample, RatesDownToOneHertzGiveTheirLength) {
  const struct {
    uint32_t rate;
    size_t frames;
  } cases[] = {{1, 3}, {25, 10}, {43, 100}, {86, 7}, {1000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    std::vector<int16_t> samples(c.frames * 2, 1000);
    std::string error;
    ASSERT_TRUE(Resample(&samples, 2, c.rate, kMixerRate, &error)) << error;
    EXPECT_EQ(samples.size(), 2 * Resampled_Frames(c.frames, c.rate, kMixerRate));
    EXPECT_EQ(Resampled_Frames(c.frames, c.rate, kMixerRate),
              static_cast<int64_t>(std::lround(double(c.frames) * kMixerRate / c.rate)));
  }
}

TEST(SampleFormat, EachOfSdlsFormatsGetsItsBytes) {
  const struct {
    const char* name;
    Uint16 format;
    std::vector<Uint8> bytes;  // of the samples 0x1234, -2
  } cases[] = {
      {"S16LSB", AUDIO_S16LSB, {0x34, 0x12, 0xFE, 0xFF}},
      {"S16MSB", AUDIO_S16MSB, {0x12, 0x34, 0xFF, 0xFE}},
      {"U16LSB", AUDIO_U16LSB, {0x34, 0x92, 0xFE, 0x7F}},
      {"U16MSB", AUDIO_U16MSB, {0x92, 0x34, 0x7F, 0xFE}},
      {"S8", AUDIO_S8, {0x12, 0xFF}},
      {"U8", AUDIO_U8, {0x92, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> samples = {0x1234, -2};
    size_t bytes = 0;
    ASSERT_TRUE(To_Sample_Format(&samples, c.format, &bytes));
    ASSERT_EQ(bytes, c.bytes.size());
    const auto* got = reinterpret_cast<const Uint8*>(samples.data());
    EXPECT_EQ(std::vector<Uint8>(got, got + bytes), c.bytes);
  }
  std::vector<int16_t> samples = {1};
  size_t bytes = 0;
  EXPECT_FALSE(To_Sample_Format(&samples, 0x8020, &bytes));  // 32-bit: not SDL 1.2's
}

}  // namespace
