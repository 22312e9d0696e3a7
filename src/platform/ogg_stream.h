// What the Ogg pages of a track tell before it is decoded: whether its stream reaches its end,
// where that end lies, and how long the stream plays.
//
// A track cut anywhere past its headers still decodes, up to the cut, so the decoder reports no
// error. Its pages tell: the last page of a complete logical stream carries the end-of-stream
// flag. Whatever follows that page (a tag, padding, garbage) is not part of the stream; players
// ignore it, and the decoder is never handed it. The stream's first page holds the Vorbis
// identification header (channels and sample rate), and each page's granule position counts the
// samples decoded by the end of that page, so the length of the whole track is known from its
// pages alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the walk has found so far in the logical stream the bytes begin with.
struct ogg_stream_facts {
  bool vorbis = false;    // its first page begins with a Vorbis identification header
  int channels = 0;       // from that header
  uint32_t rate = 0;      // samples a second, from that header
  int64_t samples = -1;   // the largest granule position of its pages; -1 while none gives one
  bool complete = false;  // one of its pages, whole and with a correct checksum, ends it
  size_t end = 0;         // when complete: the bytes up to and including that page
};

// Walks the pages of a stream whose bytes arrive piece by piece (as a file is read).
class ogg_page_walk {
 public:
  // Walks on over `bytes`, everything read so far; `all` says that no more will come. Stops at
  // the end of the stream, or where the next page is not all there yet.
  void walk(const std::vector<unsigned char>& bytes, bool all);
  const ogg_stream_facts& facts() const { return facts_; }

 private:
  void take_page(const std::vector<unsigned char>& bytes, size_t size);

  ogg_stream_facts facts_;
  size_t at_ = 0;  // where the next page may start
  bool have_serial_ = false;
  uint32_t serial_ = 0;  // the logical stream the bytes begin with
};

// The line that says the track at `path` is cut short.
std::string cut_short_line(const std::string& path);
