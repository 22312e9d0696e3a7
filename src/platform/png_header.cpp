// Reading a PNG file's size from its header, and holding it against the largest picture.
#include "platform/png_header.h"

#include <cstdio>
#include <cstring>

namespace {

// The eight bytes that open every PNG file. They are compared byte for byte, so a file of any
// other format fails the first test.
constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kSignatureBytes = sizeof kSignature;
constexpr uint32_t kHeaderChunkBytes = 13;
constexpr char kHeaderChunkType[] = "IHDR";
// These are offsets into the header. The length is at 8, the type at 12, the width at 16 and the
// height at 20. The 13 bytes of IHDR data end at 8 + 4 + 4 + 13 = 29, which is kPngHeaderBytes.
constexpr size_t kLengthAt = kSignatureBytes;
constexpr size_t kTypeAt = kLengthAt + 4;
constexpr size_t kWidthAt = kTypeAt + 4;
constexpr size_t kHeightAt = kWidthAt + 4;

// Assembles four big-endian bytes. For example, 00 00 01 00 gives 256.
uint32_t read_be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

bool Read_Png_Size(const unsigned char* bytes, size_t size, Png_Size* picture) {
  // The size test comes first, so the comparisons and reads after it never go past `size` bytes.
  if (size < kPngHeaderBytes || std::memcmp(bytes, kSignature, kSignatureBytes) != 0 ||
      read_be32(bytes + kLengthAt) != kHeaderChunkBytes ||
      std::memcmp(bytes + kTypeAt, kHeaderChunkType, 4) != 0) {
    return false;
  }
  picture->width = read_be32(bytes + kWidthAt);
  picture->height = read_be32(bytes + kHeightAt);
  return true;
}

bool Check_Png_Header(FILE* file, const std::string& path, std::string* error) {
  unsigned char header[kPngHeaderBytes];
  // A short file leaves `got` under kPngHeaderBytes, and Read_Png_Size refuses it.
  const size_t got = std::fread(header, 1, sizeof header, file);
  Png_Size picture;
  if (!Read_Png_Size(header, got, &picture)) {
    *error = "cannot load " + path + ": not a PNG picture";
    return false;
  }
  // A zero side is refused as well as one over the limit. The limit is compared as an unsigned
  // 32-bit value, so widths above INT_MAX are caught too.
  if (picture.width == 0 || picture.height == 0 || picture.width > kLargestPictureSide ||
      picture.height > kLargestPictureSide) {
    *error = "cannot load " + path + ": it is " + std::to_string(picture.width) + "x" +
             std::to_string(picture.height) + " pixels; the demo takes pictures of up to " +
             std::to_string(kLargestPictureSide) + "x" + std::to_string(kLargestPictureSide);
    return false;
  }
  // Rewinding puts the decoder back at the signature, because the header bytes have already been
  // consumed.
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    *error = "cannot load " + path + ": cannot read it from the start again";
    return false;
  }
  return true;
}
