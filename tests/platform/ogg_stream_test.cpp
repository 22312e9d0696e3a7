// Telling a complete track from one cut inside its stream, on copies of the shipped track: cut at
// various places, with bytes of all kinds after its end, or both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/ogg_stream.h"
#include "platform/track_file.h"

namespace {

using bytes = std::vector<unsigned char>;

constexpr size_t kFlagsAt = 5;  // in a page header
constexpr size_t kChecksumAt = 22;
constexpr unsigned char kEndOfStream = 0x04;

bytes shipped_track() {
  std::ifstream file("data/organ.ogg", std::ios::binary);  // tests run in the build folder
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where the last page starts: a cut there leaves only whole pages, none of them the last.
size_t last_page_start(const bytes& b) {
  for (size_t at = b.size() - 4; at-- > 0;) {
    if (std::memcmp(&b[at], "OggS", 4) == 0) return at;
  }
  return 0;
}

bytes first(const bytes& b, size_t n) {
  return {b.begin(), b.begin() + static_cast<long>(n)};
}

bytes operator+(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bytes text(const std::string& s) {
  return {s.begin(), s.end()};
}

bytes garbage(size_t n) {
  std::mt19937 random(7);  // the same bytes every run
  bytes b(n);
  for (auto& byte : b) byte = static_cast<unsigned char>(random());
  return b;
}

// An ID3v1 tag, as tagging tools append it to a track: "TAG", then title, artist, album, year,
// comment and genre in 125 bytes.
bytes id3_tag() {
  bytes tag = text("TAG") + text("Organ") + bytes(25, 0) + text("Demo") + bytes(26, 0);
  tag.resize(128, 0);
  return tag;
}

// The page at `at` with its CRC-32 worked out again (Ogg's: polynomial 0x04C11DB7, not reflected,
// over the page with the checksum field zeroed), after the test changed it.
void mend_checksum(bytes& b, size_t at) {
  const size_t segments = b[at + 26];
  size_t size = 27 + segments;
  for (size_t s = 0; s < segments; ++s) size += b[at + 27 + s];
  std::memset(&b[at + kChecksumAt], 0, 4);
  uint32_t crc = 0;
  for (size_t i = at; i < at + size; ++i) {
    crc ^= uint32_t{b[i]} << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
  }
  for (int k = 0; k < 4; ++k) b[at + kChecksumAt + k] = static_cast<unsigned char>(crc >> (8 * k));
}

TEST(OggStream, TheStreamDecidesWhateverFollowsIt) {
  const bytes whole = shipped_track();
  ASSERT_GT(whole.size(), 100000u) << "data/organ.ogg is missing";
  const bytes fake_page = text("OggS") + bytes{0, kEndOfStream} + garbage(40);
  const struct {
    const char* name;
    bytes track;
  } complete[] = {
      {"as shipped", whole},
      {"200 bytes of garbage after it", whole + garbage(200)},
      {"an ID3v1 tag after it", whole + id3_tag()},
      {"4 KB of zeros after it", whole + bytes(4096, 0)},
      {"something like a page header after it", whole + fake_page},
  };
  for (const auto& c : complete) EXPECT_TRUE(ogg_stream_complete(c.track)) << c.name;

  bytes unflagged = whole;
  unflagged[last_page_start(whole) + kFlagsAt] &= ~kEndOfStream;
  mend_checksum(unflagged, last_page_start(whole));
  bytes damaged = whole;
  damaged[damaged.size() - 10] ^= 0xFF;  // a byte of the last page's sound
  const struct {
    const char* name;
    bytes track;
  } cut[] = {
      {"empty", {}},
      {"text", text("this is no music\n")},
      {"inside the headers", first(whole, 2000)},
      {"halfway", first(whole, whole.size() / 2)},
      {"on the last page boundary", first(whole, last_page_start(whole))},
      {"one byte short", first(whole, whole.size() - 1)},
      {"last page without the end flag", unflagged},
      {"halfway, then garbage", first(whole, whole.size() / 2) + garbage(200)},
      {"one byte short, then a tag", first(whole, whole.size() - 1) + id3_tag()},
      {"the last page damaged (its checksum does not match)", damaged},
      {"halfway, then something like a page header", first(whole, whole.size() / 2) + fake_page},
  };
  for (const auto& c : cut) EXPECT_FALSE(ogg_stream_complete(c.track)) << c.name;
}

TEST(OggStream, ReadsTheFile) {
  Track_Stream track;
  std::string error;
  EXPECT_TRUE(Read_Track_Stream("data/organ.ogg", &track, &error)) << error;
  EXPECT_EQ(track.facts.end, shipped_track().size());
  EXPECT_FALSE(Read_Track_Stream("data/no-such-track.ogg", &track, &error));
}

// The facts come from the pages alone: the shipped track is 60 s of 44.1 kHz stereo, and the walk
// finds the same, up to the same end, whether the bytes come all at once or piece by piece, and
// whatever follows the stream.
TEST(OggStream, TellsTheLengthAndWhereTheStreamEnds) {
  const bytes whole = shipped_track();
  const ogg_stream_facts facts = ogg_stream_walk(whole + garbage(5000));
  EXPECT_TRUE(facts.vorbis);
  EXPECT_EQ(facts.channels, 2);
  EXPECT_EQ(facts.rate, 44100u);
  EXPECT_GE(facts.samples, 60 * 44100 - 2048);  // the generator's 60 s, within a Vorbis block
  EXPECT_LE(facts.samples, 60 * 44100 + 2048);
  EXPECT_TRUE(facts.complete);
  EXPECT_EQ(facts.end, whole.size());
  for (size_t piece : {1u, 7u, 4096u, 100000u}) {
    ogg_page_walk walk;
    bytes arrived;
    const bytes padded = whole + bytes(3 * piece, 0);
    for (size_t at = 0; at < padded.size() && !walk.facts().complete; at += piece) {
      arrived.insert(arrived.end(), padded.begin() + static_cast<long>(at),
                     padded.begin() + static_cast<long>(std::min(at + piece, padded.size())));
      walk.walk(arrived, arrived.size() == padded.size());
    }
    EXPECT_TRUE(walk.facts().complete) << piece;
    EXPECT_EQ(walk.facts().end, whole.size()) << piece;
    EXPECT_EQ(walk.facts().samples, facts.samples) << piece;
    EXPECT_LE(arrived.size(), whole.size() + piece) << "read past the end page";
  }
  EXPECT_FALSE(ogg_stream_walk(text("RIFF....WAVEfmt ")).vorbis);
}

}  // namespace
