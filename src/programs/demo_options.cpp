// Parsing the demo programs' options. The help's lines stay within 79 columns: an 80-column
// console breaks a full line before its last column.
#include "programs/demo_options.h"

// The two texts differ in the usage line's options, the option list and the last line; `name`
// appears only in the usage line, so it is the only part whose length can push that line past 79
// columns.
std::string Demo_Help(bool fullscreen, const std::string& name) {
  if (fullscreen) {
    return "usage: " + name +
           " [--native] [--full-detail]\n"
           "Plays the demo on the full screen, in a 1024x768 mode. A screen that refuses\n"
           "that mode shows it at the screen's own resolution instead, with one warning.\n"
           "\n"
           "  --native  the screen's own resolution, with no change of mode; the show keeps\n"
           "            its 4:3 shape, with black bars at the sides of a wider screen\n"
           "  --full-detail  always draw with every pixel of the screen; without it the\n"
           "            show is drawn with fewer pixels, scaled up, while frames would\n"
           "            come late\n"
           "  --help    show this help and exit\n"
           "\n"
           "Escape ends the show.\n";
  }
  return "usage: " + name +
         " [--size WxH] [--full-detail]\n"
         "Plays the demo in a window that can be resized; the show keeps its 4:3 shape,\n"
         "with black bars where the window is wider or taller.\n"
         "\n"
         "  --size WxH  open the window W pixels wide and H high (default 1024x768);\n"
         "              one too large for the desktop is scaled down, same shape\n"
         "  --full-detail  always draw with every pixel of the window; without it the\n"
         "              show is drawn with fewer pixels, scaled up, while frames\n"
         "              would come late\n"
         "  --help      show this help and exit\n"
         "\n"
         "Escape or closing the window ends the show.\n";
}

bool Parse_Demo_Options(bool fullscreen, int argc, const char* const* argv, Demo_Options* options,
                        std::string* error) {
  // The options are built in a local copy and written to `options` only when every argument
  // parses, so a failure leaves the caller's options untouched.
  Demo_Options parsed;
  parsed.display.fit_desktop = !fullscreen;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // Asking for help does not stop the loop: a later unknown option still fails, so "--help
    // --bogus" gives the error, not the help.
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
    } else if (arg == "--full-detail") {
      parsed.full_detail = true;
    } else if (fullscreen && arg == "--native") {
      parsed.display.native = true;
    } else if (!fullscreen && (arg == "--size" || arg.rfind("--size=", 0) == 0)) {
      std::string size;
      // The value is either the next argument or the text after '='; rfind with position 0 above
      // is a prefix test.
      if (arg == "--size") {
        if (i + 1 == argc) {
          *error = "--size needs a value, such as 1920x1080";
          return false;
        }
        // The next argument is taken whatever it is, so "--size --help" fails with a bad value
        // rather than showing the help.
        size = argv[++i];
      } else {
        // "--size=" gives an empty value, which has no 'x' and so is rejected as a bad value.
        size = arg.substr(std::string("--size=").size());
      }
      if (!Parse_Size(size, &parsed.display.width, &parsed.display.height)) {
        *error = "bad value for --size: " + size + " (WxH, such as 1920x1080)";
        return false;
      }
      // A repeated --size is accepted: the last one sets the width and height.
      parsed.display.size_asked = true;
    } else {
      *error = (arg.size() > 1 && arg[0] == '-' ? "unknown option " : "unexpected argument ") + arg;
      return false;
    }
  }
  *options = parsed;
  return true;
}
