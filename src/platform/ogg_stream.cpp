// Walking an Ogg file page by page. A page is "OggS", a version byte (0), a flags byte (0x02 marks
// the first page of a logical stream, 0x04 its last), 8 bytes of granule position, the stream's
// serial number, the page's sequence number and its CRC-32, then a count of segments, the segment
// sizes and the segments themselves. Bytes that do not make a whole page with a correct checksum
// are skipped up to the next "OggS", as a demultiplexer resynchronises; so a page cut short, or
// garbage that happens to look like a page header, is never taken for the stream's end.
//
// The Vorbis identification header is the first packet of the stream's first page: the byte 1,
// "vorbis", a 32-bit version (0), the channel count (one byte) and the sample rate (32 bits), all
// little-endian.
#include "platform/ogg_stream.h"

#include <array>
#include <cstring>

namespace {

constexpr size_t kPageHeaderBytes = 27;  // up to and including the segment count
constexpr size_t kVersionAt = 4;
constexpr size_t kFlagsAt = 5;
constexpr size_t kGranuleAt = 6;
constexpr size_t kSerialAt = 14;
constexpr size_t kChecksumAt = 22;
constexpr size_t kChecksumBytes = 4;
constexpr size_t kSegmentCountAt = 26;
constexpr unsigned char kBeginningOfStream = 0x02;
constexpr unsigned char kEndOfStream = 0x04;
constexpr char kCapture[] = "OggS";
constexpr size_t kCaptureBytes = 4;
constexpr uint32_t kCrcPolynomial = 0x04C11DB7;  // Ogg's CRC-32: not reflected, starts at 0

constexpr unsigned char kIdentificationPacket[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
constexpr size_t kVorbisVersionAt = 7;
constexpr size_t kChannelsAt = 11;
constexpr size_t kRateAt = 12;
constexpr size_t kIdentificationBytes = 30;  // the header's fixed size

// page_size's answer when a page may start here but is not all there yet.
constexpr size_t kNeedMore = static_cast<size_t>(-1);

// The CRC of every byte value, shifted through the polynomial.
std::array<uint32_t, 256> crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < table.size(); ++i) {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ kCrcPolynomial : r << 1;
    table[i] = r;
  }
  return table;
}

uint32_t read_le32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

int64_t read_le64(const unsigned char* p) {
  const uint64_t low = read_le32(p);
  const uint64_t high = read_le32(p + 4);
  return static_cast<int64_t>(low | high << 32);
}

// The size of the whole page starting at `at`: 0 when no complete page with a correct checksum
// starts there, kNeedMore when one may, but its bytes are not all there and `all` is false.
size_t page_size(const std::vector<unsigned char>& bytes, size_t at, bool all) {
  const size_t have = bytes.size() - at;
  const size_t capture = std::min(have, kCaptureBytes);
  if (std::memcmp(&bytes[at], kCapture, capture) != 0) return 0;
  const size_t incomplete = all ? 0 : kNeedMore;
  if (have < kPageHeaderBytes) return incomplete;
  if (bytes[at + kVersionAt] != 0) return 0;
  const size_t segments = bytes[at + kSegmentCountAt];
  if (have < kPageHeaderBytes + segments) return incomplete;
  size_t size = kPageHeaderBytes + segments;
  for (size_t s = 0; s < segments; ++s) size += bytes[at + kPageHeaderBytes + s];
  if (have < size) return incomplete;

  static const std::array<uint32_t, 256> table = crc_table();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    const bool in_checksum = i >= kChecksumAt && i < kChecksumAt + kChecksumBytes;
    const unsigned char byte = in_checksum ? 0 : bytes[at + i];  // computed with the field zeroed
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc == read_le32(&bytes[at + kChecksumAt]) ? size : 0;
}

}  // namespace

void ogg_page_walk::take_page(const std::vector<unsigned char>& bytes, size_t size) {
  const unsigned char* page = &bytes[at_];
  const uint32_t serial = read_le32(page + kSerialAt);
  if (!have_serial_) {
    serial_ = serial;
    have_serial_ = true;
    // The identification header: the first packet, on the stream's first page.
    const size_t segments = page[kSegmentCountAt];
    const unsigned char* packet = page + kPageHeaderBytes + segments;
    const size_t data = size - kPageHeaderBytes - segments;
    facts_.vorbis = (page[kFlagsAt] & kBeginningOfStream) && data >= kIdentificationBytes &&
                    std::memcmp(packet, kIdentificationPacket, sizeof kIdentificationPacket) == 0 &&
                    read_le32(packet + kVorbisVersionAt) == 0 && packet[kChannelsAt] != 0 &&
                    read_le32(packet + kRateAt) != 0;
    if (facts_.vorbis) {
      facts_.channels = packet[kChannelsAt];
      facts_.rate = read_le32(packet + kRateAt);
    }
  }
  if (serial != serial_) return;
  const int64_t granule = read_le64(page + kGranuleAt);  // -1: no packet ends on this page
  if (granule > facts_.samples) facts_.samples = granule;
  if (page[kFlagsAt] & kEndOfStream) {
    facts_.complete = true;
    facts_.end = at_ + size;
  }
}

void ogg_page_walk::walk(const std::vector<unsigned char>& bytes, bool all) {
  while (!facts_.complete && at_ < bytes.size()) {
    const size_t size = page_size(bytes, at_, all);
    if (size == kNeedMore) return;
    if (size == 0) {  // not a page: look for the next one
      const void* next = at_ + 1 < bytes.size()
                             ? std::memchr(&bytes[at_ + 1], kCapture[0], bytes.size() - at_ - 1)
                             : nullptr;
      at_ = next == nullptr
                ? bytes.size()
                : static_cast<size_t>(static_cast<const unsigned char*>(next) - bytes.data());
      continue;
    }
    take_page(bytes, size);
    at_ += size;
  }
}

std::string cut_short_line(const std::string& path) {
  return path + " is cut short (it does not end like a complete Ogg stream)";
}
