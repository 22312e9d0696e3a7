/* A stand-in for ffmpeg.exe that reads every frame it is sent, writes nothing, says nothing and
   exits with status 0: the capture must not take that for a video. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

int main(void) {
  char buffer[65536];
  _setmode(_fileno(stdin), _O_BINARY); /* in text mode a byte 0x1A would end the input */
  while (fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  return 0;
}
