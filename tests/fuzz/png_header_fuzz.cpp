// libFuzzer target for the PNG header reader: any bytes, as bytes and as a file. A size it
// accepts must lie within the demo's bound, and the file must be left at its start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/png_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Png_Size picture;
  const bool read = Read_Png_Size(data, size, &picture);
  if (read && size < kPngHeaderBytes) std::abort();

  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;  // fmemopen takes no empty buffer
  std::string error;
  if (Check_Png_Header(file, "fuzz.png", &error)) {
    if (!read || picture.width == 0 || picture.height == 0 || picture.width > kLargestPictureSide ||
        picture.height > kLargestPictureSide || std::ftell(file) != 0) {
      std::abort();
    }
  } else if (error.empty()) {
    std::abort();
  }
  std::fclose(file);
  return 0;
}
