// The GL calls of a live run, recorded by apitrace: a frame loop that keeps up sends exactly the
// calls the loop sent before it had a render size (the frame, the events, the swap), argument for
// argument, with no off-screen pass; one that falls behind does draw off screen and scale up, so
// the comparison can tell the two apart. The frames come from frame_calls_probe on a private X
// server, with a fixed seed and a clock of the probe's own.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/spawned_process.h"
#include "support/work_folder.h"
#include "support/x_server.h"

namespace {

constexpr char kProbe[] = FRAME_CALLS_PROBE;
constexpr char kApitrace[] = "/usr/bin/apitrace";  // from Debian's package
constexpr int kFrames = 30;  // 1.2 s of the show: the wall and its first frames
constexpr auto kRunTimeout = std::chrono::seconds(120);

// The calls of the probe run in `mode` as apitrace dumps them, one a line, addresses blanked
// (they differ from run to run), the process's own name left out.
std::vector<std::string> traced_calls(const std::string& display, const work_folder& folder,
                                      const std::string& mode) {
  const std::string trace = folder.path() + "/" + mode + ".trace";
  {
    launch_options options;
    options.program = kApitrace;
    options.arguments = {"trace", "--output=" + trace, kProbe, mode, std::to_string(kFrames)};
    options.working_folder = folder.path();
    options.environment = {{"DISPLAY", display}};
    spawned_process run(options);
    EXPECT_TRUE(run.wait_for_end(kRunTimeout)) << mode;
    EXPECT_EQ(run.exit_status(), 0) << mode << ": " << run.error_text();
  }
  launch_options dumping;
  dumping.program = kApitrace;
  dumping.arguments = {"dump", "--call-nos=no", "--color=never", trace};
  spawned_process dump(dumping);
  EXPECT_TRUE(dump.wait_for_end(kRunTimeout));
  const std::regex address("0x[0-9a-f]+");
  std::vector<std::string> calls;
  for (const output_line& line : dump.output_lines()) {
    if (line.text.rfind("//", 0) == 0 || line.text.empty()) continue;
    calls.push_back(std::regex_replace(line.text, address, "0x"));
  }
  return calls;
}

size_t count_calls(const std::vector<std::string>& calls, const std::string& name) {
  size_t n = 0;
  for (const std::string& call : calls) n += call.rfind(name + "(", 0) == 0;
  return n;
}

TEST(frame_calls, ALoopThatKeepsUpSendsTheCallsOfTheStraightFrame) {
  x_server server("1024x768x24");
  work_folder folder;
  const std::vector<std::string> plain = traced_calls(server.display(), folder, "plain");
  const std::vector<std::string> loop = traced_calls(server.display(), folder, "loop");
  ASSERT_EQ(count_calls(plain, "glXSwapBuffers"), static_cast<size_t>(kFrames));
  ASSERT_EQ(loop.size(), plain.size()) << "the loop sends another number of calls";
  for (size_t i = 0; i < plain.size(); ++i) {
    ASSERT_EQ(loop[i], plain[i]) << "call " << i << " differs";
  }
  EXPECT_EQ(count_calls(loop, "glBindFramebufferEXT"), 0u);
}

TEST(frame_calls, ALoopThatFallsBehindDrawsOffScreenAndScalesUp) {
  x_server server("1024x768x24");
  work_folder folder;
  const std::vector<std::string> slow = traced_calls(server.display(), folder, "slow");
  EXPECT_EQ(count_calls(slow, "glXSwapBuffers"), static_cast<size_t>(kFrames));
  // Down after the fourth frame, every later frame into the framebuffer object, then blitted.
  EXPECT_GT(count_calls(slow, "glBlitFramebufferEXT"), static_cast<size_t>(kFrames / 2));
  bool linear = false;
  for (const std::string& call : slow) {
    if (call.rfind("glBlitFramebufferEXT(", 0) == 0) {
      linear = call.find("GL_LINEAR") != std::string::npos;
      break;
    }
  }
  EXPECT_TRUE(linear) << "the scaling filters linearly";
}

}  // namespace
