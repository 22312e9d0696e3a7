// Reading a track's stream up to its end page and holding its length against the bounds.
#include "platform/track_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file_lines.h"
#include "platform/platform.h"

namespace {

// Each pass grows the buffer by at most this much, so the 64 MB bound is met exactly after 256
// reads.
constexpr size_t kReadBytes = 256 << 10;  // read at a time
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int64_t kMegabyte = 1 << 20;

// "1:02:03" for 3723 seconds.
std::string clock_time(int64_t seconds) {
  // Large enough for any 64-bit hour count plus ":MM:SS", so snprintf never truncates.
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02d:%02d",
                static_cast<long long>(seconds / kSecondsPerHour),
                static_cast<int>(seconds / kSecondsPerMinute % kSecondsPerMinute),
                static_cast<int>(seconds % kSecondsPerMinute));
  return text;
}

std::string not_vorbis_line(const std::string& path) {
  return path + " is not an Ogg Vorbis stream";
}

}  // namespace

bool Read_Track_Stream(const std::string& path, Track_Stream* track, std::string* error) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(Open_Regular_File(path, error), std::fclose);
  if (file == nullptr) return false;
  ogg_page_walk walk;
  std::vector<unsigned char>& bytes = track->bytes;
  bytes.clear();
  // Stops once the walk reports the stream's end page or the file has no more bytes; each pass
  // hands the whole buffer so far to the walk.
  for (bool all = false; !all && !walk.facts().complete;) {
    // Checked before each read: if the walk has already seen a Vorbis stream, the missing end is
    // reported; otherwise the file is called not Vorbis.
    if (bytes.size() >= kMostStreamBytes) {
      *error = walk.facts().vorbis ? path + " has no end to its stream in its first " +
                                         std::to_string(kMostStreamBytes / kMegabyte) + " MB"
                                   : not_vorbis_line(path);
      return false;
    }
    const size_t had = bytes.size();
    bytes.resize(had + kReadBytes);
    // Reads into the grown tail, then the buffer is shrunk back to `had + got`, so it holds only
    // bytes actually read.
    const size_t got = std::fread(bytes.data() + had, 1, kReadBytes, file.get());
    bytes.resize(had + got);
    // A short read is either a read error or the end of the file; `all` tells the walk that no
    // more bytes will come.
    if (got < kReadBytes) {
      if (std::ferror(file.get())) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
      }
      all = true;
    }
    walk.walk(bytes, all);
  }
  track->facts = walk.facts();
  // A non-Vorbis file is reported as such before any cut-short complaint.
  if (!track->facts.vorbis) {
    *error = not_vorbis_line(path);
    return false;
  }
  if (!track->facts.complete) {
    *error = cut_short_line(path);
    return false;
  }
  return true;
}

bool Track_Fits(const std::string& path, const ogg_stream_facts& facts, double growth,
                std::string* error) {
  if (facts.samples < 0) {
    *error = path + " does not tell the length of its stream";
    return false;
  }
  if (facts.rate > kHighestRate) {
    *error = path + " has a sample rate of " + std::to_string(facts.rate) + " Hz, above the " +
             std::to_string(kHighestRate) + " Hz the demo takes";
    return false;
  }
  // Whole seconds, rounded down: 13,230,000 samples at 44,100 Hz give 300 s, which is refused.
  const int64_t seconds = facts.samples / facts.rate;
  if (seconds >= kLongestTrackSeconds) {
    *error = path + " plays for " + clock_time(seconds) + ", longer than the " +
             std::to_string(kLongestTrackSeconds / kSecondsPerMinute) + " minutes the demo takes";
    return false;
  }
  // Computed in double so that a huge sample count cannot wrap. For example, 60 s of 44.1 kHz
  // stereo is 10,584,000 bytes, or about 20 MB with a growth of 2.
  const double decoding =
      growth * static_cast<double>(facts.samples) * facts.channels * kDecodedSampleBytes;
  if (decoding > static_cast<double>(kMostDecodingBytes)) {
    *error = path + " would take " + std::to_string(static_cast<int64_t>(decoding / kMegabyte)) +
             " MB to decode (" + std::to_string(facts.channels) +
             (facts.channels == 1 ? " channel at " : " channels at ") + std::to_string(facts.rate) +
             " Hz), more than the " + std::to_string(kMostDecodingBytes / kMegabyte) +
             " MB the demo allows";
    return false;
  }
  return true;
}
