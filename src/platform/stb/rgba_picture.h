// A PNG picture decoded to RGBA bytes by stb_image, for the platforms that have no SDL_image
// (Windows and the browser). Each wraps the bytes in a surface of its own kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct Rgba_Picture {
  int width = 0;
  int height = 0;
  // Rows packed top first, each pixel the bytes R, G, B, A; freed with std::free.
  std::unique_ptr<std::uint8_t[], void (*)(void*)> bytes{nullptr, std::free};
};

// Decodes the PNG file at `path`. On failure returns false and sets `error` to a line for the
// user that names the path.
bool Decode_Rgba_Picture(const std::string& path, Rgba_Picture* picture, std::string* error);
