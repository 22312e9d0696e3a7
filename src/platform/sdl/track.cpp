// The track through SDL_mixer: decoded whole into one chunk (platform/track.cpp plays it).
//
// The file's bytes are read by the platform (SDL's own file calls take only the ANSI code page's
// names on Windows) and handed to the decoder from memory.
//
// A track cut anywhere past its headers still decodes, up to the cut, so the decoder reports no
// error; played, it would stop partway and pass for the real one. Its Ogg pages tell: a complete
// stream ends with a page that carries the end-of-stream flag.
#include "platform/ogg_stream.h"
#include "platform/platform.h"

Mix_Chunk* Load_Track(const std::string& path, std::string* error) {
  std::vector<unsigned char> bytes;
  if (!Read_File(path, &bytes, error)) return nullptr;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) {
    *error = "cannot read " + path + ": " + SDL_GetError();
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);  // 1: the loader closes the stream
  if (chunk == nullptr) {
    *error = "cannot decode " + path + ": " + Mix_GetError();
    return nullptr;
  }
  if (!ogg_stream_complete(bytes)) {
    *error = cut_short_line(path);
    Mix_FreeChunk(chunk);
    return nullptr;
  }
  return chunk;
}
