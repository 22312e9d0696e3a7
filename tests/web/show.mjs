// The show in the browser, tested in headless Chromium with software WebGL (SwiftShader):
//
// - the page: it loads without an error, starts on a click, says that the show is being prepared
//   until its first frame, plays (frames advance, the whole track starts with the show and plays
//   on), goes full screen and back, ends on Escape with its message, and plays again;
// - the canvas draws at the size it is shown: its shown size times devicePixelRatio, 4:3, at
//   most 2048 × 1536, following the page's size, with the picture filling it;
// - the keyboard is the page's: after a run Tab reaches "Play again" and Enter presses it, F5 is
//   not prevented during a run or after it, and an Escape pressed and released at once (shorter
//   than a frame) ends the run, 30 plays in a row, which leave no warning of too many WebGL
//   contexts;
// - phones (Chromium's emulation of a touch screen, upright and on its side): the words speak of
//   taps, a tap on the black around the picture starts the show, the full-screen button is a
//   fingertip large and fades out during the show, and a tap brings it back with a stop control,
//   which ends the show;
// - frames drawn against frames presented, in every time window of a whole show (reported), and
//   every frame drawn presented where the drawing keeps up;
// - trouble in plain words: no WebGL, a file of the show missing, or the page opened from a file;
// - the picture: the page's test mode renders exact show times the way demo_capture does, and
//   each frame is compared with the desktop's capture at the same show time. The desktop capture
//   runs with the browser's random numbers (musl_rand.so preloaded), so its particles, and the
//   colour the last one leaves, are the browser's. Per frame: the share of pixels that differ by
//   more than a few levels and the largest difference, each under a limit set just above what
//   this machine measured; the particle window is measured and reported, never judged;
// - the benchmark, reported and never judged: frames a second per time window in the test mode,
//   and what the page downloads.
//
//   node tests/web/show.mjs PAGE_FOLDER DEMO_CAPTURE MUSL_RAND_SO REFERENCE_CACHE PICTURE_FOLDER
// DEMO_CAPTURE runs on the X display in DISPLAY. REFERENCE_CACHE keeps the desktop frames
// (run.sh names it after everything they depend on).
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, rename, rm, stat, symlink } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchChromium, serve } from './harness.mjs';
import { blockDifference, compareFrames, readPng, sideBySide, writePng } from './images.mjs';
import { measurePresentation, presentationLines } from './presentation.mjs';

const WIDTH = 1024;  // pixels
const HEIGHT = 768;  // pixels
const TOLERANCE_LEVELS = 3;  // of 255: differences up to this count as equal
const LOAD_TIMEOUT_MS = 60000;
const TEST_MODE_TIMEOUT_MS = 900000;
const PLAY_MS = 4000;  // how long the page plays before Escape
const KEY_HOLD_MS = 300;  // a person's key press lasts a few frames
const PLAYS_IN_A_ROW = 30;  // more runs than a browser keeps WebGL contexts (about 16)
const CONTEXTS_WARNING = /Too many active WebGL contexts/;
const TABS_TO_REACH = 5;  // Tab presses allowed to reach "Play again" from the page's start
const FINGERTIP_PX = 44;  // CSS pixels: the least side of a control for a finger
const CONTROLS_GONE_MS = 4500;  // the controls fade a few seconds after the last tap
const CONTROL_ARMED_MS = 600;  // a tap that shows a control does not press it at once
const FADE_MS = 1000;  // the full-screen button fades out within this once the show plays
const KEEPS_UP_FPS = 20;  // frames drawn a second from which a window counts as keeping up
const TRACK_SECONDS = 60;  // the whole track: 60 s

// The show's time windows (ms), each with the show times compared in it and their limits: the
// share of pixels allowed to differ beyond the tolerance and the largest difference allowed.
// Limits are set just above what this machine measured; null: measured and reported only. Far
// off (the wall at 4980 ms) a panel texel is a fortieth of a pixel and the canvas is noise, so
// which texels a pixel samples hangs on the last bits of its texture coordinate, which
// SwiftShader and llvmpipe interpolate each with their own precision: single pixels differ
// widely, the panels' mean colours do not (the block difference, also reported).
const WINDOWS = [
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

let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  ok ? ++passed : ++failed;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page with its console lines, console errors and page errors collected, every start and
// stop of a sound source recorded (window.sounds) as the page's code makes them, every WebGL
// context (window.contexts) and every run's settings (window.runs, of createDemo) recorded; all
// three hold what belongs to a run only weakly, so as not to keep a finished run alive. `viewport`,
// when given, is set before the page loads.
async function openPage(browser, url, viewport = null) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const record = { lines: [], errors: [], warnings: [] };
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') record.errors.push(text);
    else if (message.type() === 'warn') record.warnings.push(text);
    else record.lines.push(text);
  });
  page.on('pageerror', (error) => record.errors.push(`page error: ${error.message}`));
  await page.evaluateOnNewDocument(() => {
    window.runs = [];
    let createDemo;
    Object.defineProperty(window, 'createDemo', {
      configurable: true,
      get: () => (settings) => {
        window.runs.push(new WeakRef(settings));
        return createDemo(settings);
      },
      set: (factory) => {
        createDemo = factory;
      },
    });
    window.contexts = [];
    const { getContext } = HTMLCanvasElement.prototype;
    HTMLCanvasElement.prototype.getContext = function (...args) {
      const context = getContext.apply(this, args);
      if (context && /webgl/.test(args[0]) &&
          !window.contexts.some((known) => known.deref() === context)) {
        window.contexts.push(new WeakRef(context));
      }
      return context;
    };
    window.sounds = [];
    const { start, stop } = AudioBufferSourceNode.prototype;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.sounds.push({ event: 'start', at: performance.now(), seconds: this.buffer?.duration,
                           context: new WeakRef(this.context) });
      return start.apply(this, args);
    };
    AudioBufferSourceNode.prototype.stop = function (...args) {
      window.sounds.push({ event: 'stop', at: performance.now() });
      return stop.apply(this, args);
    };
  });
  await page.goto(url, { waitUntil: 'load' });
  return { page, record };
}

const waitForState = (page, state, timeout = LOAD_TIMEOUT_MS) =>
  page.waitForFunction((s) => window.demoState === s, { timeout, polling: 100 }, state);

async function screenText(page) {
  return page.evaluate(() => ({
    visible: !document.getElementById('screen').hidden,
    message: document.getElementById('message').textContent,
    action: document.getElementById('action').hidden ? null
                                                     : document.getElementById('action').textContent,
  }));
}

// "FPS: N" lines printed so far, as numbers.
const fpsLines = (lines) => lines.filter((l) => l.startsWith('FPS: ')).map((l) => Number(l.slice(5)));

// The full-screen button while the show plays: the stage fills the screen with the picture at
// 4:3, and F leaves full screen again, the show playing on throughout.
async function testFullscreen(page) {
  const fullscreenIs = (id) => page.waitForFunction(
      (i) => (document.fullscreenElement?.id ?? null) === i, { timeout: 10000, polling: 100 }, id);
  try {
    await page.click('#fullscreen');
    await fullscreenIs('stage');
    const entered = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return { width: box.width, height: box.height, screenWidth: innerWidth,
               screenHeight: innerHeight, state: window.demoState };
    });
    await page.keyboard.press('f');
    await fullscreenIs(null);
    const state = await page.evaluate(() => window.demoState);
    const fills = Math.abs(entered.width - Math.min(entered.screenWidth,
                                                    entered.screenHeight * 4 / 3)) < 1 &&
                  Math.abs(entered.width * 3 - entered.height * 4) < 4;
    check(fills && entered.state === 'playing' && state === 'playing',
          `full screen: the button enters it (picture ${entered.width} × ${entered.height} on a` +
          ` ${entered.screenWidth} × ${entered.screenHeight} screen), F leaves it, the show plays on`);
  } catch (error) {
    check(false, `full screen: the button enters it and F leaves it (${error.message})`);
  }
}

// Presses Escape for `holdMs`; 0: down and up at once, shorter than any frame.
async function pressEscape(page, holdMs) {
  await page.keyboard.down('Escape');
  if (holdMs > 0) await sleep(holdMs);
  await page.keyboard.up('Escape');
}

// One run from the click to Escape; `start` clicks what starts it, `whilePlaying` (if given)
// runs once the show plays, and Escape is held down for `escapeHoldMs`.
async function playOnce(page, record, start, label, pictureFolder, whilePlaying = null,
                        escapeHoldMs = KEY_HOLD_MS) {
  const linesBefore = record.lines.length;
  const soundsBefore = await page.evaluate(() => window.sounds.length);
  const clickedAt = await page.evaluate(() => performance.now());
  await start();
  const preparing = await page.evaluate(() => ({
    state: window.demoState, message: document.getElementById('message').textContent,
    visible: !document.getElementById('screen').hidden }));
  check(preparing.state === 'preparing' && preparing.visible &&
        /Preparing the show/.test(preparing.message),
        `${label}: until the first frame the page says that the show is being prepared` +
        ` ("${preparing.message.replace(/\n/g, ' ')}", state ${preparing.state})`);
  await waitForState(page, 'playing');
  if (whilePlaying) await whilePlaying();
  await sleep(PLAY_MS);
  const sound = await page.evaluate(async (from) => {
    const started = window.sounds.slice(from).find((s) => s.event === 'start');
    if (!started) return null;
    const context = started.context.deref();
    const before = context.currentTime;
    await new Promise((resolve) => setTimeout(resolve, 500));
    return { at: started.at, seconds: started.seconds, state: context.state,
             advanced: context.currentTime - before };
  }, soundsBefore);
  const fps = fpsLines(record.lines.slice(linesBefore));
  check(fps.length >= 2 && fps.slice(1).every((n) => n > 0),
        `${label}: frames advance (frames a second: ${fps.join(', ')})`);
  check(sound !== null && sound.at > clickedAt && Math.abs(sound.seconds - TRACK_SECONDS) < 1 &&
        sound.state === 'running' && sound.advanced > 0.3,
        `${label}: the whole track starts with the show and plays` +
        (sound ? ` (${sound.seconds?.toFixed(1)} s of sound, context ${sound.state},` +
                 ` ${sound.advanced.toFixed(2)} s played in 0.5 s)` : ' (no sound started)'));
  if (pictureFolder) await page.screenshot({ path: path.join(pictureFolder, 'page-playing.png') });
  await pressEscape(page, escapeHoldMs);
  let ended = true;
  try {
    await waitForState(page, 'ended', 10000);
  } catch {
    ended = false;
  }
  const screen = await screenText(page);
  const stopped = await page.evaluate((from) =>
    window.sounds.slice(from).some((s) => s.event === 'stop'), soundsBefore);
  check(ended && screen.visible && /The show has ended/.test(screen.message) &&
        screen.action === 'Play again' && stopped,
        `${label}: Escape (held ${escapeHoldMs} ms) ends the show, the music stops and the page` +
        ` says so ("${screen.message}", button "${screen.action}")`);
}

async function testPage(browser, url, pictureFolder) {
  const { page, record } = await openPage(browser, url);
  try {
    await waitForState(page, 'ready');
    const ready = await screenText(page);
    check(ready.visible && /Click to start/.test(ready.message) && ready.action === 'Start',
          `the loaded page asks for a click ("${ready.message.split('\n')[0]}")`);
    await page.screenshot({ path: path.join(pictureFolder, 'page-ready.png') });
    await playOnce(page, record, () => page.click('#screen'), 'first run', pictureFolder,
                   () => testFullscreen(page));
    await page.screenshot({ path: path.join(pictureFolder, 'page-ended.png') });
    await playOnce(page, record, () => page.click('#action'), 'played again', null, null, 0);
  } catch (error) {
    check(false, `the page plays: ${error.message}`);
  } finally {
    await page.close();
  }
  for (const warning of record.warnings) console.log(`  warning from the page: ${warning}`);
  check(record.errors.length === 0,
        `no page error and no console error${record.errors.map((e) => `\n  ${e}`).join('')}`);
}

// Tabs from nowhere (nothing focused) until "Play again" has the focus: how many it took, or 0.
async function tabToPlayAgain(page) {
  await page.evaluate(() => document.activeElement?.blur());
  for (let n = 1; n <= TABS_TO_REACH; ++n) {
    await page.keyboard.press('Tab');
    const reached = await page.evaluate(() => document.activeElement?.id === 'action' &&
                                               document.activeElement.textContent === 'Play again');
    if (reached) return n;
  }
  return 0;
}

// Presses F5 and tells whether the page prevented it, as the key event's last listener sees it
// (kept in sessionStorage, should the key reload the page): "true", "false", or null.
async function f5Prevented(page) {
  await page.evaluate(() => {
    sessionStorage.removeItem('f5');
    window.addEventListener('keydown', (event) => {
      if (event.key === 'F5') sessionStorage.setItem('f5', String(event.defaultPrevented));
    });
  });
  await page.keyboard.press('F5');
  await sleep(500);
  for (;;) {
    try {
      return await page.evaluate(() => sessionStorage.getItem('f5'));
    } catch {
      await sleep(500);  // the page is being reloaded
    }
  }
}

// Many runs in one page, each started from the keyboard (Enter on the focused "Start" or
// "Play again", reached by Tab after a run) and ended by an Escape shorter than a frame, once the
// show plays; then F5 after a run and during one.
async function testKeyboard(browser, url) {
  const { page, record } = await openPage(browser, url);
  let reached = 0;
  let ended = 0;
  let stoppedAt = null;
  try {
    await waitForState(page, 'ready');
    await page.keyboard.press('Enter');
    for (let play = 1; play <= PLAYS_IN_A_ROW; ++play) {
      await waitForState(page, 'playing');
      await pressEscape(page, 0);
      try {
        await waitForState(page, 'ended', 10000);
        ++ended;
      } catch {
        stoppedAt = `run ${play} did not end`;
        break;
      }
      if (play === PLAYS_IN_A_ROW) break;
      if (await tabToPlayAgain(page) === 0) {
        stoppedAt = `Tab did not reach "Play again" after run ${play}`;
        break;
      }
      ++reached;
      await page.keyboard.press('Enter');
    }
    check(stoppedAt === null && ended === PLAYS_IN_A_ROW,
          `an Escape pressed and released at once ended ${ended} of ${PLAYS_IN_A_ROW} runs` +
          `${stoppedAt ? ` (${stoppedAt})` : ''}`);
    check(stoppedAt === null && reached === PLAYS_IN_A_ROW - 1,
          `after a run Tab reaches "Play again" and Enter presses it (${reached} of` +
          ` ${PLAYS_IN_A_ROW - 1} times)`);
    const live = await page.evaluate(() =>
      window.contexts.filter((c) => c.deref()?.isContextLost() === false).length);
    const warned = [...record.warnings, ...record.errors, ...record.lines]
      .filter((l) => CONTEXTS_WARNING.test(l));
    check(live === 0 && warned.length === 0,
          `${PLAYS_IN_A_ROW} plays in a row: every WebGL context released after its run (${live}` +
          ` still live), no warning of too many contexts${warned.map((w) => `\n  ${w}`).join('')}`);
    const cdp = await page.createCDPSession();
    await cdp.send('HeapProfiler.collectGarbage');
    const held = await page.evaluate(() => window.runs.filter((r) => r.deref()).length);
    check(held <= 1, `the page lets finished runs go: after garbage collection it holds ${held}` +
                     ` of ${PLAYS_IN_A_ROW} (the last one's picture stays on the page)`);
    const afterRun = await f5Prevented(page);
    let duringRun = null;
    if (await tabToPlayAgain(page) !== 0) {
      await page.keyboard.press('Enter');
      await waitForState(page, 'playing');
      duringRun = await f5Prevented(page);
    }
    check(afterRun === 'false' && duringRun === 'false',
          `F5 is not prevented after a run (${afterRun === 'false' ? 'not prevented' : afterRun})` +
          ` nor during one (${duringRun === 'false' ? 'not prevented' : duringRun})`);
  } catch (error) {
    check(false, `the page's keyboard over ${PLAYS_IN_A_ROW} plays: ${error.message}`);
  } finally {
    await page.close();
  }
  check(record.errors.length === 0,
        `keyboard runs: no page error and no console error` +
        `${record.errors.map((e) => `\n  ${e}`).join('')}`);
}

// Phones: Chromium's touch-screen emulation, upright and on its side; `black` is a point on the
// black around the picture.
const PHONES = [
  { name: 'phone upright', black: [195, 40],
    viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                isLandscape: false } },
  { name: 'phone on its side', black: [40, 195],
    viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                isLandscape: true } },
];

// The controls as shown: the full-screen button's opacity and both boxes (null when not shown).
const controls = (page) => page.evaluate(() => {
  const box = (id) => {
    const element = document.getElementById(id);
    const style = getComputedStyle(element);
    if (style.display === 'none') return null;
    const r = element.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2, width: r.width, height: r.height,
             opacity: Number(style.opacity), touchable: style.pointerEvents !== 'none' };
  };
  return { fullscreen: box('fullscreen'), stop: box('stop'), state: window.demoState };
});
const fingertip = (b) => b !== null && b.width >= FINGERTIP_PX && b.height >= FINGERTIP_PX;
const seen = (b) => b !== null && b.opacity > 0 && b.touchable;

async function testPhone(browser, url, phone) {
  const { page, record } = await openPage(browser, url, phone.viewport);
  const name = phone.name;
  try {
    await waitForState(page, 'ready');
    const ready = await screenText(page);
    check(/^Tap to start/.test(ready.message) && /tap to stop/.test(ready.message) &&
          !/[Cc]lick|Escape|\bF\b/.test(ready.message),
          `${name}: the words speak of taps ("${ready.message.replace(/\n/g, ' ')}")`);
    const soundsBefore = await page.evaluate(() => window.sounds.length);
    await page.touchscreen.tap(...phone.black);
    await waitForState(page, 'playing');
    check(true, `${name}: a tap on the black around the picture starts the show`);
    await sleep(FADE_MS);
    const playing = await controls(page);
    check(fingertip(playing.fullscreen) && !seen(playing.fullscreen) && playing.stop === null,
          `${name}: the full-screen button is at least ${FINGERTIP_PX} px square` +
          ` (${playing.fullscreen?.width} × ${playing.fullscreen?.height}) and faded out during` +
          ` the show (opacity ${playing.fullscreen?.opacity}), no stop control`);
    const [middleX, middleY] = [phone.viewport.width / 2, phone.viewport.height / 2];
    await page.touchscreen.tap(middleX, middleY);  // where the stop control appears
    await sleep(CONTROL_ARMED_MS);
    const tapped = await controls(page);
    check(tapped.state === 'playing' && seen(tapped.fullscreen) && seen(tapped.stop) &&
          fingertip(tapped.stop),
          `${name}: a tap brings back the full-screen button` +
          ` (opacity ${tapped.fullscreen?.opacity})` +
          ` and shows a stop control (${tapped.stop?.width} × ${tapped.stop?.height}), the show` +
          ` playing on (${tapped.state})`);
    await sleep(CONTROLS_GONE_MS);
    const later = await controls(page);
    check(!seen(later.fullscreen) && later.stop === null,
          `${name}: a few seconds later both are gone again`);
    await page.touchscreen.tap(middleX, middleY);
    await sleep(CONTROL_ARMED_MS);
    const stop = (await controls(page)).stop;
    if (stop) await page.touchscreen.tap(stop.x, stop.y);
    let ended = true;
    try {
      await waitForState(page, 'ended', 10000);
    } catch {
      ended = false;
    }
    const stopped = await page.evaluate((from) =>
      window.sounds.slice(from).some((s) => s.event === 'stop'), soundsBefore);
    const screen = await screenText(page);
    check(stop !== null && ended && stopped && /The show has ended/.test(screen.message),
          `${name}: a tap on the stop control ends the show, the music stops` +
          ` ("${screen.message}")`);
  } catch (error) {
    check(false, `${name}: ${error.message}`);
  } finally {
    await page.close();
  }
  check(record.errors.length === 0, `${name}: no page error and no console error` +
        `${record.errors.map((e) => `\n  ${e}`).join('')}`);
}

// The whole show in the page's real mode: frames drawn and presented a second, by time window.
async function testPresentation(browser, url) {
  const results = await measurePresentation(browser, url, WINDOWS);
  console.log('benchmark: frames drawn and presented in the page (limiter on), by time window');
  for (const line of presentationLines(results)) console.log(line);
  // On a machine too busy for any window to keep up, the whole show is judged instead.
  const drew = results.filter((r) => r.seconds > 0 && r.drawn > 0);
  const keepingUp = drew.filter((r) => r.drawn / r.seconds >= KEEPS_UP_FPS);
  const judged = keepingUp.length > 0 ? keepingUp : drew;
  check(judged.length > 0 && judged.every((r) => r.presented === r.drawn),
        `every frame drawn is presented where the drawing keeps up (${KEEPS_UP_FPS} or more a` +
        ` second${keepingUp.length > 0 ? '' : ': no window did, so in every window'}:` +
        ` ${judged.map((r) => `${r.name} ${r.presented} of ${r.drawn}`).join(', ')})`);
}

// The canvas's pixels follow the size it is shown at, while the show plays (?full-detail, so that
// software WebGL's slow frames do not make them fewer: render_size.mjs tests that): for each page
// size and pixel ratio, the canvas is the shown width times the ratio (a multiple of 4, at most
// MOST_CANVAS_WIDTH) and 4:3, and the picture fills it (lit pixels in its right and top quarters,
// which a viewport left at 1024 × 768 would leave black). All within the first seconds of the
// show, while the panel wall fills the picture.
const MOST_CANVAS_WIDTH = 2048;
const CANVAS_CASES = [
  { width: 1800, height: 1400, ratio: 1.5 },
  { width: 800, height: 600, ratio: 2 },
  { width: 1000, height: 500, ratio: 1 },
];
const CANVAS_SETTLE_MS = 1000;  // between looks at the page
const CANVAS_LOOKS = 8;

async function testCanvasSize(browser, url, pictureFolder) {
  const { page, record } = await openPage(browser, url);
  try {
    await waitForState(page, 'ready');
    await page.click('#screen');
    await waitForState(page, 'playing');
    for (const c of CANVAS_CASES) {
      await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.ratio });
      await sleep(CANVAS_SETTLE_MS);
      const shownWidth = Math.min(c.width, c.height * 4 / 3);
      const expected = Math.min(MOST_CANVAS_WIDTH, Math.round(shownWidth * c.ratio / 4) * 4);
      const canvas = await page.evaluate(() => {
        const element = document.getElementById('canvas');
        const box = element.getBoundingClientRect();
        return { width: element.width, height: element.height, left: box.left, top: box.top,
                 shownWidth: box.width, shownHeight: box.height, state: window.demoState };
      });
      // The screenshot has the screen's pixels: the canvas's part of it, right and top quarters.
      // Software WebGL draws a large canvas slowly: a few looks, until a frame at the new size is
      // on the page.
      const file = path.join(pictureFolder, `page-${c.width}x${c.height}@${c.ratio}.png`);
      let right = 0;
      let top = 0;
      for (let look = 0; look < CANVAS_LOOKS && (right <= 100 || top <= 100); ++look) {
        if (look > 0) await sleep(CANVAS_SETTLE_MS);
        await page.screenshot({ path: file });
        const rgba = readPng(file);
        const pageWidth = Math.round(c.width * c.ratio);
        const pageHeight = Math.round(c.height * c.ratio);
        const x0 = Math.round(canvas.left * c.ratio);
        const y0 = Math.round(canvas.top * c.ratio);
        const w = Math.round(canvas.shownWidth * c.ratio);
        const h = Math.round(canvas.shownHeight * c.ratio);
        right = 0;
        top = 0;
        for (let y = y0; y < y0 + h && y < pageHeight; ++y) {
          for (let x = x0; x < x0 + w && x < pageWidth; ++x) {
            const i = 4 * ((pageHeight - 1 - y) * pageWidth + x);  // rows from the bottom up
            if (rgba[i] + rgba[i + 1] + rgba[i + 2] === 0) continue;
            if (x >= x0 + w * 3 / 4 && y < y0 + h * 3 / 4) ++right;  // not the button
            if (y < y0 + h / 4) ++top;
          }
        }
      }
      check(canvas.width === expected && canvas.height === expected * 3 / 4 &&
            canvas.state === 'playing' && right > 100 && top > 100,
            `a ${c.width} × ${c.height} page at ${c.ratio} pixels per CSS pixel: canvas ` +
            `${canvas.width} × ${canvas.height} (expected ${expected} × ${expected * 3 / 4}), ` +
            `lit pixels in its right quarter ${right}, top quarter ${top}`);
    }
    await page.keyboard.down('Escape');
    await sleep(KEY_HOLD_MS);
    await page.keyboard.up('Escape');
    await waitForState(page, 'ended', 10000);
  } catch (error) {
    check(false, `the canvas follows the page's size: ${error.message}`);
  } finally {
    await page.close();
  }
  check(record.errors.length === 0,
        `no page error while the canvas changes size${record.errors.map((e) => `\n  ${e}`).join('')}`);
}

// Trouble the page must put in plain words: the Chromium flags and the file left out of the
// served folder for each case, and the words expected.
const TROUBLE_CASES = [
  { name: 'no WebGL', flags: ['--disable-3d-apis'], missing: null, words: /draws with WebGL/ },
  { name: 'demo.data missing', flags: [], missing: 'demo.data',
    words: /file of the show is missing: demo\.data could not be loaded \(the server answered 404/ },
  { name: 'demo.wasm missing', flags: [], missing: 'demo.wasm',
    words: /file of the show is missing: demo\.wasm could not be loaded/ },
  { name: 'demo.js missing', flags: [], missing: 'demo.js',
    words: /file of the show is missing: demo\.js could not be loaded/ },
];

// `folder` served without `missing`: a folder of links to every other file.
async function folderWithout(folder, missing) {
  const copy = await mkdtemp(path.join(os.tmpdir(), 'web-page-'));
  for (const name of await readdir(folder)) {
    if (name !== missing) await symlink(path.join(folder, name), path.join(copy, name));
  }
  return copy;
}

// Opened from a file, the page cannot load the show and says how to serve it.
async function testFromFile(pageFolder) {
  const chromium = await launchChromium();
  try {
    const { page } = await openPage(chromium.browser,
                                    pathToFileURL(path.join(pageFolder, 'index.html')).href);
    await waitForState(page, 'failed');
    const screen = await screenText(page);
    check(screen.visible && /opened from a file/.test(screen.message) &&
          /will not load the show from a file/.test(screen.message) &&
          /bash scripts\/serve-web\.sh/.test(screen.message) &&
          /any static web server in this page's folder/.test(screen.message),
          'opened from a file: the page says how to serve it' +
          ` ("${screen.message.replace(/\n/g, ' ')}")`);
  } catch (error) {
    check(false, `opened from a file: the page says how to serve it (${error.message})`);
  } finally {
    await chromium.close();
  }
}

async function testTrouble(pageFolder) {
  for (const c of TROUBLE_CASES) {
    const folder = c.missing ? await folderWithout(pageFolder, c.missing) : pageFolder;
    const server = await serve(folder);
    const chromium = await launchChromium(c.flags);
    try {
      const { page } = await openPage(chromium.browser, `${server.url}/`);
      await waitForState(page, 'failed');
      const screen = await screenText(page);
      check(screen.visible && c.words.test(screen.message),
            `${c.name}: the page says so ("${screen.message.replace(/\n/g, ' ')}")`);
    } catch (error) {
      check(false, `${c.name}: the page says so (${error.message})`);
    } finally {
      await chromium.close();
      await server.close();
      if (c.missing) await rm(folder, { recursive: true, force: true });
    }
  }
}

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
  const { page, record } = await openPage(browser, `${url}/?at=${SHOW_TIMES.join(',')}`);
  try {
    await page.waitForFunction('window.testDone || window.testAborted',
                               { timeout: TEST_MODE_TIMEOUT_MS, polling: 500 });
    const done = await page.evaluate(() => window.testDone);
    const line = record.lines.find((l) => l.startsWith('frame times (ms):')) ?? '';
    const frameMs = line.split(':')[1]?.trim().split(/\s+/).map(Number) ?? [];
    check(done && record.errors.length === 0,
          `the test mode hands over every frame without an error` +
          `${record.errors.map((e) => `\n  ${e}`).join('')}`);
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

async function main() {
  const [pageFolder, demoCapture, muslRand, cache, pictureFolder] = process.argv.slice(2);
  if (!pictureFolder) {
    console.error('usage: show.mjs PAGE_FOLDER DEMO_CAPTURE MUSL_RAND_SO REFERENCE_CACHE ' +
                  'PICTURE_FOLDER');
    process.exit(2);
  }
  await mkdir(pictureFolder, { recursive: true });
  const desktop = await desktopFrames(demoCapture, muslRand, cache);
  const server = await serve(pageFolder);
  const chromium = await launchChromium();
  try {
    await testPage(chromium.browser, `${server.url}/`, pictureFolder);
    await testKeyboard(chromium.browser, `${server.url}/`);
    for (const phone of PHONES) await testPhone(chromium.browser, `${server.url}/`, phone);
    await testPresentation(chromium.browser, `${server.url}/`);
    await testCanvasSize(chromium.browser, `${server.url}/?full-detail`, pictureFolder);
    await testPicture(chromium.browser, server, desktop, pictureFolder);
  } finally {
    await chromium.close();
    await server.close();
  }
  await testTrouble(pageFolder);
  await testFromFile(pageFolder);
  await reportDownload(pageFolder);
  console.log(`web show: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await main();
