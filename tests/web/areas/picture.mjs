// The picture: the page's test mode renders exact show times the way demo_capture does, and each
// frame is compared with the desktop's capture at the same show time. The desktop capture runs
// with the browser's random numbers (musl_rand.so preloaded), so its particles, and the colour
// the last one leaves, are the browser's. Per frame: the share of pixels that differ by more than
// a few levels and the largest difference, each under a limit set just above what this machine
// measured; the particle window is measured and reported, never judged. Also the benchmark,
// reported and never judged: frames a second per time window in the test mode, and what the page
// downloads. The show's time windows are the presentation's too.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, readdir, rename, rm, stat } from 'node:fs/promises';
import path from 'node:path';

import { check, listed, openPage } from '../harness.mjs';
import { blockDifference, compareFrames, readPng, sideBySide, writePng } from '../images.mjs';

const WIDTH = 1024;  // pixels
const HEIGHT = 768;  // pixels
const TOLERANCE_LEVELS = 3;  // of 255: differences up to this count as equal
const TEST_MODE_TIMEOUT_MS = 900000;

// The show's time windows (ms), each with the show times compared in it and their limits: the
// share of pixels allowed to differ beyond the tolerance and the largest difference allowed.
// Limits are set just above what this machine measured; null: measured and reported only. Far
// off (the wall at 4980 ms) a panel texel is a fortieth of a pixel and the canvas is noise, so
// which texels a pixel samples hangs on the last bits of its texture coordinate, which
// SwiftShader and llvmpipe interpolate each with their own precision: single pixels differ
// widely, the panels' mean colours do not (the block difference, also reported).
export const WINDOWS = [
  { name: 'wall', from: 500, to: 12999,
    frames: { 4980: { share: 0.18, largest: 56 }, 10980: { share: 0.0001, largest: 8 } } },
  { name: 'pulled-in pair', from: 13000, to: 18999,
    frames: { 18500: { share: 0.0001, largest: 4 } } },
  { name: 'turning pairs', from: 19000, to: 28499,
    frames: { 23980: { share: 0.0001, largest: 24 } } },
  { name: 'fountains', from: 28500, to: 46999, frames: { 34980: null } },
  { name: 'last panel', from: 47000, to: 58999,
    frames: { 51980: { share: 0.0001, largest: 8 } } },
];
const BLOCK_SIDE = 16;  // pixels: blocks whose mean colours are compared too
const SHOW_TIMES = WINDOWS.flatMap((w) => Object.keys(w.frames).map(Number));
// The capture's schedule: frame n at show time 500 + n × 40 ms.
const FIRST_FRAME_MS = 500;
const FRAME_MS = 40;


// The desktop's frames at SHOW_TIMES, from the cache or made now: one capture per show time, as
// the capture keeps one frame when --from and --to name it.
async function desktopFrames(demoCapture, muslRand, cache) {
  await mkdir(cache, { recursive: true });
  const frames = new Map();
  for (const t of SHOW_TIMES) {
    const file = path.join(cache, `${t}.png`);
    if (!existsSync(file)) {
      const folder = path.join(cache, `capture-${t}/`);
      const run = spawnSync(demoCapture, ['--from', String(t), '--to', String(t), folder], {
        cwd: path.dirname(demoCapture),
        env: { ...process.env, LD_PRELOAD: muslRand },
        encoding: 'utf8',
      });
      if (run.status !== 0) throw new Error(`demo_capture at ${t} ms failed: ${run.stderr}`);
      await rename(path.join(folder, 'frame-00000.png'), file);
      await rm(folder, { recursive: true, force: true });
    }
    frames.set(t, readPng(file));
  }
  return frames;
}

// The test mode's run: its frames and how long each frame took (ms).
async function testModeRun(browser, url) {
  const { page, record } = await openPage(browser, `${url}/?log&at=${SHOW_TIMES.join(',')}`);
  try {
    await page.waitForFunction('window.testDone || window.testAborted',
                               { timeout: TEST_MODE_TIMEOUT_MS, polling: 500 });
    const done = await page.evaluate(() => window.testDone);
    const line = record.lines.find((l) => l.startsWith('frame times (ms):')) ?? '';
    const frameMs = line.split(':')[1]?.trim().split(/\s+/).map(Number) ?? [];
    check(done && record.errors.length === 0,
          `the test mode hands over every frame without an error` +
          `${listed(record.errors)}`);
    return frameMs;
  } finally {
    await page.close();
  }
}

function reportSpeed(frameMs) {
  console.log('benchmark: frames a second in the test mode (no frame limiter, each frame' +
              ' presented), by time window');
  for (const w of WINDOWS) {
    const times = frameMs.filter((_, n) => {
      const t = FIRST_FRAME_MS + n * FRAME_MS;
      return t >= w.from && t <= w.to;
    });
    if (times.length === 0) continue;
    const total = times.reduce((a, b) => a + b, 0);
    const slowest = Math.max(...times);
    console.log(`  ${w.name.padEnd(16)} ${String(times.length).padStart(5)} frames` +
                `  ${(1000 * times.length / total).toFixed(1).padStart(6)} frames a second` +
                `  (slowest frame ${slowest} ms)`);
  }
}

async function reportDownload(pageFolder) {
  let total = 0;
  const parts = [];
  for (const name of (await readdir(pageFolder)).sort()) {
    const { size } = await stat(path.join(pageFolder, name));
    total += size;
    parts.push(`${name} ${(size / 1e3).toFixed(0)} kB`);
  }
  console.log(`benchmark: the page downloads ${(total / 1e6).toFixed(2)} MB: ${parts.join(', ')}`);
}

async function testPicture(browser, url, desktop, pictureFolder) {
  const frameMs = await testModeRun(browser, url.url);
  console.log(`picture against the desktop: pixels beyond ${TOLERANCE_LEVELS} levels, largest` +
              ' difference');
  for (const w of WINDOWS) {
    for (const [time, limit] of Object.entries(w.frames)) {
      const browserFrame = url.results.get(`at-${time}.rgba`);
      if (!browserFrame || browserFrame.width !== WIDTH || browserFrame.height !== HEIGHT) {
        check(false, `${w.name} at ${time} ms: the page handed over a ${WIDTH} × ${HEIGHT} frame`);
        continue;
      }
      const reference = desktop.get(Number(time));
      const result = compareFrames(reference, browserFrame.pixels, WIDTH, HEIGHT, TOLERANCE_LEVELS);
      const blocks = blockDifference(reference, browserFrame.pixels, WIDTH, HEIGHT, BLOCK_SIDE);
      const figures = `${(100 * result.share).toFixed(3)} % beyond, largest ${result.largest},` +
                      ` ${BLOCK_SIDE}-pixel blocks' means within ${blocks.toFixed(1)}`;
      if (limit) {
        check(result.share <= limit.share && result.largest <= limit.largest,
              `${w.name} at ${time} ms: ${figures} (limits ${(100 * limit.share).toFixed(3)} %,` +
              ` ${limit.largest})`);
      } else {
        console.log(`info ${w.name} at ${time} ms: ${figures} (not judged)`);
      }
      await writePng(path.join(pictureFolder, `at-${time}.png`),
                     sideBySide([reference, browserFrame.pixels, result.picture], WIDTH, HEIGHT),
                     3 * WIDTH, HEIGHT);
    }
  }
  console.log(`pictures (desktop | browser | difference) in ${pictureFolder}`);
  reportSpeed(frameMs);
}

export async function run(context) {
  const desktop = await desktopFrames(context.demoCapture, context.muslRand, context.cache);
  await testPicture(context.browser, context.server, desktop, context.pictureFolder);
}

// What the page downloads, file by file: reported whichever areas run.
export { reportDownload };
