// Frames as the tests see them: RGBA rows from the bottom up, as glReadPixels and WebGL's
// readPixels both give them. Two frames are compared channel by channel on red, green and blue
// (alpha depends on whether the framebuffer has an alpha channel, which the show never reads).
// A PNG writer of a dozen lines lets a person look at frames and their differences; the desktop's
// PNG frames are read through ImageMagick.
import { spawnSync } from 'node:child_process';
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

// A PNG file (a desktop capture's frame) as RGBA rows from the bottom up, through ImageMagick.
export function readPng(file) {
  const run = spawnSync('convert', [file, '-flip', '-depth', '8', 'rgba:-'],
                        { maxBuffer: 64 << 20 });
  if (run.status !== 0) throw new Error(`cannot read ${file}: ${run.stderr}`);
  return run.stdout;
}

// The largest difference, in levels, between the mean colours of the same `side` × `side` block
// in two frames: how far apart they are at the scale of the panels rather than of single texels.
export function blockDifference(a, b, width, height, side) {
  let largest = 0;
  for (let y0 = 0; y0 + side <= height; y0 += side) {
    for (let x0 = 0; x0 + side <= width; x0 += side) {
      for (let c = 0; c < COLOUR_CHANNELS; ++c) {
        let sum = 0;
        for (let y = y0; y < y0 + side; ++y) {
          for (let x = x0; x < x0 + side; ++x) {
            const i = (y * width + x) * CHANNELS + c;
            sum += a[i] - b[i];
          }
        }
        largest = Math.max(largest, Math.abs(sum) / (side * side));
      }
    }
  }
  return largest;
}
