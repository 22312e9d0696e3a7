// The show's fast path: work that cannot change a pixel or the OpenGL state a frame leaves behind
// is skipped. On it (the default), scene 1 leaves out the wall panels that lie wholly outside the
// view volume, and the canvas upload replaces only the texture's level 0, the one level that is
// ever sampled, instead of rebuilding the whole mipmap chain. Off, every panel is drawn and every
// chain built as written; the tests compare the two.
#pragma once

inline bool show_fast_path = true;
