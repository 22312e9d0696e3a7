// The page's render size and its hidden tab, in headless Chromium with software WebGL:
//
// - a tab hidden for 6 s makes no WebGL draw call, while the show's time and its music go on: the
//   music is not stopped, drawing starts again within a second of the tab's return, and the show
//   still ends about 59 s after it started;
// - the drawing buffer stays within its range: 4:3, no larger than the size the canvas is shown
//   with, no smaller than 512 × 384, and the canvas keeps its size on the page; with ?full-detail
//   it is the shown size all along;
// - with --bench, the benchmark (reported, never judged): frames drawn a second, second by second
//   and per time window, and the drawing-buffer sizes chosen, for the page at 1× and at 2×, with
//   the render size free and held (?full-detail, as the page drew before it had one).
//
//   node tests/web/render_size.mjs PAGE_FOLDER [--bench]
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { launchChromium, serve } from './harness.mjs';

const LOAD_TIMEOUT_MS = 120000;  // loading, and decoding the music, on a busy machine
const SHOW_END_TIMEOUT_MS = 120000;
const HIDDEN_MS = 6000;  // how long the tab stays hidden
const PLAYING_FIRST_MS = 3000;  // the show plays this long before the tab is hidden
const BACK_WITHIN_MS = 1000;  // drawing starts again this soon after the tab's return
const SHOW_MS = 59000;  // the show's length
const END_SLACK_MS = 4000;  // the show ends within this of its length after the first frame
const LEAST_WIDTH = 512;  // pixels: the smallest drawing buffer, 512 × 384
const EARLY_FRAMES = 2;  // frames drawn before the program knows the canvas's size on the page
const WINDOWS = [
  { name: 'wall', from: 500, to: 12999 },
  { name: 'pulled-in pair', from: 13000, to: 18999 },
  { name: 'turning pairs', from: 19000, to: 28499 },
  { name: 'fountains', from: 28500, to: 46999 },
  { name: 'last panel', from: 47000, to: 58999 },
];
const FIRST_SHOW_TIME_MS = 500;  // the show time of the first frame
const SETTLING_SECONDS = 2;  // seconds of loading and of the render size finding its level

let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  ok ? ++passed : ++failed;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every WebGL draw call (clear, drawArrays, drawElements) of the page's canvas, with its time and
// the drawing buffer's size, and every change of the page's visibility, with its time.
const INSTRUMENT = () => {
  const log = { draws: [], visibility: [], frames: [] };
  window.drawLog = log;
  for (const name of ['clear', 'drawArrays', 'drawElements']) {
    for (const type of [WebGLRenderingContext, window.WebGL2RenderingContext]) {
      if (!type) continue;
      const call = type.prototype[name];
      type.prototype[name] = function (...args) {
        if (this.canvas.id === 'canvas') {
          const at = performance.now();
          log.draws.push(at);
          if (name === 'clear' && (args[0] & this.COLOR_BUFFER_BIT)) {
            log.frames.push({ at, width: this.drawingBufferWidth, height: this.drawingBufferHeight,
                              shownWidth: this.canvas.getBoundingClientRect().width });
          }
        }
        return call.apply(this, args);
      };
    }
  }
  document.addEventListener('visibilitychange', () => {
    log.visibility.push({ at: performance.now(), hidden: document.hidden });
  });
};

// A page of `url` with the instrument, `viewport` set, the show started; resolves once it plays.
async function startShow(browser, url, viewport) {
  const page = await browser.newPage();
  const record = { lines: [], errors: [] };
  page.on('console', (message) => {
    if (message.type() === 'error') record.errors.push(message.text());
    else record.lines.push(message.text());
  });
  page.on('pageerror', (error) => record.errors.push(`page error: ${error.message}`));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(INSTRUMENT);
  await page.evaluateOnNewDocument(() => {
    window.soundStops = [];
    const { stop } = AudioBufferSourceNode.prototype;
    AudioBufferSourceNode.prototype.stop = function (...args) {
      window.soundStops.push(performance.now());
      return stop.apply(this, args);
    };
  });
  try {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.demoState === 'ready',
                               { timeout: LOAD_TIMEOUT_MS, polling: 100 });
    await page.click('#action');
    await page.waitForFunction(() => window.demoState === 'playing',
                               { timeout: LOAD_TIMEOUT_MS, polling: 100 });
  } catch (error) {
    const state = await page.evaluate(() => `${window.demoState}: ` +
      document.getElementById('message')?.textContent).catch(() => '?');
    await page.close();
    throw new Error(`${error.message} (page ${state}; ${[...record.errors].join('; ')})`);
  }
  return { page, record };
}

const waitForEnd = (page) => page.waitForFunction(
  () => window.demoState === 'ended' || window.demoState === 'failed',
  { timeout: SHOW_END_TIMEOUT_MS, polling: 200 });

async function testHiddenTab(browser, url) {
  const viewport = { width: 1024, height: 768, deviceScaleFactor: 1 };
  let started;
  try {
    started = await startShow(browser, url, viewport);
  } catch (error) {
    check(false, `the hidden tab: the show did not start (${error.message})`);
    return;
  }
  const { page, record } = started;
  let other = null;
  try {
    await sleep(PLAYING_FIRST_MS);
    // Another tab in front: the show's tab is hidden, as when a person switches tabs.
    other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    await sleep(HIDDEN_MS);
    await page.bringToFront();
    await sleep(BACK_WITHIN_MS + 500);
    await other.close();
    other = null;
    await waitForEnd(page);
    const log = await page.evaluate(() => ({ ...window.drawLog, state: window.demoState,
                                             soundStops: window.soundStops }));
    const hide = log.visibility.find((v) => v.hidden);
    const show = log.visibility.find((v) => !v.hidden && hide && v.at > hide.at);
    check(hidden === 'hidden' && hide !== undefined && show !== undefined &&
          show.at - hide.at >= HIDDEN_MS,
          `another tab in front hides the show's tab (visibilityState "${hidden}", hidden for` +
          ` ${hide && show ? Math.round(show.at - hide.at) : '?'} ms)`);
    if (!hide || !show) return;
    const whileHidden = log.draws.filter((at) => at > hide.at && at < show.at).length;
    const before = log.draws.filter((at) => at > hide.at - 1000 && at <= hide.at).length;
    check(before > 0 && whileHidden === 0,
          `a tab hidden for ${Math.round((show.at - hide.at) / 1000)} s makes no WebGL draw` +
          ` call (${whileHidden} while hidden; ${before} in the second before)`);
    const firstBack = log.frames.find((f) => f.at > show.at);
    check(firstBack !== undefined && firstBack.at - show.at <= BACK_WITHIN_MS,
          `drawing starts again within ${BACK_WITHIN_MS} ms of the tab's return` +
          ` (${firstBack ? Math.round(firstBack.at - show.at) : 'no'} ms)`);
    // The show kept its time: it ends its 59 s after its first frame, hidden seconds included.
    const lasted = log.frames[log.frames.length - 1].at - log.frames[0].at;
    const stoppedWhileHidden = log.soundStops.filter((at) => at > hide.at && at < show.at).length;
    check(log.state === 'ended' && Math.abs(lasted + FIRST_SHOW_TIME_MS - SHOW_MS) <= END_SLACK_MS &&
          stoppedWhileHidden === 0,
          `show time and music go on while hidden: the show ends ${(lasted / 1000).toFixed(1)} s` +
          ` after its first frame (state ${log.state}), the music stopped ${stoppedWhileHidden}` +
          ' times while hidden');
  } catch (error) {
    check(false, `the hidden tab: ${error.message}`);
  } finally {
    if (other) await other.close();
    await page.close();
  }
  check(record.errors.length === 0,
        `no page error with a hidden tab${record.errors.map((e) => `\n  ${e}`).join('')}`);
}

// The whole show at `url` in `viewport`: the frames (time and drawing-buffer size) and the FPS
// lines the program printed.
async function playWhole(browser, url, viewport) {
  const { page, record } = await startShow(browser, url, viewport);
  try {
    await waitForEnd(page);
    const frames = await page.evaluate(() => window.drawLog.frames);
    const fps = record.lines.filter((l) => l.startsWith('FPS: ')).map((l) => Number(l.slice(5)));
    return { frames, fps, errors: record.errors };
  } finally {
    await page.close();
  }
}

// The drawing buffer within its range, at 2× (a 2048 × 1536 canvas): free, and held.
async function testRange(browser, url) {
  const viewport = { width: 1024, height: 768, deviceScaleFactor: 2 };
  for (const fullDetail of [false, true]) {
    let played;
    try {
      played = await playWhole(browser, fullDetail ? `${url}?full-detail` : url, viewport);
    } catch (error) {
      check(false, `${fullDetail ? '?full-detail' : 'free'} at 2×: ${error.message}`);
      continue;
    }
    const { errors } = played;
    const shown = 2048;
    // The program learns the canvas's size on the page from the page's next rendering step: the
    // first frame or two may come at the 1024 × 768 it starts with.
    const told = played.frames.findIndex((f) => f.width === shown);
    const frames = played.frames.slice(Math.max(0, told));
    const outside = frames.filter((f) => f.width > shown || f.width < LEAST_WIDTH ||
                                         f.width * 3 !== f.height * 4 ||
                                         (fullDetail && f.width !== shown) ||
                                         f.shownWidth !== 1024);
    const sizes = [...new Set(frames.map((f) => `${f.width}x${f.height}`))];
    check(told >= 0 && told <= EARLY_FRAMES && frames.length > 0 && outside.length === 0 &&
          errors.length === 0,
          `${fullDetail ? '?full-detail' : 'free'} at 2×: every frame's drawing buffer 4:3 within` +
          ` ${LEAST_WIDTH} and ${shown} pixels wide${fullDetail ? ' (all of them)' : ''}, the` +
          ` canvas 1024 CSS pixels wide, from frame ${told + 1} (sizes: ${sizes.join(', ')};` +
          ` ${outside.length} outside)` +
          `${errors.map((e) => `\n  ${e}`).join('')}`);
  }
}

// Frames drawn a second per time window, the FPS lines, and the sizes chosen.
function benchLines(name, { frames, fps }) {
  const lines = [`  ${name}: FPS lines ${fps.join(' ')}`];
  if (frames.length === 0) return lines;
  const first = frames[0].at;
  const last = frames[frames.length - 1].at - first + FIRST_SHOW_TIME_MS;
  for (const w of WINDOWS) {
    const inside = frames.filter((f) => {
      const t = f.at - first + FIRST_SHOW_TIME_MS;
      return t >= w.from && t < w.to + 1;
    });
    const seconds = Math.max(0, Math.min(w.to + 1, last) - w.from) / 1000;
    const counts = new Map();
    for (const f of inside) {
      const size = `${f.width}x${f.height}`;
      counts.set(size, (counts.get(size) ?? 0) + 1);
    }
    const sizes = [...counts].sort((a, b) => b[1] - a[1]).map(([s, n]) => `${s} (${n})`);
    lines.push(`    ${w.name.padEnd(16)} ${(seconds > 0 ? inside.length / seconds : 0).toFixed(1)
      .padStart(5)} frames a second; drawn at ${sizes.join(', ')}`);
  }
  // Second by second from the first frame, as the desktop programs count them.
  const perSecond = [];
  for (const f of frames) {
    const second = Math.floor((f.at - first) / 1000);
    perSecond[second] = (perSecond[second] ?? 0) + 1;
  }
  const counts = Array.from(perSecond, (n) => n ?? 0).slice(0, -1);  // the last second is partial
  const later = counts.slice(SETTLING_SECONDS).sort((a, b) => a - b);
  lines.push(`    second by second: ${counts.join(' ')}`);
  if (later.length > 0) {
    const middle = later.length / 2;
    const median = later.length % 2 ? later[Math.floor(middle)]
                                    : (later[middle - 1] + later[middle]) / 2;
    lines.push(`    after the first ${SETTLING_SECONDS} s: median ${median}, lowest ${later[0]}`);
  }
  return lines;
}

async function bench(browser, url) {
  // The machine's load average over 1, 5 and 15 minutes.
  const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log('benchmark: the page, whole show, frames drawn a second (software WebGL)');
  for (const ratio of [1, 2]) {
    for (const fullDetail of [true, false]) {
      const viewport = { width: 1024, height: 768, deviceScaleFactor: ratio };
      const before = load();
      const result = await playWhole(browser, fullDetail ? `${url}?full-detail` : url, viewport);
      const name = `${ratio}× (canvas ${1024 * ratio} × ${768 * ratio}), ` +
                   `${fullDetail ? 'held at full size (?full-detail)' : 'render size free'}, ` +
                   `load average ${before} before, ${load()} after`;
      for (const line of benchLines(name, result)) console.log(line);
    }
  }
}

const [pageFolder, ...flags] = process.argv.slice(2);
if (!pageFolder) {
  console.error('usage: node tests/web/render_size.mjs PAGE_FOLDER [--bench]');
  process.exit(2);
}
const server = await serve(path.resolve(pageFolder));
const chromium = await launchChromium();
try {
  if (flags.includes('--bench')) {
    await bench(chromium.browser, `${server.url}/`);
  } else {
    await testHiddenTab(chromium.browser, `${server.url}/`);
    await testRange(chromium.browser, `${server.url}/`);
  }
} finally {
  await chromium.close();
  await server.close();
}
console.log(`render size: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
