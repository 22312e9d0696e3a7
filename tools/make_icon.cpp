// make_icon PICTURE.png ICON.ico: the Windows programs' icon, made from the demo's own picture.
//
// An .ico file is a small directory of images, one for each size Windows may draw: 16 pixels (a
// window's caption, Explorer's lists), 24, 32 (the task bar), 48 (Explorer's icons) and 256 (large
// icons). Since Windows Vista an entry may hold a whole PNG file, which is how the 256 × 256 image
// is stored: the generated picture's PNG bytes, unchanged. The small sizes are stored the classic
// way, as 32-bit bitmaps (BGRA rows bottom to top, behind a BITMAPINFOHEADER whose height counts
// the 1-bit transparency mask after the pixels twice), each the picture shrunk by averaging the
// pixels it covers, weighted by their alpha. The file opens with a 6-byte header and a 16-byte
// directory entry per image (all numbers little-endian). The output is the same on every run.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "picture.h"

namespace {

constexpr int kIconSide = 256;  // pixels; written as 0 in the entry's byte-wide fields
constexpr int kSmallSides[] = {16, 24, 32, 48};   // pixels, the bitmaps before the PNG
constexpr std::uint32_t kBitmapHeaderBytes = 40;  // BITMAPINFOHEADER
constexpr int kRgbaChannels = 4;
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

// The picture (`rgba`, kIconSide square) shrunk to `side` × `side`: each pixel the average of the
// source pixels whose centres fall in it, colours weighted by alpha.
std::vector<unsigned char> shrunk(const std::vector<std::uint8_t>& rgba, int side) {
  std::vector<unsigned char> out(static_cast<size_t>(side) * side * kRgbaChannels);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double sum[kRgbaChannels] = {};
      int count = 0;
      for (int sy = y * kIconSide / side; sy < (y + 1) * kIconSide / side; ++sy) {
        for (int sx = x * kIconSide / side; sx < (x + 1) * kIconSide / side; ++sx) {
          const std::uint8_t* p = &rgba[(static_cast<size_t>(sy) * kIconSide + sx) * kRgbaChannels];
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
          sum[3] += p[3];
          ++count;
        }
      }
      unsigned char* q = &out[(static_cast<size_t>(y) * side + x) * kRgbaChannels];
      for (int c = 0; c < 3; ++c)
        q[c] = sum[3] > 0 ? static_cast<unsigned char>(sum[c] / sum[3] + 0.5) : 0;
      q[3] = static_cast<unsigned char>(sum[3] / count + 0.5);
    }
  }
  return out;
}

// A `side` × `side` RGBA image as an icon's bitmap: the header, BGRA rows bottom to top, and the
// transparency mask (all 0: the alpha channel says it), each mask row padded to 4 bytes.
std::vector<unsigned char> icon_bitmap(const std::vector<unsigned char>& rgba, int side) {
  std::vector<unsigned char> bmp;
  put32(&bmp, kBitmapHeaderBytes);
  put32(&bmp, static_cast<std::uint32_t>(side));
  put32(&bmp, static_cast<std::uint32_t>(2 * side));  // the pixels and the mask
  put16(&bmp, kColourPlanes);
  put16(&bmp, kBitsPerPixel);
  for (int i = 0; i < 6; ++i) put32(&bmp, 0);  // no compression, sizes and colours unset
  for (int y = side - 1; y >= 0; --y) {
    for (int x = 0; x < side; ++x) {
      const unsigned char* p = &rgba[(static_cast<size_t>(y) * side + x) * kRgbaChannels];
      bmp.insert(bmp.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  const size_t mask_row_bytes = static_cast<size_t>((side + 31) / 32) * 4;
  bmp.insert(bmp.end(), mask_row_bytes * side, 0);
  return bmp;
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
  // The images, smallest first, as Windows' own icons list them; the PNG is kept as it is.
  const std::vector<std::uint8_t> picture = draw_goat_emblem(kIconSide);
  std::vector<std::vector<unsigned char>> images;
  std::vector<int> sides;
  for (int side : kSmallSides) {
    images.push_back(icon_bitmap(shrunk(picture, side), side));
    sides.push_back(side);
  }
  images.push_back(png);
  sides.push_back(kIconSide);

  std::vector<unsigned char> icon;
  put16(&icon, 0);  // reserved
  put16(&icon, kIconType);
  put16(&icon, static_cast<std::uint16_t>(images.size()));
  std::uint32_t at = kHeaderBytes + kEntryBytes * static_cast<std::uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    icon.push_back(static_cast<unsigned char>(sides[i] & 0xFF));  // width and height: 0 is 256
    icon.push_back(static_cast<unsigned char>(sides[i] & 0xFF));
    icon.push_back(0);  // no palette
    icon.push_back(0);  // reserved
    put16(&icon, kColourPlanes);
    put16(&icon, kBitsPerPixel);
    put32(&icon, static_cast<std::uint32_t>(images[i].size()));
    put32(&icon, at);  // where the image starts
    at += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) icon.insert(icon.end(), image.begin(), image.end());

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
