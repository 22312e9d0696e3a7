// What the three programs (the demo, the capture and the browser's page) agree on: the rate and
// the particle seed a schedule of frames starts from, and the exit status of a wrong command line.
// One place, so a capture and the page's test mode draw the frames the live program draws.
#pragma once

constexpr int kDefaultFps = 25;       // the live programs' limiter runs 25 frames a second
constexpr unsigned kDefaultSeed = 1;  // fixed, so two captures are identical byte for byte
constexpr int kExitUsage = 2;         // a wrong command line
