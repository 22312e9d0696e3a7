// libFuzzer target for the Ogg page walk: any bytes, whole or arriving in pieces of a size the
// input's first byte chooses. Beyond the sanitizers' findings, the walk must find the same facts
// either way, and never an end past the bytes it was given.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ogg_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0];
  const std::vector<unsigned char> bytes(data + 1, data + size);

  ogg_page_walk at_once;  // every byte there from the start
  at_once.walk(bytes, true);
  const ogg_stream_facts whole = at_once.facts();
  if (whole.complete && (whole.end == 0 || whole.end > bytes.size())) std::abort();
  if (whole.vorbis && (whole.rate == 0 || whole.channels == 0)) std::abort();

  ogg_page_walk walk;
  std::vector<unsigned char> arrived;
  for (size_t at = 0; at < bytes.size() && !walk.facts().complete; at += piece) {
    const size_t end = at + piece < bytes.size() ? at + piece : bytes.size();
    arrived.insert(arrived.end(), bytes.begin() + static_cast<long>(at),
                   bytes.begin() + static_cast<long>(end));
    walk.walk(arrived, arrived.size() == bytes.size());
  }
  const ogg_stream_facts& pieces = walk.facts();
  if (pieces.complete != whole.complete || pieces.end != whole.end ||
      pieces.vorbis != whole.vorbis || pieces.rate != whole.rate ||
      pieces.channels != whole.channels || pieces.samples != whole.samples) {
    std::abort();
  }
  return 0;
}
