// stb_image (Debian's libstb-dev) is compiled here once, for PNG files only, and asked for every
// picture as RGBA bytes: the layout SDL_image gives an RGBA PNG on Linux, so that the painters
// read the same words on every platform. The file is opened by the platform (with a wide-character
// name on Windows) and read from the open file.
#include "platform/stb/rgba_picture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/platform.h"
#include "platform/png_header.h"

// stb_image's own bound on either side of a picture, the demo's: a file that passes the header
// check yet claims more within its data is refused by the decoder too, before it allocates.
#define STBI_MAX_DIMENSIONS 4096
static_assert(STBI_MAX_DIMENSIONS == kLargestPictureSide, "the decoder's bound is the demo's");
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG         // the demo's picture is a PNG file; no other decoders are needed
#define STBI_FAILURE_USERMSG  // reasons for a user ("Image not of any known type, or corrupt")
#include <stb_image.h>

namespace {
constexpr int kRgbaChannels = 4;  // bytes a pixel: R, G, B, A
}  // namespace

bool Decode_Rgba_Picture(const std::string& path, Rgba_Picture* picture, std::string* error) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(Open_Regular_File(path, error), std::fclose);
  if (file == nullptr || !Check_Png_Header(file.get(), path, error)) return false;
  int channels_in_file = 0;
  stbi_uc* rgba = stbi_load_from_file(file.get(), &picture->width, &picture->height,
                                      &channels_in_file, kRgbaChannels);
  if (rgba == nullptr) {
    const char* reason = stbi_failure_reason();  // null when stb_image gives no reason
    *error = "cannot load " + path + ": " + (reason != nullptr ? reason : "not a readable picture");
    return false;
  }
  picture->bytes.reset(rgba);
  return true;
}
