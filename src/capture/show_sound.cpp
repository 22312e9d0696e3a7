// The stretch of the mixer's samples, and a plain WAV file of them: the 44-byte RIFF header of
// 16-bit PCM (all little-endian), then the samples.
#include "capture/show_sound.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Rate and channels of the silent sound, used when there is no music or its samples cannot be
// read, so the WAV still spans the asked length.
constexpr int kSilentRate = 44100;  // Hz: what the show asks its audio device for
constexpr int kSilentChannels = 2;
constexpr int kSampleBytes = 2;
constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint32_t kFormatChunkBytes = 16;
constexpr uint16_t kPcm = 1;  // the WAV format tag of plain integer samples
constexpr uint16_t kSampleBits = 16;
constexpr uint32_t kRiffSizeOffset = 8;  // the RIFF size counts all but its own 8 bytes

// Milliseconds to a sample frame index, rounded to the nearest. For example, 1500 ms at 44100 Hz
// gives 66150.
int64_t frame_at(double ms, int rate) {
  return std::llround(ms * rate / 1000.0);
}

// Appends the low `bytes` bytes of `value`, lowest first.
void put_le(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

played_sound show_sound(const Mix_Chunk* music, const Audio_Format* mixer, int volume,
                        double start_ms, double length_ms, bool* unreadable) {
  played_sound sound;
  *unreadable = false;
  // Only 16-bit mixer formats are read. Any other format given by a mixer is flagged unreadable
  // and yields silence of the right length.
  const bool sixteen_bits = mixer != nullptr && (mixer->sample_format == AUDIO_S16LSB ||
                                                 mixer->sample_format == AUDIO_S16MSB);
  if (mixer != nullptr && !sixteen_bits) *unreadable = true;
  const bool heard = music != nullptr && sixteen_bits;
  sound.rate = heard ? mixer->rate : kSilentRate;
  sound.channels = heard ? mixer->channels : kSilentChannels;
  const int64_t first = frame_at(start_ms, sound.rate);
  // The length is taken as the difference of two rounded ends. For example, start 10 ms and length
  // 20 ms at 44100 Hz gives first 441, end 1323, so 882 frames.
  const int64_t frames = frame_at(start_ms + length_ms, sound.rate) - first;
  // A negative length clamps to zero frames. Samples are interleaved, so the count is multiplied
  // by the channels.
  sound.samples.assign(static_cast<size_t>(std::max<int64_t>(frames, 0)) * sound.channels, 0);
  if (!heard) return sound;
  const bool big_endian = mixer->sample_format == AUDIO_S16MSB;
  // alen counts bytes; each 16-bit sample of any channel takes two of them.
  const int64_t chunk_samples = music->alen / kSampleBytes;
  const int64_t first_sample = first * sound.channels;
  for (size_t i = 0; i < sound.samples.size(); ++i) {
    const int64_t at = first_sample + static_cast<int64_t>(i);
    // A negative start puts the first samples before the music; they stay zero.
    if (at < 0) continue;  // before the music starts
    if (at >= chunk_samples) break;
    const Uint8* bytes = music->abuf + at * kSampleBytes;
    const auto sample =
        static_cast<int16_t>(big_endian ? bytes[0] << 8 | bytes[1] : bytes[1] << 8 | bytes[0]);
    // As the mixer scales a channel: the product over its full volume, rounded toward zero.
    sound.samples[i] = static_cast<int16_t>(sample * volume / MIX_MAX_VOLUME);
  }
  return sound;
}

bool write_wav(const std::string& path, const played_sound& sound, std::string* error) {
  const uint32_t data_bytes = static_cast<uint32_t>(sound.samples.size() * kSampleBytes);
  const uint32_t frame_bytes = static_cast<uint32_t>(sound.channels * kSampleBytes);
  std::string header = "RIFF";
  // The RIFF size is 36 plus the data bytes.
  put_le(&header, kWavHeaderBytes - kRiffSizeOffset + data_bytes, 4);
  header += "WAVEfmt ";
  put_le(&header, kFormatChunkBytes, 4);
  put_le(&header, kPcm, 2);
  put_le(&header, static_cast<uint32_t>(sound.channels), 2);
  put_le(&header, static_cast<uint32_t>(sound.rate), 4);
  // Bytes a second, rate times frame bytes. For example, 44100 Hz stereo gives 176400.
  put_le(&header, static_cast<uint32_t>(sound.rate) * frame_bytes, 4);
  put_le(&header, frame_bytes, 2);
  put_le(&header, kSampleBits, 2);
  header += "data";
  put_le(&header, data_bytes, 4);
  std::string body;
  body.reserve(data_bytes);
  for (const int16_t sample : sound.samples) put_le(&body, static_cast<uint16_t>(sample), 2);

  // The unique_ptr closes the file on every return. Write failures are caught through the fwrite
  // counts and the fflush.
  const std::unique_ptr<FILE, int (*)(FILE*)> file(Open_File(path, "wb"), std::fclose);
  if (file == nullptr) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  if (std::fwrite(header.data(), 1, header.size(), file.get()) != header.size() ||
      std::fwrite(body.data(), 1, body.size(), file.get()) != body.size() ||
      std::fflush(file.get()) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
