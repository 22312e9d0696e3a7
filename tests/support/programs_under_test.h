// Where the programs under test and their data lie (set by the build), and the names of the files
// the show reads.
#pragma once

constexpr char kWindowProgram[] = TEST_WINDOW_PROGRAM;
constexpr char kFullscreenProgram[] = TEST_FULLSCREEN_PROGRAM;
constexpr char kCaptureProgram[] = TEST_CAPTURE_PROGRAM;
constexpr char kBuildDataFolder[] = TEST_DATA_DIR;
// Where installing puts the data, the last place the programs look: "/usr/share/games/organ-demo/".
constexpr char kInstalledDataFolder[] = TEST_INSTALLED_DATA_FOLDER;
// A build tree configured with DEMO_SANITIZE=ON (AddressSanitizer and UndefinedBehaviorSanitizer)
// whose programs some tests run as well; "" when the build was given none.
constexpr char kSanitizedBuild[] = TEST_SANITIZED_BUILD;
// The folder of libsdl1.2-compat's libSDL-1.2.so.0, loaded in place of the classic SDL 1.2 through
// LD_LIBRARY_PATH; "" when the build was given none.
constexpr char kSdl12CompatFolder[] = TEST_SDL12_COMPAT_DIR;
constexpr char kSuppressionFolder[] = TEST_SUPPRESSION_DIR;  // sanitizer and valgrind suppressions

constexpr char kPictureName[] = "Devil-goat.png";
constexpr char kMusicName[] = "organ.ogg";
