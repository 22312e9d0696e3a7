// The frame: the drawing half of every frame the demo shows or records, in one function.
//
// The buffers are cleared, the camera stands one unit back from the show's origin, and the show
// runs once inside a pushed matrix, leaving its picture in the back buffer. The programs' frame
// loop, the capture, the tests and the benchmark all draw through here, so what they look at is
// what the programs show. Those that need to look at the state the show leaves (its matrix, say)
// pass an inspection, which runs after the show and before the pop.
#pragma once

#include <SDL/SDL.h>

#include <functional>
#include <optional>

class intro;

// Looks at the frame between the show's run and the pop.
using frame_inspection = std::function<void()>;

// Draws one frame of `show`: at the show's clock (intro::run) when `show_time` is empty, else at
// exactly `show_time` ms (intro::run_at).
void draw_frame(intro& show, std::optional<Sint32> show_time = std::nullopt,
                const frame_inspection& inspect = nullptr);
