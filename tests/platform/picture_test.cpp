// Loading the picture: whatever layout the PNG file has, the painters get 4-byte pixels without a
// palette, colour for colour.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "platform/platform.h"
#include "platform/png_header.h"
#include "support/hostile_files.h"
#include "support/test_pictures.h"
#include "support/work_folder.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The colour words of a loaded picture, as 0xRRGGBB.
std::vector<Uint32> colours_of(SDL_Surface* picture) {
  std::vector<Uint32> colours;
  for (int y = 0; y < picture->h; ++y) {
    const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
    for (int x = 0; x < picture->w; ++x) {
      Uint32 word;
      std::memcpy(&word, row + 4 * x, sizeof word);
      Uint8 r, g, b;
      SDL_GetRGB(word, picture->format, &r, &g, &b);
      colours.push_back(Uint32{r} << 16 | Uint32{g} << 8 | b);
    }
  }
  return colours;
}

struct layout_case {
  const char* name;
  png_layout layout;
};

TEST(LoadPicture, EveryLayoutBecomes32BitColourForColour) {
  const layout_case cases[] = {{"rgba", png_layout::rgba},
                               {"rgb", png_layout::rgb},
                               {"grey", png_layout::grey},
                               {"palette", png_layout::palette}};
  const work_folder folder(false);
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path() + "/" + c.name + ".png";
    write_pattern_png(path, c.layout, kWidth, kHeight);
    std::string error;
    SDL_Surface* picture = Load_Picture(path, &error);
    ASSERT_NE(picture, nullptr) << error;
    ASSERT_EQ(picture->format->BytesPerPixel, 4);
    EXPECT_EQ(picture->format->palette, nullptr);
    ASSERT_EQ(picture->w, kWidth);
    ASSERT_EQ(picture->h, kHeight);
    const std::vector<Uint32> colours = colours_of(picture);
    size_t wrong = 0;
    for (int y = 0; y < picture->h; ++y) {
      for (int x = 0; x < picture->w; ++x)
        wrong += colours[static_cast<size_t>(y) * picture->w + x] != pattern_color(c.layout, x, y);
    }
    EXPECT_EQ(wrong, 0u);
    SDL_FreeSurface(picture);
  }
}

TEST(LoadPicture, AFileThatIsNoPictureGivesAReasonNamingIt) {
  const work_folder folder(false);
  const std::string path = folder.path() + "/text.png";
  folder.write_file("text.png", "this is no picture\n");
  std::string error;
  EXPECT_EQ(Load_Picture(path, &error), nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

// The size comes from the header alone, whatever the pixel data behind it; anything that is not a
// whole PNG header gives none.
TEST(PngHeader, GivesTheClaimedSizeOrNothing) {
  const struct {
    uint32_t width, height;
  } sizes[] = {{1, 1}, {256, 256}, {16384, 16384}, {20000, 1}, {0xFFFFFFFFu, 7}};
  for (const auto& size : sizes) {
    const std::string png = png_claiming(size.width, size.height);
    Png_Size read;
    ASSERT_TRUE(
        Read_Png_Size(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &read));
    EXPECT_EQ(read.width, size.width);
    EXPECT_EQ(read.height, size.height);
  }
  const std::string png = png_claiming(64, 64);
  std::string wrong_length = png;
  wrong_length[11] = 14;  // the IHDR chunk's length
  const std::string not_png[] = {"",
                                 "this is no picture",
                                 png.substr(0, kPngHeaderBytes - 1),
                                 "\x89PNG\r\n\x1a\n",
                                 wrong_length,
                                 "\x89PNG\r\n\x1a\n" + png.substr(16)};
  for (const std::string& bytes : not_png) {
    Png_Size read;
    EXPECT_FALSE(
        Read_Png_Size(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &read))
        << ::testing::PrintToString(bytes);
  }
}

// A picture beyond the bound, or not a file, is refused with a line that says so, before anything
// is decoded.
TEST(LoadPicture, RefusesWhatItMustNotDecode) {
  const work_folder folder(false);
  const struct {
    const char* name;
    std::string bytes;  // "" for a folder
    const char* says;
  } cases[] = {
      {"big.png", png_claiming(16384, 16384, 16, 6),
       "16384x16384 pixels; the demo takes pictures of up to 4096x4096"},
      {"wide.png", png_claiming(4097, 1), "4097x1"},
      {"empty.png", png_claiming(0, 5), "0x5"},
      {"folder.png", "", "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.path() + "/" + c.name;
    if (c.bytes.empty()) {
      folder.write_file(std::string(c.name) + "/inside", "x");
    } else {
      folder.write_file(c.name, c.bytes);
    }
    std::string error;
    EXPECT_EQ(Load_Picture(path, &error), nullptr) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// ---- Grey pictures with a transparent shade, and damaged files ----------------------------------

// Writes a `width` × `height` PNG file of `colour_type` (PNG_COLOR_TYPE_GRAY or _RGBA) and
// `bit_depth` bits a channel, whose rows `rows` gives, with a tRNS chunk naming the grey
// `transparent` as transparent when `transparent` >= 0. libpng's simplified API writes no tRNS.
void write_png_rows(const std::string& path, int width, int height, int bit_depth, int colour_type,
                    const std::vector<std::vector<png_byte>>& rows, int transparent) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    FAIL() << "libpng cannot write " << path;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bit_depth, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color_16 shade{};
  shade.gray = static_cast<png_uint_16>(transparent);
  if (transparent >= 0) png_set_tRNS(png, info, nullptr, 0, &shade);
  png_write_info(png, info);
  for (const std::vector<png_byte>& row : rows) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// A grey picture whose one transparent shade is 0, at 8 and 16 bits, and the same picture saved as
// RGBA (each grey in red, green and blue; alpha 0 where the grey is the transparent one): the
// painters must get the same colours from both.
TEST(LoadPicture, AGreyPictureWithATransparentShadeIsTheSameAsItsRgbaTwin) {
  const work_folder folder(false);
  const int transparent = 0;
  std::vector<std::vector<png_byte>> rgba_rows;
  for (int y = 0; y < kHeight; ++y) {
    std::vector<png_byte> row;
    for (int x = 0; x < kWidth; ++x) {
      const png_byte grey = static_cast<png_byte>((x * 7 + y * 3) & 0xFF);
      row.insert(row.end(), {grey, grey, grey, static_cast<png_byte>(grey == 0 ? 0 : 0xFF)});
    }
    rgba_rows.push_back(row);
  }
  const std::string rgba_path = folder.path() + "/rgba.png";
  write_png_rows(rgba_path, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, rgba_rows, -1);
  std::string error;
  SDL_Surface* rgba = Load_Picture(rgba_path, &error);
  ASSERT_NE(rgba, nullptr) << error;
  const std::vector<Uint32> expected = colours_of(rgba);
  SDL_FreeSurface(rgba);

  for (const int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    std::vector<std::vector<png_byte>> rows;
    for (int y = 0; y < kHeight; ++y) {
      std::vector<png_byte> row;
      for (int x = 0; x < kWidth; ++x) {
        const png_byte grey = rgba_rows[y][4 * x];
        row.push_back(grey);
        if (bits == 16) row.push_back(grey);  // grey × 257: the same shade at 16 bits
      }
      rows.push_back(row);
    }
    const std::string path = folder.path() + "/grey" + std::to_string(bits) + ".png";
    write_png_rows(path, kWidth, kHeight, bits, PNG_COLOR_TYPE_GRAY, rows, transparent);
    SDL_Surface* grey = Load_Picture(path, &error);
    ASSERT_NE(grey, nullptr) << error;
    ASSERT_EQ(grey->format->BytesPerPixel, 4);
    EXPECT_EQ(colours_of(grey), expected);
    SDL_FreeSurface(grey);
  }
}

// Each kind of damage is named: a PNG file whose compressed pixels, chunk checksum or header are
// damaged, or which is cut short, gives a line that says which.
TEST(LoadPicture, EachKindOfDamageGivesItsOwnReason) {
  const work_folder folder(false);
  const std::string good_path = folder.path() + "/good.png";
  write_pattern_png(good_path, png_layout::rgb, kWidth, kHeight);
  const std::string good = read_file(good_path);
  const size_t idat = good.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  const auto mend_crc = [](std::string* png, size_t type_at, size_t length) {
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png->data() + type_at),
                            static_cast<uInt>(4 + length));
    for (int i = 0; i < 4; ++i)
      (*png)[type_at + 4 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
  };
  const size_t idat_length =
      static_cast<unsigned char>(good[idat - 2]) << 8 | static_cast<unsigned char>(good[idat - 1]);
  std::string bad_checksum = good;
  bad_checksum[idat + 4 + idat_length] ^= 0x55;  // the chunk's CRC
  std::string bad_data = good;
  bad_data[idat + 4] ^= 0xFF;  // the zlib header, with the chunk's CRC mended
  mend_crc(&bad_data, idat, idat_length);
  std::string bad_header = good;
  bad_header[8 + 8 + 8] = 3;  // a bit depth of 3, with the chunk's CRC mended
  mend_crc(&bad_header, 12, 13);
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"checksum", bad_checksum, "CRC error"},
      {"compressed data", bad_data, "IDAT: invalid"},
      {"header", bad_header, "Invalid IHDR data"},
      {"cut short", good.substr(0, idat + 4 + idat_length / 2), "IDAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path() + "/" + c.name + ".png";
    folder.write_file(std::string(c.name) + ".png", c.bytes);
    std::string error;
    EXPECT_EQ(Load_Picture(path, &error), nullptr);
    EXPECT_NE(error.find(path + ": the PNG file is damaged: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find("Error reading the PNG file"), std::string::npos) << error;
  }
}

}  // namespace
