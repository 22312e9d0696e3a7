// The demo programs' command line: what each option asks for, and the one line a wrong one gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/demo_options.h"

namespace {

// Each case is one program (window or full screen), its arguments without a program name, and the
// expected outcome; the display fields and help matter only when ok, and error is a piece the
// reason must contain, only when not ok.
struct options_case {
  const char* what;
  bool fullscreen;
  std::vector<const char*> arguments;
  bool ok;
  int width, height;  // the display asked for, when ok
  bool native;
  bool help;
  const char* error;  // a part of the reason, when not ok
};

// Both programs default to 1024 x 768; --native leaves that size as it is and sets only the flag.
// Accepted sides run from 1 to 16384: 0, a negative side, 16385 and trailing text after the height
// are all refused.
const options_case kCases[] = {
    {"no option: the default window, fitted to the desktop",
     false,
     {},
     true,
     1024,
     768,
     false,
     false,
     ""},
    {"a window size", false, {"--size", "1920x1080"}, true, 1920, 1080, false, false, ""},
    {"a window size after =", false, {"--size=1440x1080"}, true, 1440, 1080, false, false, ""},
    {"help in the window program", false, {"--help"}, true, 1024, 768, false, true, ""},
    {"-h too", true, {"-h"}, true, 1024, 768, false, true, ""},
    {"full screen: the 1024 x 768 mode", true, {}, true, 1024, 768, false, false, ""},
    {"full screen at the screen's own size", true, {"--native"}, true, 1024, 768, true, false, ""},
    {"an unknown option",
     false,
     {"--fullscreen"},
     false,
     0,
     0,
     false,
     false,
     "unknown option --fullscreen"},
    {"--native is the full-screen program's",
     false,
     {"--native"},
     false,
     0,
     0,
     false,
     false,
     "unknown option --native"},
    {"--size is the window program's",
     true,
     {"--size", "800x600"},
     false,
     0,
     0,
     false,
     false,
     "unknown option --size"},
    {"a stray argument",
     false,
     {"show.mp4"},
     false,
     0,
     0,
     false,
     false,
     "unexpected argument show.mp4"},
    {"--size without its value", false, {"--size"}, false, 0, 0, false, false, "needs a value"},
    {"no height", false, {"--size", "1920x"}, false, 0, 0, false, false, "bad value for --size"},
    {"no x", false, {"--size", "1920"}, false, 0, 0, false, false, "bad value for --size"},
    {"a zero side", false, {"--size", "0x600"}, false, 0, 0, false, false, "bad value"},
    {"a negative side", false, {"--size", "-800x600"}, false, 0, 0, false, false, "bad value"},
    {"a side past the largest",
     false,
     {"--size", "16385x600"},
     false,
     0,
     0,
     false,
     false,
     "bad value"},
    {"the largest side", false, {"--size", "16384x16384"}, true, 16384, 16384, false, false, ""},
    {"trailing text", false, {"--size", "800x600px"}, false, 0, 0, false, false, "bad value"},
};

// ValuesIn runs the test once for every entry of kCases.
class demo_options_test : public ::testing::TestWithParam<options_case> {};

TEST_P(demo_options_test, ReadsTheCommandLine) {
  const options_case& c = GetParam();
  Demo_Options options;
  std::string error;
  // The argument count comes from the vector's size, so an empty list passes zero and the parser
  // must not read the pointer.
  const bool ok = Parse_Demo_Options(c.fullscreen, static_cast<int>(c.arguments.size()),
                                     c.arguments.data(), &options, &error);
  // On a wrong outcome the case stops here and the message shows the reason the parser gave.
  ASSERT_EQ(ok, c.ok) << c.what << ": " << error;
  if (!ok) {
    // A substring match lets "bad value" cover all the malformed --size values while the longer
    // entries pin the full wording.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // The reason must fit on a single line with no newline, however the argument went wrong.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    return;
  }
  EXPECT_EQ(options.display.width, c.width) << c.what;
  EXPECT_EQ(options.display.height, c.height) << c.what;
  EXPECT_EQ(options.display.native, c.native) << c.what;
  // Fitting to the desktop depends only on which program runs, never on the options: true for the
  // window program, false for the full-screen one.
  EXPECT_EQ(options.display.fit_desktop, !c.fullscreen) << c.what;
  EXPECT_EQ(options.help, c.help) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Arguments, demo_options_test, ::testing::ValuesIn(kCases));

// Every option a program takes is in its help.
TEST(DemoHelp, NamesEveryOption) {
  // Each program's help must name its own options, including --full-detail, which both take.
  for (const char* option : {"--size WxH", "--full-detail", "--help"}) {
    EXPECT_NE(Demo_Help(false, "demo_window").find(option), std::string::npos) << option;
  }
  for (const char* option : {"--native", "--full-detail", "--help"}) {
    EXPECT_NE(Demo_Help(true, "demo_fullscreen").find(option), std::string::npos) << option;
  }
  // The window program's help must not offer the full-screen-only --native.
  EXPECT_EQ(Demo_Help(false, "demo_window").find("--native"), std::string::npos);
}

// --full-detail, which holds the render size at the output's box, in either program and with
// either program's other options; off unless given.
struct full_detail_case {
  bool fullscreen;
  std::vector<const char*> arguments;
  bool full_detail;
};

// --full-detail is accepted in either position next to the other options, and --native alone
// leaves it off.
const full_detail_case kFullDetailCases[] = {
    {false, {}, false},
    {true, {}, false},
    {false, {"--full-detail"}, true},
    {true, {"--full-detail"}, true},
    {false, {"--size", "1920x1080", "--full-detail"}, true},
    {true, {"--full-detail", "--native"}, true},
    {true, {"--native"}, false},
};

TEST(DemoOptions, FullDetailInEitherProgram) {
  for (const full_detail_case& c : kFullDetailCases) {
    Demo_Options options;
    std::string error;
    // ASSERT_TRUE inside the loop ends the whole test at the first case the parser refuses.
    ASSERT_TRUE(Parse_Demo_Options(c.fullscreen, static_cast<int>(c.arguments.size()),
                                   c.arguments.data(), &options, &error))
        << error;
    EXPECT_EQ(options.full_detail, c.full_detail) << c.arguments.size() << " arguments";
  }
  std::string error;
  Demo_Options options;
  const char* const value[] = {"--full-detail=yes"};
  // --size takes its value after =, but --full-detail is a bare flag, so "--full-detail=yes" is
  // refused as an unknown option rather than read as the flag.
  EXPECT_FALSE(Parse_Demo_Options(false, 1, value, &options, &error));
  EXPECT_NE(error.find("unknown option --full-detail=yes"), std::string::npos) << error;
}

}  // namespace
