// stb_image (Debian's libstb-dev) is compiled here once, for PNG files only, and asked for every
// picture as RGBA bytes: the layout SDL_image gives an RGBA PNG on Linux, so that the painters
// read the same words on every platform.
#include "platform/stb/rgba_picture.h"

#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG         // the demo's picture is a PNG file; no other decoders are needed
#define STBI_FAILURE_USERMSG  // reasons for a user ("Image not of any known type, or corrupt")
#include <stb_image.h>

namespace {
constexpr int kRgbaChannels = 4;  // bytes a pixel: R, G, B, A
}  // namespace

bool Decode_Rgba_Picture(const std::string& path, Rgba_Picture* picture, std::string* error) {
  int channels_in_file = 0;
  stbi_uc* rgba =
      stbi_load(path.c_str(), &picture->width, &picture->height, &channels_in_file, kRgbaChannels);
  if (rgba == nullptr) {
    const char* reason = stbi_failure_reason();  // null when stb_image gives no reason
    *error = "cannot load " + path + ": " + (reason != nullptr ? reason : "not a readable picture");
    return false;
  }
  picture->bytes.reset(rgba);
  return true;
}
