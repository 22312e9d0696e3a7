// PNG chunks carry a CRC-32 (zlib's, reflected); Ogg pages one of their own (not reflected), over
// the page with its checksum field zeroed. Both are worked out here, so the files pass those checks
// and reach the parts of a loader that come after them.
#include "support/hostile_files.h"

#include <cstring>
#include <stdexcept>

namespace {

// Offsets in an Ogg page header, which is 27 bytes followed by one lacing byte per segment.
constexpr size_t kOggFlagsAt = 5;
constexpr size_t kOggGranuleAt = 6;
constexpr size_t kOggChecksumAt = 22;
constexpr size_t kOggSegmentCountAt = 26;
constexpr size_t kOggHeaderBytes = 27;
constexpr unsigned char kEndOfStream = 0x04;
// Offsets within the Vorbis identification packet: one byte of channels, then the 4-byte
// little-endian rate.
constexpr size_t kVorbisChannelsAt = 11;  // in the identification packet
constexpr size_t kVorbisRateAt = 12;

// Bit by bit, without a table: starts from all ones and inverts at the end, so an empty input
// gives 0.
uint32_t png_crc(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string png_chunk(const std::string& type, const std::string& data) {
  // The CRC covers the type and data but not the length; both length and CRC are big-endian, as
  // be32 writes them.
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(png_crc(type + data));
}

// The size of the Ogg page at `at`.
size_t page_size(const std::string& b, size_t at) {
  const size_t segments = static_cast<unsigned char>(b[at + kOggSegmentCountAt]);
  // Header, segment table, then the lacing values' sum: one segment of 30 bytes gives 27 + 1 + 30
  // = 58.
  size_t size = kOggHeaderBytes + segments;
  for (size_t s = 0; s < segments; ++s)
    size += static_cast<unsigned char>(b[at + kOggHeaderBytes + s]);
  return size;
}

void mend_ogg_checksum(std::string& b, size_t at) {
  const size_t size = page_size(b, at);
  // The Ogg checksum is taken with its own field zeroed; the result is stored little-endian.
  std::memset(&b[at + kOggChecksumAt], 0, 4);
  uint32_t crc = 0;
  for (size_t i = at; i < at + size; ++i) {
    crc ^= uint32_t{static_cast<unsigned char>(b[i])} << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int k = 0; k < 4; ++k) b[at + kOggChecksumAt + k] = static_cast<char>(crc >> (8 * k));
}

// Where the page that ends the stream starts.
size_t last_page_start(const std::string& b) {
  for (size_t at = 0; at + kOggHeaderBytes <= b.size(); at += page_size(b, at)) {
    if (b.compare(at, 4, "OggS") != 0) break;
    // The first page with the end-of-stream flag wins; the walk stops at bytes that do not start
    // with OggS.
    if (static_cast<unsigned char>(b[at + kOggFlagsAt]) & kEndOfStream) return at;
  }
  throw std::runtime_error("the track has no end page");
}

std::string le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}

}  // namespace

std::string png_claiming(uint32_t width, uint32_t height, int bit_depth, int colour_type) {
  const std::string header = be32(width) + be32(height) + static_cast<char>(bit_depth) +
                             static_cast<char>(colour_type) + std::string(3, '\0');
  // A zlib stream of 16 zero bytes: far fewer than the header's rows.
  const std::string pixels("\x78\x9c\x63\x60\x40\x05\x00\x00\x10\x00\x01", 11);
  return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) +
         png_chunk("IDAT", pixels) + png_chunk("IEND", "");
}

std::string ogg_claiming_samples(const std::string& track, int64_t samples) {
  std::string b = track;
  const size_t at = last_page_start(b);
  // A negative count is written as its two's-complement bytes; the checksum must be remade because
  // it covers the granule.
  b.replace(at + kOggGranuleAt, 8, le(static_cast<uint64_t>(samples), 8));
  mend_ogg_checksum(b, at);
  return b;
}

std::string ogg_counting_no_samples(const std::string& track) {
  std::string b = track;
  for (size_t at = 0; at + kOggHeaderBytes <= b.size() && b.compare(at, 4, "OggS") == 0;
       at += page_size(b, at)) {
    const bool headers = b.compare(at + kOggGranuleAt, 8, std::string(8, '\0')) == 0;
    if (headers) continue;  // the header pages count 0
    // UINT64_MAX is -1 read as the signed granule Ogg uses; each changed page is mended on its
    // own.
    b.replace(at + kOggGranuleAt, 8, le(UINT64_MAX, 8));
    mend_ogg_checksum(b, at);
  }
  return b;
}

std::string ogg_claiming_channels(const std::string& track, int channels) {
  std::string b = track;
  // The first packet starts right after page 0's segment table, so this reads the identification
  // header from the first page.
  const size_t packet = kOggHeaderBytes + static_cast<unsigned char>(b[kOggSegmentCountAt]);
  b[packet + kVorbisChannelsAt] = static_cast<char>(channels);
  mend_ogg_checksum(b, 0);
  return b;
}

std::string ogg_claiming_rate(const std::string& track, uint32_t rate) {
  std::string b = track;
  const size_t packet = kOggHeaderBytes + static_cast<unsigned char>(b[kOggSegmentCountAt]);
  b.replace(packet + kVorbisRateAt, 4, le(rate, 4));
  mend_ogg_checksum(b, 0);
  return b;
}

std::string wav_silence(int seconds) {
  constexpr uint32_t kRate = 8000;
  // 16-bit mono at 8000 Hz is 2 bytes a sample: 2 seconds gives 32000 bytes of data and a RIFF
  // size of 32036, the 36 being WAVE, the fmt chunk and the data chunk's header.
  const uint32_t data = kRate * 2 * static_cast<uint32_t>(seconds);
  return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(kRate, 4) +
         le(kRate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}
