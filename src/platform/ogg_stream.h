// Telling a whole Ogg track from one cut short. A track cut anywhere past its headers still
// decodes, up to the cut, so the decoder reports no error. Its pages tell: the last page of a
// complete logical stream carries the end-of-stream flag. Whatever follows that page (a tag,
// padding, garbage) is not part of the stream, and players ignore it.
#pragma once

#include <string>
#include <vector>

// True when the logical stream that `bytes` begin with reaches its end: one of its pages, whole
// and with a correct checksum, carries the end-of-stream flag.
bool ogg_stream_complete(const std::vector<unsigned char>& bytes);

// The same for the file at `path`; false when it cannot be read.
bool ogg_file_complete(const std::string& path);

// The line that says the track at `path` is cut short.
std::string cut_short_line(const std::string& path);
