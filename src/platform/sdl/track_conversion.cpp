// The down-mix as a table of weights per channel place, and the resampler run over the whole
// track at once: it is decoded whole before the show starts anyway.
#include "platform/sdl/track_conversion.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// speexdsp's setting for desktop playback: its pass band reaches past 20 kHz at 44.1 kHz, and a
// minute of 48 kHz stereo takes about a third of a second of one core at start-up.
constexpr int kResamplerQuality = SPEEX_RESAMPLER_QUALITY_DESKTOP;
constexpr uint32_t kBlockFrames = 1 << 16;  // frames handed to the resampler at a time

constexpr float kCentreWeight = 0.70710678f;  // −3 dB: a centre channel's share of each side
constexpr int kMostPlacedChannels = 8;        // Vorbis places up to 8 channels
constexpr int kStereo = 2;

// SDL 1.2's sample formats: the low byte gives the bits of a sample; flags say signed, big-endian.
constexpr Uint16 kFormatBits = 0x00FF;
constexpr Uint16 kFormatSigned = 0x8000;
constexpr Uint16 kFormatBigEndian = 0x1000;
constexpr int kWideBits = 16;
constexpr uint16_t kSignFlip = 0x8000;  // turns a signed 16-bit word into an unsigned one

enum class place { left, right, centre, both, effects };

struct side_weights {
  float left;
  float right;
};

side_weights weights_of(place p) {
  switch (p) {
    case place::left:
      return {1, 0};
    case place::right:
      return {0, 1};
    case place::centre:
      return {kCentreWeight, kCentreWeight};
    case place::both:
      return {1, 1};
    case place::effects:
      break;
  }
  return {0, 0};
}

// Where channel `c` of `channels` sits, in Vorbis's order.
place place_of(int c, int channels) {
  using p = place;
  static const std::vector<place> layouts[kMostPlacedChannels + 1] = {
      {},
      {p::both},
      {p::left, p::right},
      {p::left, p::centre, p::right},
      {p::left, p::right, p::left, p::right},
      {p::left, p::centre, p::right, p::left, p::right},
      {p::left, p::centre, p::right, p::left, p::right, p::effects},
      {p::left, p::centre, p::right, p::left, p::right, p::centre, p::effects},
      {p::left, p::centre, p::right, p::left, p::right, p::left, p::right, p::effects},
  };
  if (channels <= kMostPlacedChannels) return layouts[channels][c];
  return c % 2 == 0 ? p::left : p::right;
}

int16_t to_sample(float value) {
  return static_cast<int16_t>(std::clamp(std::lrint(value), long{INT16_MIN}, long{INT16_MAX}));
}

struct resampler_deleter {
  void operator()(SpeexResamplerState* state) const { speex_resampler_destroy(state); }
};

}  // namespace

std::vector<int16_t> Down_Mix(const std::vector<int16_t>& samples, int from_channels,
                              int to_channels) {
  if (from_channels <= 0 || to_channels <= 0) return {};
  if (from_channels == to_channels && to_channels <= kStereo) return samples;
  std::vector<side_weights> weights(from_channels);
  side_weights total = {0, 0};
  for (int c = 0; c < from_channels; ++c) {
    weights[c] = weights_of(place_of(c, from_channels));
    total.left += weights[c].left;
    total.right += weights[c].right;
  }
  const size_t frames = samples.size() / from_channels;
  std::vector<int16_t> mixed(frames * to_channels);
  for (size_t f = 0; f < frames; ++f) {
    const int16_t* in = &samples[f * from_channels];
    float left = 0;
    float right = 0;
    for (int c = 0; c < from_channels; ++c) {
      left += weights[c].left * in[c];
      right += weights[c].right * in[c];
    }
    left /= total.left;
    right /= total.right;
    int16_t* out = &mixed[f * to_channels];
    if (to_channels == kStereo) {
      out[0] = to_sample(left);
      out[1] = to_sample(right);
    } else {
      std::fill(out, out + to_channels, to_sample((left + right) / 2));
    }
  }
  return mixed;
}

int64_t Resampled_Frames(int64_t frames, uint32_t from_rate, uint32_t to_rate) {
  return (frames * to_rate + from_rate / 2) / from_rate;
}

bool Resample(std::vector<int16_t>* samples, int channels, uint32_t from_rate, uint32_t to_rate,
              std::string* error) {
  if (from_rate == to_rate || channels <= 0) return true;
  int status = RESAMPLER_ERR_SUCCESS;
  const std::unique_ptr<SpeexResamplerState, resampler_deleter> resampler(speex_resampler_init(
      static_cast<spx_uint32_t>(channels), from_rate, to_rate, kResamplerQuality, &status));
  if (resampler == nullptr) {
    *error = std::string("the resampler cannot be set up: ") + speex_resampler_strerror(status);
    return false;
  }
  speex_resampler_skip_zeros(resampler.get());  // the output starts with the input's first frame
  const int64_t in_frames = static_cast<int64_t>(samples->size()) / channels;
  const int64_t out_frames = Resampled_Frames(in_frames, from_rate, to_rate);
  std::vector<int16_t> out(static_cast<size_t>(out_frames) * channels);
  // Silence after the input pushes the filter's last output out.
  const std::vector<int16_t> silence(static_cast<size_t>(kBlockFrames) * channels, 0);
  int64_t in_at = 0;
  int64_t out_at = 0;
  while (out_at < out_frames) {
    const bool input_left = in_at < in_frames;
    spx_uint32_t in_length =
        input_left ? static_cast<spx_uint32_t>(std::min<int64_t>(kBlockFrames, in_frames - in_at))
                   : kBlockFrames;
    spx_uint32_t out_length =
        static_cast<spx_uint32_t>(std::min<int64_t>(kBlockFrames, out_frames - out_at));
    const int16_t* in = input_left ? samples->data() + in_at * channels : silence.data();
    speex_resampler_process_interleaved_int(resampler.get(), in, &in_length,
                                            out.data() + out_at * channels, &out_length);
    if (input_left) in_at += in_length;
    out_at += out_length;
    if (in_length == 0 && out_length == 0) break;  // no progress: the rest stays silent
  }
  samples->swap(out);
  return true;
}

bool To_Sample_Format(std::vector<int16_t>* samples, Uint16 format, size_t* bytes) {
  const bool wide = (format & kFormatBits) == kWideBits;
  const bool is_signed = (format & kFormatSigned) != 0;
  const bool big_endian = (format & kFormatBigEndian) != 0;
  const Uint16 known[] = {AUDIO_U8,     AUDIO_S8,     AUDIO_U16LSB,
                          AUDIO_S16LSB, AUDIO_U16MSB, AUDIO_S16MSB};
  if (std::find(std::begin(known), std::end(known), format) == std::end(known)) return false;
  // Each sample's bytes land at or before its own: the rewrite never overtakes what it reads.
  auto* out = reinterpret_cast<Uint8*>(samples->data());
  for (const int16_t sample : *samples) {
    const uint16_t word = static_cast<uint16_t>(sample) ^ (is_signed ? 0 : kSignFlip);
    if (!wide) {
      *out++ = static_cast<Uint8>(word >> 8);
    } else if (big_endian) {
      *out++ = static_cast<Uint8>(word >> 8);
      *out++ = static_cast<Uint8>(word);
    } else {
      *out++ = static_cast<Uint8>(word);
      *out++ = static_cast<Uint8>(word >> 8);
    }
  }
  *bytes = static_cast<size_t>(out - reinterpret_cast<Uint8*>(samples->data()));
  return true;
}
