// Reading a track for decoding, on every platform: only its Ogg stream, and only when its pages
// show that it is whole and that decoding it stays within bounds.
//
// The file is read page by page up to the page that ends the stream, so whatever follows (a tag,
// padding of any size) is never read, let alone handed to the decoder. Before anything is decoded,
// the stream's length (its last granule position over its sample rate) is held against the
// longest track the demo takes, and the memory its decoding would take against a bound, so that no
// decoder meets a size it cannot count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ogg_stream.h"

constexpr int kLongestTrackSeconds = 5 * 60;  // the show plays 59 s
// Memory that decoding a track may take at once: its decoded samples and the loader's working
// copies (the shipped 60 s take about 21 MB). Far below the 2 GB where a loader's int sizes wrap.
constexpr int64_t kMostDecodingBytes = int64_t{128} << 20;
// The most of a file read while looking for its stream's end: a 5-minute Vorbis stream at the
// highest quality takes about 20 MB.
constexpr size_t kMostStreamBytes = size_t{64} << 20;
constexpr uint32_t kHighestRate = 384000;  // samples a second; studio recordings reach 384 kHz
constexpr int kDecodedSampleBytes = 2;     // the decoders give 16-bit samples

struct Track_Stream {
  std::vector<unsigned char> bytes;  // the file's first bytes; facts.end of them are the stream
  ogg_stream_facts facts;
};

// Reads the Ogg Vorbis stream at the start of the file at `path`. False with a one-line reason
// when the file cannot be read, is no Ogg Vorbis stream or is cut short.
bool Read_Track_Stream(const std::string& path, Track_Stream* track, std::string* error);

// True when decoding the stream `facts` tell of stays within the bounds above; `growth`: the bytes
// of memory the platform's loader takes for each decoded byte. False with a one-line reason.
bool Track_Fits(const std::string& path, const ogg_stream_facts& facts, double growth,
                std::string* error);
