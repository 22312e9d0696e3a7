// The same show on Debian's two SDL 1.2s: demo_capture records one frame a second through the
// whole show with the classic library it was built against and again with libsdl1.2-compat (over
// SDL2) loaded in its place, and the frames must be the same, byte for byte. SDL only opens the
// window and the GL context; everything drawn must come out identical.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/demo_run.h"
#include "support/programs_under_test.h"
#include "support/x_server.h"

namespace {

constexpr char kScreen[] = "1024x768x24";
constexpr auto kCaptureTimeout = 180s;
constexpr int kShowFrames = 60;  // at one frame a second: 500, 1500, ..., 59500 ms

// Records the show at one frame a second into `frames/` of `folder`; true when it succeeded.
bool capture_show(const work_folder& folder,
                  std::vector<std::pair<std::string, std::string>> environment,
                  std::string* errors) {
  x_server server(kScreen);
  demo_run run(kCaptureProgram, server.display(), folder, std::move(environment),
               {"--fps", "1", "frames/"});
  const bool ended = run.process().wait_for_end(kCaptureTimeout);
  *errors = run.process().error_text();
  return ended && run.process().exit_status() == 0;
}

TEST(Sdl12Compat, DrawsTheSameFramesAsTheClassicLibrary) {
  if (*kSdl12CompatFolder == '\0') GTEST_SKIP() << "the build was given no libsdl1.2-compat";
  // The compat library takes the classic one's place, and brings SDL2 along.
  launch_options ldd{"ldd", {kCaptureProgram}, "", {{"LD_LIBRARY_PATH", kSdl12CompatFolder}}, {}};
  spawned_process resolved(ldd);
  ASSERT_TRUE(resolved.wait_for_end(kCaptureTimeout));
  EXPECT_NE(resolved.output_text().find(std::string(kSdl12CompatFolder) + "/libSDL-1.2.so.0"),
            std::string::npos)
      << resolved.output_text();
  EXPECT_NE(resolved.output_text().find("libSDL2-2.0.so"), std::string::npos);

  work_folder classic;
  work_folder compat;
  std::string errors;
  ASSERT_TRUE(capture_show(classic, {}, &errors)) << errors;
  ASSERT_TRUE(capture_show(compat, {{"LD_LIBRARY_PATH", kSdl12CompatFolder}}, &errors)) << errors;
  const std::vector<std::string> frames = folder_entries(classic.path() + "/frames");
  ASSERT_EQ(frames.size(), static_cast<size_t>(kShowFrames));
  ASSERT_EQ(folder_entries(compat.path() + "/frames"), frames);
  int differing = 0;
  for (const std::string& frame : frames) {
    const bool same = read_file(classic.path() + "/frames/" + frame) ==
                      read_file(compat.path() + "/frames/" + frame);
    EXPECT_TRUE(same) << frame;
    differing += !same;
  }
  std::printf("[figures] libsdl1.2-compat: %d of %d frames differ from the classic library's\n",
              differing, kShowFrames);
}

}  // namespace
