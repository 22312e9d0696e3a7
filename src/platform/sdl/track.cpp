// The track on the desktop: decoded once, whole, by libvorbisfile, brought to the mixer's format
// (platform/sdl/track_conversion.h) and handed to SDL_mixer as samples it plays as they are
// (platform/track.cpp plays them).
//
// The decoder is handed the Ogg stream alone, from memory, and only once its pages show that it
// is whole and that its decoding and conversion stay within the demo's bounds
// (platform/track_file.h). It reads the stream from start to end, as a player of a live stream
// would, so it never seeks on the strength of the pages' sample counts: what plays is what
// decodes. The samples live as long as the program, as the mixer's chunk does.
//
// The file itself is opened by the platform (SDL's own file calls take only the ANSI code page's
// names on Windows).
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/track_conversion.h"
#include "platform/track_file.h"

namespace {

constexpr int kSampleBytes = 2;        // the decoder gives 16-bit samples
constexpr int kSigned = 1;             // ov_read: signed samples
constexpr int kReadBytes = 64 << 10;   // asked of the decoder at a time
constexpr int kCurrentLink = -1;       // ov_info: the link being decoded
constexpr double kDecodedCopies = 1;   // the decoded samples, held while they are converted
constexpr int64_t kBlockSlack = 8192;  // frames past the pages' count a last block may give

#if SDL_BYTEORDER == SDL_BIG_ENDIAN
constexpr int kBigEndian = 1;  // ov_read: samples in the machine's byte order
#else
constexpr int kBigEndian = 0;
#endif

// The stream in memory, read front to back.
struct memory_stream {
  const unsigned char* bytes;
  size_t size;
  size_t at;
};

size_t read_memory(void* into, size_t size, size_t count, void* source) {
  auto* stream = static_cast<memory_stream*>(source);
  const size_t wanted = size * count;
  const size_t given = std::min(wanted, stream->size - stream->at);
  std::memcpy(into, stream->bytes + stream->at, given);
  stream->at += given;
  return size == 0 ? 0 : given / size;
}

// What libvorbisfile's error codes mean for the user.
std::string decoder_reason(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "it holds no Vorbis sound";
    case OV_EVERSION:
      return "its Vorbis version is not one the decoder knows";
    case OV_EBADHEADER:
    case OV_ENOTAUDIO:
      return "its Vorbis headers are damaged";
    case OV_EBADLINK:
    case OV_EBADPACKET:
      return "its sound data is damaged";
    case OV_EREAD:
    case OV_EFAULT:
      return "the decoder failed inside";
    default:
      return "the decoder gave error " + std::to_string(code);
  }
}

// The samples the mixer plays; they last until the program ends, as the chunk over them does.
std::vector<int16_t>& mixer_samples() {
  static std::vector<int16_t> samples;
  return samples;
}

// Decodes the whole stream into interleaved 16-bit samples; false with a one-line reason.
bool decode(const std::string& path, const Track_Stream& track, std::vector<int16_t>* samples,
            int* channels, std::string* error) {
  memory_stream stream{track.bytes.data(), track.facts.end, 0};
  const ov_callbacks reading = {read_memory, nullptr, nullptr, nullptr};  // no seeking
  OggVorbis_File file;
  const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, reading);
  if (opened != 0) {
    *error = "cannot decode " + path + ": " + decoder_reason(opened);
    return false;
  }
  *channels = ov_info(&file, kCurrentLink)->channels;
  // The pages' count bounds the decoding, as it bounded the memory set aside for it.
  const int64_t most = (track.facts.samples + kBlockSlack) * *channels;
  samples->clear();
  samples->reserve(static_cast<size_t>(track.facts.samples) * *channels);
  std::vector<char> block(kReadBytes);
  for (;;) {
    int link = 0;
    const long got =
        ov_read(&file, block.data(), kReadBytes, kBigEndian, kSampleBytes, kSigned, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: the decoder goes on after it
    if (got < 0) {
      *error = "cannot decode " + path + ": " + decoder_reason(static_cast<int>(got));
      ov_clear(&file);
      return false;
    }
    const size_t had = samples->size();
    if (static_cast<int64_t>(had + got / kSampleBytes) > most) {
      *error = path + " decodes to more sound than its pages count (" +
               std::to_string(track.facts.samples) + " samples)";
      ov_clear(&file);
      return false;
    }
    samples->resize(had + got / kSampleBytes);
    std::memcpy(samples->data() + had, block.data(), got);
  }
  ov_clear(&file);
  if (samples->empty()) {
    *error = path + " holds no sound: its stream decodes to no samples";
    return false;
  }
  return true;
}

}  // namespace

Mix_Chunk* Load_Track(const std::string& path, const Audio_Format& mixer, std::string* error) {
  Track_Stream track;
  if (!Read_Track_Stream(path, &track, error)) return nullptr;
  const ogg_stream_facts& facts = track.facts;
  // Checked first on its own, so that the figures worked out below are of a size they can hold.
  if (!Track_Fits(path, facts, kDecodedCopies, 0, error)) return nullptr;
  // Beside the decoded samples: the down-mix, and the samples at the mixer's rate.
  const bool mixing = facts.channels != mixer.channels;
  const bool resampling = facts.rate != static_cast<uint32_t>(mixer.rate);
  const int64_t frames = std::max<int64_t>(facts.samples, 0);
  const int64_t frame_bytes = int64_t{mixer.channels} * kSampleBytes;
  const int64_t more_bytes =
      (mixing ? frames * frame_bytes : 0) +
      (resampling
           ? Resampled_Frames(frames, facts.rate, static_cast<uint32_t>(mixer.rate)) * frame_bytes
           : 0);
  if (!Track_Fits(path, facts, kDecodedCopies, more_bytes, error)) return nullptr;
  std::vector<int16_t>& samples = mixer_samples();
  int channels = 0;
  if (!decode(path, track, &samples, &channels, error)) return nullptr;
  if (channels != mixer.channels) samples = Down_Mix(samples, channels, mixer.channels);
  std::string reason;
  if (!Resample(&samples, mixer.channels, facts.rate, static_cast<uint32_t>(mixer.rate), &reason)) {
    *error = "cannot convert " + path + ": " + reason;
    return nullptr;
  }
  size_t bytes = 0;
  if (!To_Sample_Format(&samples, mixer.sample_format, &bytes)) {
    *error = "cannot convert " + path + ": the audio device plays a sample format (" +
             std::to_string(mixer.sample_format) + ") the demo does not write";
    return nullptr;
  }
  Mix_Chunk* chunk =
      Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()), static_cast<Uint32>(bytes));
  if (chunk == nullptr) *error = "cannot load " + path + ": " + Mix_GetError();
  return chunk;
}

bool Opened_Audio_Format(Audio_Format* format) {
  int rate = 0;
  Uint16 sample_format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &sample_format, &channels) == 0) return false;
  *format = {rate, channels, sample_format};
  return true;
}
