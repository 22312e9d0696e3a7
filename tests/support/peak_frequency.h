// Where a tone's energy lies: Goertzel's single-frequency transform, tried at every whole Hz of a
// range, picks the frequency with the most power. A tone test needs one number (the pitch heard),
// not a spectrum, and this gives it to the Hz without a library.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// The frequency in whole Hz between `low` and `high` where `frames` samples at `rate` Hz have the
// most energy: samples[0], samples[stride], samples[2 * stride] and so on (a stride of the channel
// count reads one channel of interleaved frames).
inline int peak_frequency(const int16_t* samples, size_t frames, size_t stride, double rate,
                          int low, int high) {
  int best = low;
  double best_power = -1;
  for (int f = low; f <= high; ++f) {
    const double k = 2 * std::cos(2 * M_PI * f / rate);
    double s1 = 0;
    double s2 = 0;
    for (size_t i = 0; i < frames; ++i) {
      const double s0 = samples[i * stride] + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    if (power > best_power) best_power = power, best = f;
  }
  return best;
}
