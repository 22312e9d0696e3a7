// make_icon PICTURE.png ICON.ico: the Windows programs' icon, made from the demo's own picture.
//
// An .ico file is a small directory of images. Since Windows Vista an entry may hold a whole PNG
// file, which is how 256 × 256 icons are stored; Windows draws the smaller sizes it needs from it.
// So the icon is the generated picture's PNG bytes, unchanged, behind a 6-byte header and one
// 16-byte directory entry (all numbers little-endian). The output is the same on every run.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atomic_file.h"

namespace {

constexpr int kIconSide = 256;          // pixels; written as 0 in the entry's byte-wide fields
constexpr std::uint16_t kIconType = 1;  // 1: icon (2 would be a cursor)
constexpr std::uint16_t kColourPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 32;  // RGBA
constexpr std::uint32_t kHeaderBytes = 6;
constexpr std::uint32_t kEntryBytes = 16;
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kWidthAt = 16;  // the PNG's IHDR width and height, big-endian 32-bit words
constexpr size_t kHeightAt = 20;

void put16(std::vector<unsigned char>* out, std::uint16_t value) {
  out->push_back(static_cast<unsigned char>(value & 0xFF));
  out->push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>* out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t big_endian32(const std::vector<unsigned char>& bytes, size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// True when `png` is a PNG file of kIconSide × kIconSide pixels.
bool fits(const std::vector<unsigned char>& png) {
  if (png.size() < kHeightAt + 4) return false;
  for (size_t i = 0; i < sizeof kPngSignature; ++i)
    if (png[i] != kPngSignature[i]) return false;
  return big_endian32(png, kWidthAt) == kIconSide && big_endian32(png, kHeightAt) == kIconSide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon PICTURE.png ICON.ico\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  if (!in || !fits(png)) {
    std::fprintf(stderr, "make_icon: %s is no %d x %d PNG file\n", argv[1], kIconSide, kIconSide);
    return 1;
  }
  std::vector<unsigned char> icon;
  put16(&icon, 0);  // reserved
  put16(&icon, kIconType);
  put16(&icon, 1);    // one image
  icon.push_back(0);  // width and height: 0 stands for 256
  icon.push_back(0);
  icon.push_back(0);  // no palette
  icon.push_back(0);  // reserved
  put16(&icon, kColourPlanes);
  put16(&icon, kBitsPerPixel);
  put32(&icon, static_cast<std::uint32_t>(png.size()));
  put32(&icon, kHeaderBytes + kEntryBytes);  // where the image starts
  icon.insert(icon.end(), png.begin(), png.end());

  std::string error;
  const bool written = write_file_atomically(
      argv[2],
      [&](const std::string& temp, std::string* err) {
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(icon.data()),
                  static_cast<std::streamsize>(icon.size()));
        out.close();
        if (!out) *err = "cannot write " + temp;
        return static_cast<bool>(out);
      },
      &error);
  if (!written) {
    std::fprintf(stderr, "make_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
