// Where the programs under test and their data lie (set by the build), and the names of the files
// the show reads.
#pragma once

constexpr char kWindowProgram[] = TEST_WINDOW_PROGRAM;
constexpr char kFullscreenProgram[] = TEST_FULLSCREEN_PROGRAM;
constexpr char kCaptureProgram[] = TEST_CAPTURE_PROGRAM;
constexpr char kBuildDataFolder[] = TEST_DATA_DIR;
// A build tree configured with DEMO_SANITIZE=ON (AddressSanitizer and UndefinedBehaviorSanitizer)
// whose programs some tests run as well; "" when the build was given none.
constexpr char kSanitizedBuild[] = TEST_SANITIZED_BUILD;
constexpr char kSuppressionFolder[] = TEST_SUPPRESSION_DIR;  // sanitizer and valgrind suppressions

constexpr char kPictureName[] = "Devil-goat.png";
constexpr char kMusicName[] = "organ.ogg";
