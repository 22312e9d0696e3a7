// The page as a person meets it on a desktop:
// - the first screen has the title over a still of the show, the tab an icon; the loaded page
//   asks for a click;
// - a run: until its first frame the page says that the show is being prepared; then it plays
//   (frames advance, the whole track starts with the show and plays on), with the pointer hidden
//   until it moves and the controls in the bottom right corner; the Full screen button enters full
//   screen and says that it leaves it, F leaves it; Escape ends the show with its message, the
//   picture black where it was (no sign of a lost context), and it plays again;
// - the program's own lines (frames a second, seconds) stay off the console unless ?log asks;
// - where the browser has no full screen, no Full screen button and no word of it;
// - with JavaScript off, the first screen says that the show needs it;
// - loading from a host that compresses every file on the fly, over a slow line: the progress
//   counts the files' real sizes (every file of the show, demo.js too), never passes its total,
//   and is told in words at a few steps only, not per chunk.
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

import { check, listed, oneLine, openPage, pressEscape, screenText, sleep, waitForState }
  from '../harness.mjs';

const PLAY_MS = 4000;  // how long the page plays before Escape
const KEY_HOLD_MS = 300;  // a person's key press lasts a few frames
const TRACK_SECONDS = 60;  // the whole track: 60 s
const BLACK_LEVELS = 4;  // of 255: a pixel at most this bright in every channel counts as black
const CORNER_SIDE = 64;  // CSS pixels: the top-left square of the picture looked at after the end
const QUIET_PLAY_MS = 2500;  // a run long enough for the program to print its lines twice

// "FPS: N" lines printed so far, as numbers.
const fpsLines = (lines) => lines.filter((l) => l.startsWith('FPS: ')).map((l) => Number(l.slice(5)));

// The brightest channel of the screenshot's pixels in the square of `side` CSS pixels at the
// top left of the canvas.
async function cornerBrightness(page, side) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y };
  });
  const shot = await page.screenshot({ clip: { x: box.x, y: box.y, width: side, height: side },
                                       encoding: 'base64' });
  return page.evaluate(async (data) => {
    const png = await (await fetch(`data:image/png;base64,${data}`)).blob();
    const image = await createImageBitmap(png);
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data: pixels } = context.getImageData(0, 0, image.width, image.height);
    let brightest = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      brightest = Math.max(brightest, pixels[i], pixels[i + 1], pixels[i + 2]);
    }
    return brightest;
  }, shot);
}

// The full-screen button while the show plays: the stage fills the screen with the picture at
// 4:3, the button's label says it leaves full screen, and F leaves it, the show playing on.
async function testFullscreen(page) {
  const fullscreenIs = (id) => page.waitForFunction(
      (i) => (document.fullscreenElement?.id ?? null) === i, { timeout: 10000, polling: 100 }, id);
  const label = () => page.evaluate(() => document.getElementById('fullscreen').textContent);
  try {
    const before = await label();
    await page.mouse.move(500, 400);
    await page.click('#fullscreen');
    await fullscreenIs('stage');
    await page.waitForFunction(
      () => document.getElementById('fullscreen').textContent !== 'Full screen',
      { timeout: 2000, polling: 50 }).catch(() => {});
    const entered = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return { width: box.width, height: box.height, screenWidth: innerWidth,
               screenHeight: innerHeight, state: window.demoState,
               label: document.getElementById('fullscreen').textContent };
    });
    await page.keyboard.press('f');
    await fullscreenIs(null);
    await page.waitForFunction(
      () => document.getElementById('fullscreen').textContent === 'Full screen',
      { timeout: 2000, polling: 50 }).catch(() => {});
    const after = await label();
    const state = await page.evaluate(() => window.demoState);
    const fills = Math.abs(entered.width - Math.min(entered.screenWidth,
                                                    entered.screenHeight * 4 / 3)) < 1 &&
                  Math.abs(entered.width * 3 - entered.height * 4) < 4;
    check(fills && entered.state === 'playing' && state === 'playing',
          `full screen: the button enters it (picture ${entered.width} × ${entered.height} on a` +
          ` ${entered.screenWidth} × ${entered.screenHeight} screen), F leaves it, the show plays on`);
    check(before === 'Full screen' && /^Leave full screen$/.test(entered.label) &&
          after === 'Full screen',
          `full screen: the button's label follows ("${before}", "${entered.label}", "${after}")`);
  } catch (error) {
    check(false, `full screen: the button enters it and F leaves it (${error.message})`);
  }
}

// The pointer over the picture and the controls' place, while the show plays.
async function testPointerAndCorner(page) {
  await page.mouse.move(300, 300);
  await sleep(3500);  // longer than the controls stay after a move
  const cursor = () => getComputedStyle(document.getElementById('stage')).cursor;
  const still = await page.evaluate(cursor);
  await page.mouse.move(320, 310);
  await sleep(100);
  const moved = await page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { x: r.x, y: r.y };
    };
    return { cursor: getComputedStyle(document.getElementById('stage')).cursor,
             stop: box('stop'), fullscreen: box('fullscreen'), width: innerWidth,
             height: innerHeight };
  });
  check(still === 'none' && moved.cursor !== 'none',
        `the pointer hides during the show and comes back when it moves (${still}, then` +
        ` ${moved.cursor})`);
  const inCorner = (b) => b.x > moved.width * 3 / 4 && b.y > moved.height * 3 / 4;
  check(inCorner(moved.stop) && inCorner(moved.fullscreen),
        `the controls are in the bottom right corner (Stop at ${Math.round(moved.stop.x)},` +
        ` ${Math.round(moved.stop.y)}; Full screen at ${Math.round(moved.fullscreen.x)},` +
        ` ${Math.round(moved.fullscreen.y)} on ${moved.width} × ${moved.height})`);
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
        ` ("${oneLine(preparing.message)}", state ${preparing.state})`);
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
  await sleep(500);  // a few rendering steps, where a lost context's picture would show
  const corner = await cornerBrightness(page, CORNER_SIDE);
  check(corner <= BLACK_LEVELS,
        `${label}: after the end the top left of the picture is black (brightest channel` +
        ` ${corner} of 255)`);
}

async function testRuns(context) {
  const { page, record } = await openPage(context.browser, `${context.url}/?log`);
  try {
    await waitForState(page, 'ready');
    const ready = await screenText(page);
    const first = await page.evaluate(async () => {
      const title = document.getElementById('title');
      const style = getComputedStyle(document.getElementById('screen'));
      const icon = document.querySelector('link[rel="icon"]').href;
      const loads = async (url) => (await fetch(url)).ok;
      return { title: title.offsetHeight > 0 ? title.textContent : null,
               still: /still\.jpg/.test(style.backgroundImage) && await loads('still.jpg'),
               icon: await loads(icon) };
    });
    check(ready.visible && /Click to start/.test(ready.message) && ready.action === 'Start',
          `the loaded page asks for a click ("${ready.message.split('\n')[0]}")`);
    check(first.title === 'Organ demo' && first.still && first.icon,
          `the first screen has the title ("${first.title}") over a still of the show` +
          ` (${first.still ? 'shown' : 'missing'}), and the tab an icon` +
          ` (${first.icon ? 'there' : 'missing'})`);
    await page.screenshot({ path: path.join(context.pictureFolder, 'page-ready.png') });
    await playOnce(page, record, () => page.click('#screen'), 'first run', context.pictureFolder,
                   async () => {
                     await testFullscreen(page);
                     await testPointerAndCorner(page);
                   });
    await page.screenshot({ path: path.join(context.pictureFolder, 'page-ended.png') });
    await playOnce(page, record, () => page.click('#action'), 'played again', null, null, 0);
  } catch (error) {
    check(false, `the page plays: ${error.message}`);
  } finally {
    await page.close();
  }
  for (const warning of record.warnings) console.log(`  warning from the page: ${warning}`);
  check(record.errors.length === 0,
        `no page error and no console error${listed(record.errors)}`);
}

// Without ?log the console hears nothing from a run that goes well.
async function testQuietConsole(context) {
  const { page, record } = await openPage(context.browser, `${context.url}/`);
  try {
    await waitForState(page, 'ready');
    await page.click('#action');
    await waitForState(page, 'playing');
    await sleep(QUIET_PLAY_MS);
    await pressEscape(page, KEY_HOLD_MS);
    await waitForState(page, 'ended', 10000);
    const said = [...record.lines, ...record.warnings, ...record.errors];
    check(said.length === 0, `without ?log a run puts nothing on the console${listed(said)}`);
  } catch (error) {
    check(false, `without ?log a run puts nothing on the console (${error.message})`);
  } finally {
    await page.close();
  }
}

// A browser without the full-screen call (as some phones are): no button, no word of it, and F
// does nothing.
const WITHOUT_FULLSCREEN = () => {
  for (const name of ['requestFullscreen', 'webkitRequestFullscreen', 'webkitRequestFullScreen']) {
    delete Element.prototype[name];
  }
  Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => undefined });
  Object.defineProperty(Document.prototype, 'webkitFullscreenEnabled', { get: () => undefined });
};

async function testNoFullscreen(context) {
  const { page, record } = await openPage(context.browser, `${context.url}/`,
                                          { before: WITHOUT_FULLSCREEN });
  try {
    await waitForState(page, 'ready');
    const ready = await screenText(page);
    await page.click('#action');
    await waitForState(page, 'playing');
    await page.mouse.move(400, 300);
    await page.keyboard.press('f');
    await sleep(300);
    const shown = await page.evaluate(() =>
      getComputedStyle(document.getElementById('fullscreen')).display !== 'none');
    check(!shown && !/[Ff]ull screen|\bF\b/.test(ready.message) && record.errors.length === 0,
          `without the full-screen call there is no Full screen button nor word of it, and F does` +
          ` nothing ("${oneLine(ready.message)}")${listed(record.errors)}`);
    await pressEscape(page, KEY_HOLD_MS);
    await waitForState(page, 'ended', 10000);
  } catch (error) {
    check(false, `without the full-screen call there is no Full screen button (${error.message})`);
  } finally {
    await page.close();
  }
}

// With JavaScript off, what the first screen says, seen within the window.
async function testNoScript(context) {
  const page = await context.browser.newPage();
  try {
    await page.setJavaScriptEnabled(false);
    await page.goto(`${context.url}/`, { waitUntil: 'load' });
    await page.screenshot({ path: path.join(context.pictureFolder, 'page-no-script.png') });
    const seen = await page.evaluate(() => {
      const message = document.getElementById('message');
      const box = message.getBoundingClientRect();
      return { text: message.innerText.trim(), inside: box.top >= 0 && box.bottom <= innerHeight &&
               box.height > 0 };
    });
    check(seen.inside && /needs JavaScript/.test(seen.text) && !/Loading/.test(seen.text),
          `with JavaScript off the first screen says so, in view ("${oneLine(seen.text)}")`);
  } catch (error) {
    check(false, `with JavaScript off the first screen says so (${error.message})`);
  } finally {
    await page.close();
  }
}

// A host that compresses: every file gzipped on the fly, sent in chunks without a length.
async function compressingHost(folder) {
  const server = http.createServer(async (request, response) => {
    const name = request.url.split('?')[0].replace(/^\/$/, '/index.html');
    try {
      const body = zlib.gzipSync(await readFile(path.join(folder, path.normalize(name))));
      const type = name.endsWith('.html') ? 'text/html' : name.endsWith('.js') ? 'text/javascript'
        : name.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Content-Encoding': 'gzip',
                                'Transfer-Encoding': 'chunked' });
      for (let at = 0; at < body.length; at += HOST_CHUNK_BYTES) {
        response.write(body.subarray(at, at + HOST_CHUNK_BYTES));
      }
      response.end();
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`,
           close: () => new Promise((resolve) => server.close(resolve)) };
}
const HOST_CHUNK_BYTES = 16384;
const SLOW_LINE = { offline: false, latency: 40, downloadThroughput: 400000,  // bytes a second
                    uploadThroughput: 100000 };
const MOST_TOLD = 8;  // words of the live region during a load: a few steps, not a chunk each

// What the live region says, and the bar's values, as the page loads.
const WATCH_PROGRESS = () => {
  window.told = [];
  window.bar = [];
  document.addEventListener('DOMContentLoaded', () => {
    const message = document.getElementById('message');
    const progress = document.getElementById('progress');
    new MutationObserver(() => window.told.push(message.textContent))
      .observe(message, { childList: true, characterData: true, subtree: true });
    new MutationObserver(() => window.bar.push(progress.value))
      .observe(progress, { attributes: true, attributeFilter: ['value'] });
  });
};

async function testProgress(context) {
  const host = await compressingHost(context.pageFolder);
  const page = await context.browser.newPage();
  try {
    const show = ['demo.js', 'demo.wasm', 'demo.data'];
    const sizes = await Promise.all(show.map(async (name) =>
      (await readFile(path.join(context.pageFolder, name))).length));
    const total = sizes.reduce((sum, size) => sum + size, 0);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW_LINE);
    await page.evaluateOnNewDocument(WATCH_PROGRESS);
    await page.goto(`${host.url}/`, { waitUntil: 'load' });
    await waitForState(page, 'ready', 120000);
    const { told, bar, role, max } = await page.evaluate(() => ({
      told: window.told, bar: window.bar,
      role: document.getElementById('progress').tagName,
      max: document.getElementById('progress').max,
    }));
    const loading = told.filter((t) => t.startsWith('Loading'));
    const totals = new Set(loading.map((t) => t.match(/of ([\d.]+) MB/)?.[1]).filter(Boolean));
    const percents = loading.map((t) => Number(t.match(/(\d+) %/)?.[1] ?? 0));
    const rising = percents.every((p, n) => p <= 100 && (n === 0 || p >= percents[n - 1]));
    check(totals.size === 1 && [...totals][0] === (total / 1e6).toFixed(1) && rising &&
          percents.at(-1) === 100 && bar.every((v) => v <= max) && role === 'PROGRESS',
          `a compressing host: the progress counts the files' ${(total / 1e6).toFixed(1)} MB` +
          ` (told: ${loading.map((t) => t.replace('Loading the show… ', '')).join('; ')})`);
    check(told.length <= MOST_TOLD && bar.length > told.length,
          `the live region speaks ${told.length} times in a slow load (at most ${MOST_TOLD}),` +
          ` the bar moves ${bar.length} times`);
  } catch (error) {
    check(false, `a compressing host over a slow line: the progress (${error.message})`);
  } finally {
    await page.close();
    await host.close();
  }
}

export async function run(context) {
  await testProgress(context);
  await testRuns(context);
  await testQuietConsole(context);
  await testNoFullscreen(context);
  await testNoScript(context);
}
