// The Windows C library's random numbers in a Linux program: preloaded (LD_PRELOAD), this library's
// srand and rand take the place of glibc's in the Linux demo_capture, which then draws the same
// particles as the Windows build does with msvcrt.dll's generator.
//
// The particles are the only part of the show that uses rand, and each platform's build takes its
// own C library's: glibc's additive feedback generator (RAND_MAX 2^31 − 1) and msvcrt's linear
// congruential one (RAND_MAX 32767) give other numbers from the same seed, so the two builds'
// fountains differ, and so does the last panel, which the last particle's colour tints. With this
// generator the Linux frames must equal the Windows frames everywhere: what remains different then
// is not the random numbers.
#include <cstdint>

namespace {

// msvcrt.dll: state = state × 214013 + 2531011 (mod 2^32), and rand gives bits 16 to 30 of it.
constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 2531011;
constexpr int kOutputShift = 16;
constexpr std::uint32_t kRandMax = 0x7FFF;

std::uint32_t state = 1;  // as after srand(1), the C standard's start

}  // namespace

extern "C" void srand(unsigned seed) {
  state = seed;
}

extern "C" int rand() {
  state = state * kMultiplier + kIncrement;
  return static_cast<int>((state >> kOutputShift) & kRandMax);
}
