// Libraries' own complaints kept off standard error during a call whose failure the program
// reports itself, in one line: libpng prints "libpng error: ..." for a damaged picture before
// SDL_image returns its error, and ALSA prints a dozen lines when there is no sound card. What
// they said can be kept, so that the program's one line can give their reason.
#pragma once

#include <cstdio>
#include <string>

class Quiet_Stderr {
 public:
  // From here on, standard error goes nowhere, or with `kept` to a temporary file whose text
  // (its first kMostKeptBytes) lands in *kept when the object goes.
  explicit Quiet_Stderr(std::string* kept = nullptr);
  ~Quiet_Stderr();  // and back to where it went before
  Quiet_Stderr(const Quiet_Stderr&) = delete;
  Quiet_Stderr& operator=(const Quiet_Stderr&) = delete;

 private:
  int saved_;  // a copy of the descriptor standard error had, or -1 when nothing was changed
  std::FILE* kept_file_ = nullptr;  // the temporary file, or null
  std::string* kept_;
};
