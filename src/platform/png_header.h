// The size of a PNG picture, read from its header before anything is decoded, and the largest
// picture the demo takes.
//
// A PNG file starts with an 8-byte signature and then its IHDR chunk: a 4-byte length (13), the
// type "IHDR", the width and the height (32 bits each, big-endian) and five bytes of layout. A
// picture's decoded size follows from those figures alone, so a file of a few bytes that claims
// 16384 × 16384 pixels is refused before a decoder sets aside gigabytes for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The show paints a 256 × 256 picture; no sensible picture comes near this on either side. At it,
// the decoded picture takes 64 MB.
constexpr int kLargestPictureSide = 4096;
// The bytes of a PNG file up to the end of its IHDR chunk's data.
constexpr size_t kPngHeaderBytes = 29;

struct Png_Size {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size in the PNG header that `bytes` begin with; false when they do not begin with one (no
// signature, no IHDR chunk of the right length, or fewer than kPngHeaderBytes bytes).
bool Read_Png_Size(const unsigned char* bytes, size_t size, Png_Size* picture);

// Reads the header of the PNG file `file`, at its start, and leaves the file at its start again.
// True when the picture is a PNG of at most kLargestPictureSide on each side; otherwise false with
// a one-line reason that names `path` and gives the size against the limit.
bool Check_Png_Header(FILE* file, const std::string& path, std::string* error);
