/* A stand-in for ffmpeg.exe that reads every frame it is sent, writes nothing, says nothing and
   exits with status 0: the capture must not take that for a video. */
#include <stdio.h>

int main(void) {
  char buffer[65536];
  while (fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  return 0;
}
