// Walking an Ogg file page by page. A page is "OggS", a version byte (0), a flags byte (0x04 marks
// the last page of a logical stream), 8 bytes of granule position, the stream's serial number, the
// page's sequence number and its CRC-32, then a count of segments, the segment sizes and the
// segments themselves. Bytes that do not make a whole page with a correct checksum are skipped up
// to the next "OggS", as a demultiplexer resynchronises; so a page cut short, or garbage that
// happens to look like a page header, is never taken for the stream's end.
#include "platform/ogg_stream.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr size_t kPageHeaderBytes = 27;  // up to and including the segment count
constexpr size_t kFlagsAt = 5;
constexpr size_t kSerialAt = 14;
constexpr size_t kChecksumAt = 22;
constexpr size_t kChecksumBytes = 4;
constexpr size_t kSegmentCountAt = 26;
constexpr unsigned char kEndOfStream = 0x04;
constexpr char kCapture[] = "OggS";
constexpr size_t kCaptureBytes = 4;
constexpr uint32_t kCrcPolynomial = 0x04C11DB7;  // Ogg's CRC-32: not reflected, starts at 0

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

// The size of the whole page starting at `at`, or 0 when no complete page with a correct checksum
// starts there.
size_t page_size(const std::vector<unsigned char>& bytes, size_t at) {
  if (at + kPageHeaderBytes > bytes.size()) return 0;
  if (std::memcmp(&bytes[at], kCapture, kCaptureBytes) != 0 || bytes[at + 4] != 0) return 0;
  const size_t segments = bytes[at + kSegmentCountAt];
  if (at + kPageHeaderBytes + segments > bytes.size()) return 0;
  size_t size = kPageHeaderBytes + segments;
  for (size_t s = 0; s < segments; ++s) size += bytes[at + kPageHeaderBytes + s];
  if (at + size > bytes.size()) return 0;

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

bool ogg_stream_complete(const std::vector<unsigned char>& bytes) {
  bool have_serial = false;
  uint32_t serial = 0;  // the logical stream the file begins with
  for (size_t at = 0; at < bytes.size();) {
    const size_t size = page_size(bytes, at);
    if (size == 0) {  // not a page: look for the next one
      const void* next = at + 1 < bytes.size()
                             ? std::memchr(&bytes[at + 1], kCapture[0], bytes.size() - at - 1)
                             : nullptr;
      if (next == nullptr) break;
      at = static_cast<size_t>(static_cast<const unsigned char*>(next) - bytes.data());
      continue;
    }
    const uint32_t page_serial = read_le32(&bytes[at + kSerialAt]);
    if (!have_serial) {
      serial = page_serial;
      have_serial = true;
    }
    if (page_serial == serial && (bytes[at + kFlagsAt] & kEndOfStream)) return true;
    at += size;
  }
  return false;
}

bool ogg_file_complete(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  return ogg_stream_complete(bytes);
}

std::string cut_short_line(const std::string& path) {
  return path + " is cut short (it does not end like a complete Ogg stream)";
}
