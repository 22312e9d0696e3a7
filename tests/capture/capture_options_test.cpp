// The capture program's command line.
#include "capture/capture_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// One accepted command line: the arguments as the parser receives them, and every option value it
// must produce from them.
struct accepted_case {
  std::vector<const char*> args;
  capture_options expected;
};

// Builds the expected options with every field set explicitly, so a case states fps, seed, time
// window, output and kind, and falls back only on no replacing and a 1024 × 768 size, the values
// expected whenever a line has no --replace or --size.
capture_options options(int fps, unsigned seed, Sint32 from, Sint32 to, const char* output,
                        output_kind kind, bool replace = false, int width = 1024,
                        int height = 768) {
  capture_options o;
  o.width = width;
  o.height = height;
  o.replace = replace;
  o.fps = fps;
  o.seed = seed;
  o.from = from;
  o.to = to;
  o.output = output;
  o.kind = kind;
  return o;
}

// Lets a failing case show up in the test's output as its argument line, for example "--fps 30
// --seed 4294967295 ...", instead of raw bytes.
void PrintTo(const accepted_case& c, std::ostream* out) {
  for (const char* arg : c.args) *out << arg << " ";
}

class accepted : public ::testing::TestWithParam<accepted_case> {};

// Each field is compared on its own, so a failure names the one value that was parsed wrong.
TEST_P(accepted, ParsesEveryValue) {
  const accepted_case& c = GetParam();
  capture_options parsed;
  std::string error;
  // The argument count and array hold no program name: the case {"frames/"} must yield output
  // "frames/", so the parser reads the first element as a real argument.
  ASSERT_TRUE(
      parse_capture_options(static_cast<int>(c.args.size()), c.args.data(), &parsed, &error))
      << error;
  EXPECT_EQ(parsed.fps, c.expected.fps);
  EXPECT_EQ(parsed.seed, c.expected.seed);
  EXPECT_EQ(parsed.from, c.expected.from);
  EXPECT_EQ(parsed.to, c.expected.to);
  EXPECT_EQ(parsed.output, c.expected.output);
  EXPECT_EQ(parsed.kind, c.expected.kind);
  EXPECT_EQ(parsed.replace, c.expected.replace);
  EXPECT_EQ(parsed.width, c.expected.width);
  EXPECT_EQ(parsed.height, c.expected.height);
}

// The cases show options before or after the output, the defaults of 25 fps, seed 1 and the widest
// time window, and the kind taken from the output's ending: a trailing / gives PNG frames, .mp4 or
// .mkv in any letter case gives a video, so "pipe:1.mkv" is an mkv.
INSTANTIATE_TEST_SUITE_P(
    lines, accepted,
    ::testing::Values(
        accepted_case{
            {"frames/"},
            options(25, 1, kEarliestTime, kLatestTime, "frames/", output_kind::png_folder)},
        accepted_case{
            {"--fps", "30", "--seed", "4294967295", "--from", "-5", "--to", "900", "out/show.mkv"},
            options(30, 4294967295u, -5, 900, "out/show.mkv", output_kind::mkv)},
        accepted_case{{"show.mp4", "--to", "1000"},
                      options(25, 1, kEarliestTime, 1000, "show.mp4", output_kind::mp4)},
        accepted_case{
            {"--replace", "frames/"},
            options(25, 1, kEarliestTime, kLatestTime, "frames/", output_kind::png_folder, true)},
        accepted_case{
            {"pipe:1.mkv", "--replace"},
            options(25, 1, kEarliestTime, kLatestTime, "pipe:1.mkv", output_kind::mkv, true)},
        // After "--" an argument that starts with '-' is the output.
        accepted_case{{"--fps", "1000", "--", "-show.mp4"},
                      options(1000, 1, kEarliestTime, kLatestTime, "-show.mp4", output_kind::mp4)},
        accepted_case{
            {"--", "--replace/"},
            options(25, 1, kEarliestTime, kLatestTime, "--replace/", output_kind::png_folder)},
        // Leading zeros are still decimal; "-0" is zero.
        accepted_case{{"--seed", "0010", "--from", "-0", "a/"},
                      options(25, 10, 0, kLatestTime, "a/", output_kind::png_folder)},
        // Odd sides suit PNG frames, even ones a video, up to the largest drawable.
        accepted_case{{"--size", "1023x767", "a/"},
                      options(25, 1, kEarliestTime, kLatestTime, "a/", output_kind::png_folder,
                              false, 1023, 767)},
        accepted_case{
            {"--size", "16384x2", "v.mkv"},
            options(25, 1, kEarliestTime, kLatestTime, "v.mkv", output_kind::mkv, false, 16384, 2)},
        // Extensions in any case.
        accepted_case{{"SHOW.MP4"},
                      options(25, 1, kEarliestTime, kLatestTime, "SHOW.MP4", output_kind::mp4)},
        accepted_case{{"clip.Mkv"},
                      options(25, 1, kEarliestTime, kLatestTime, "clip.Mkv", output_kind::mkv)}));

// One refused command line, with a short reason that names the case and the exact error line the
// parser must give.
struct refused_case {
  const char* why;
  std::vector<const char*> args;
  std::string error;  // the whole line
};

void PrintTo(const refused_case& c, std::ostream* out) {
  *out << c.why;
}

class refused : public ::testing::TestWithParam<refused_case> {};

// Only the false result and the error text are checked; what the parser leaves in parsed after
// refusing is not looked at.
TEST_P(refused, SaysWhy) {
  const refused_case& c = GetParam();
  capture_options parsed;
  std::string error;
  EXPECT_FALSE(
      parse_capture_options(static_cast<int>(c.args.size()), c.args.data(), &parsed, &error));
  EXPECT_EQ(error, c.error);
}

// Shared start of the error for an unusable output; each case appends the offending argument after
// the colon and space, as in "...or .mkv: show.avi".
const char kOutputRule[] =
    "the output must be a folder ending in / (not . or ..), or end in .mp4 "
    "or .mkv: ";

// A value that is empty or starts with a space is shown in single quotes (' 25', '') and every
// other value bare. After "--" every argument counts as an output, so "--fps" and "1" are reported
// as two outputs. For an odd video size, the suggestion rounds each odd side up by one: 1023x767
// becomes 1024x768 and 2x1 becomes 2x2. The --fps range is 1 to 1000, the --seed range covers all
// 32 unsigned bits, times must fit a signed 32-bit value (2147483648 is refused) and each --size
// side runs from 1 to 16384.
INSTANTIATE_TEST_SUITE_P(
    lines, refused,
    ::testing::Values(
        refused_case{"no output", {}, "no output given"},
        refused_case{"other file type", {"show.avi"}, kOutputRule + std::string("show.avi")},
        refused_case{"folder without slash", {"frames"}, kOutputRule + std::string("frames")},
        refused_case{"root folder", {"/"}, kOutputRule + std::string("/")},
        refused_case{"working folder", {"./"}, kOutputRule + std::string("./")},
        refused_case{"two outputs", {"a/", "b/"}, "more than one output: a/ and b/"},
        refused_case{
            "two outputs after --", {"--", "a/", "-b/"}, "more than one output: a/ and -b/"},
        refused_case{
            "an option after --", {"--", "--fps", "1", "a/"}, "more than one output: --fps and 1"},
        refused_case{"zero rate",
                     {"--fps", "0", "a/"},
                     "bad value for --fps: 0 (a whole number, 1 to 1000)"},
        refused_case{"rate above 1000",
                     {"--fps", "1001", "a/"},
                     "bad value for --fps: 1001 (a whole number, 1 to 1000)"},
        refused_case{"rate with letters",
                     {"--fps", "25x", "a/"},
                     "bad value for --fps: 25x (a whole number, 1 to 1000)"},
        refused_case{"rate after a space",
                     {"--fps", " 25", "a/"},
                     "bad value for --fps: ' 25' (a whole number, 1 to 1000)"},
        refused_case{"rate with a plus",
                     {"--fps", "+25", "a/"},
                     "bad value for --fps: +25 (a whole number, 1 to 1000)"},
        refused_case{"rate in hexadecimal",
                     {"--fps", "0x19", "a/"},
                     "bad value for --fps: 0x19 (a whole number, 1 to 1000)"},
        refused_case{"empty rate",
                     {"--fps", "", "a/"},
                     "bad value for --fps: '' (a whole number, 1 to 1000)"},
        refused_case{"negative seed",
                     {"--seed", "-1", "a/"},
                     "bad value for --seed: -1 (a whole number, 0 to 4294967295)"},
        refused_case{"seed after a space",
                     {"--seed", " 7", "a/"},
                     "bad value for --seed: ' 7' (a whole number, 0 to 4294967295)"},
        refused_case{"seed past 32 bits",
                     {"--seed", "4294967296", "a/"},
                     "bad value for --seed: 4294967296 (a whole number, 0 to 4294967295)"},
        refused_case{"time with a plus",
                     {"--from", "+5", "a/"},
                     "bad value for --from: +5 (a whole number of milliseconds)"},
        refused_case{"time past 32 bits",
                     {"--to", "2147483648", "a/"},
                     "bad value for --to: 2147483648 (a whole number of milliseconds)"},
        refused_case{"a lone minus",
                     {"--to", "-", "a/"},
                     "bad value for --to: - (a whole number of milliseconds)"},
        refused_case{"size past the limit",
                     {"--size", "99999x99999", "a/"},
                     "bad value for --size: 99999x99999 (WxH, each side 1 to 16384 pixels)"},
        refused_case{"size with a plus",
                     {"--size", "+640x480", "a/"},
                     "bad value for --size: +640x480 (WxH, each side 1 to 16384 pixels)"},
        refused_case{"odd video size",
                     {"--size", "1023x767", "video.mp4"},
                     "a video's width and height must be even: --size 1023x767 (try --size "
                     "1024x768, or PNG frames to a folder, which take any size)"},
        refused_case{"odd video height",
                     {"--size", "2x1", "video.mkv"},
                     "a video's width and height must be even: --size 2x1 (try --size 2x2, or "
                     "PNG frames to a folder, which take any size)"},
        refused_case{
            "from after to", {"--from", "2000", "--to", "1000", "a/"}, "--from comes after --to"},
        refused_case{"value missing", {"a/", "--to"}, "--to needs a value"},
        refused_case{"unknown option", {"--quality", "9", "a/"}, "unknown option --quality"},
        refused_case{"a single dash option", {"-x", "a/"}, "unknown option -x"}));

// The help names the separators that end a folder's name here, and no other system's.
TEST(help, NamesThisSystemsSeparatorsOnly) {
  // The help must say that a folder is named by a trailing / and must mention neither Windows nor
  // a backslash.
  const std::string help = capture_help();
  EXPECT_NE(help.find("named by ending in /"), std::string::npos) << help;
  EXPECT_EQ(help.find("Windows"), std::string::npos) << help;
  EXPECT_EQ(help.find('\\'), std::string::npos) << help;
}

}  // namespace
