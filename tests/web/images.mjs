// Frames as the tests see them: RGBA rows from the bottom up, as glReadPixels and WebGL's
// readPixels both give them. Two frames are compared channel by channel on red, green and blue
// (alpha depends on whether the framebuffer has an alpha channel, which the show never reads).
// A PNG writer of a dozen lines lets a person look at frames and their differences.
import { writeFile } from 'node:fs/promises';
import zlib from 'node:zlib';

const CHANNELS = 4;  // bytes per pixel: red, green, blue, alpha
const COLOUR_CHANNELS = 3;

// Per-pixel comparison: the share of pixels whose largest channel difference exceeds
// `toleranceLevels`, the largest difference anywhere, and a picture of the differences (black
// where equal, brighter where they differ, red where beyond the tolerance).
export function compareFrames(a, b, width, height, toleranceLevels) {
  let beyond = 0;
  let largest = 0;
  const picture = Buffer.alloc(width * height * CHANNELS);
  for (let i = 0; i < width * height; ++i) {
    let difference = 0;
    for (let c = 0; c < COLOUR_CHANNELS; ++c) {
      difference = Math.max(difference, Math.abs(a[i * CHANNELS + c] - b[i * CHANNELS + c]));
    }
    largest = Math.max(largest, difference);
    const shown = Math.min(255, difference * 16);
    const over = difference > toleranceLevels;
    if (over) ++beyond;
    picture.set([over ? 255 : shown, over ? 0 : shown, over ? 0 : shown, 255], i * CHANNELS);
  }
  return { share: beyond / (width * height), beyond, largest, picture };
}

// The share of pixels that are not black: how much of a frame a part covers.
export function coverage(pixels, width, height) {
  let lit = 0;
  for (let i = 0; i < width * height; ++i) {
    if (pixels[i * CHANNELS] || pixels[i * CHANNELS + 1] || pixels[i * CHANNELS + 2]) ++lit;
  }
  return lit / (width * height);
}

// Frames side by side, bottom-up rows, into one frame.
export function sideBySide(frames, width, height) {
  const out = Buffer.alloc(width * frames.length * height * CHANNELS);
  for (let y = 0; y < height; ++y) {
    frames.forEach((frame, k) => {
      frame.copy(out, (y * width * frames.length + k * width) * CHANNELS, y * width * CHANNELS,
                 (y + 1) * width * CHANNELS);
    });
  }
  return out;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

// Writes a bottom-up RGBA frame as an RGB PNG, top row first.
export async function writePng(file, pixels, width, height) {
  const rows = Buffer.alloc((width * COLOUR_CHANNELS + 1) * height);
  for (let y = 0; y < height; ++y) {
    const source = (height - 1 - y) * width * CHANNELS;
    const target = y * (width * COLOUR_CHANNELS + 1);  // filter byte 0, then the row
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < COLOUR_CHANNELS; ++c) {
        rows[target + 1 + x * COLOUR_CHANNELS + c] = pixels[source + x * CHANNELS + c];
      }
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits per channel, RGB, no interlace
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  await writeFile(file, Buffer.concat([signature, chunk('IHDR', header),
                                       chunk('IDAT', zlib.deflateSync(rows)),
                                       chunk('IEND', Buffer.alloc(0))]));
}
