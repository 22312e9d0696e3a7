// The browser-test harness: a static HTTP server on 127.0.0.1 and Debian's Chromium, headless,
// drawing WebGL in software (SwiftShader), driven through puppeteer-core. A test serves a folder
// (the emscripten build and its page), opens a page in the browser and gets back everything the
// page printed, every page error, and the frames the program handed over: the page posts each
// frame's pixels to /results/NAME.rgba, and the server, started in the tests' own mode, keeps
// them in memory for the test. Also here: the tally of checks, and what the show's tests ask of
// its page (openPage and the helpers after it).
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export { serve } from '../../scripts/lib/web-server.mjs';

const CHROMIUM = '/usr/bin/chromium';
// Software WebGL, and nothing that would reach for the network.
const CHROMIUM_FLAGS = [
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

// Starts Chromium with a fresh profile, and `extraFlags` besides ours. Resolves to { browser,
// close }.
export async function launchChromium(extraFlags = []) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'web-test-profile-'));
  const args = [...CHROMIUM_FLAGS, ...extraFlags, `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args,
    defaultViewport: { width: 1024, height: 768 },
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// Opens `url`, runs `interact(page)` once the page has loaded, and waits until the page sets
// window.testDone or window.testAborted (or `timeoutMs` passes). Resolves to { lines, errors,
// warnings, aborted }: console output in order, console errors and page errors, console warnings,
// and whether the program aborted.
export async function runPage(browser, url, { timeoutMs = 120000, interact } = {}) {
  const page = await browser.newPage();
  const lines = [];
  const errors = [];
  const warnings = [];
  let aborted = false;
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') errors.push(text);
    else if (message.type() === 'warn') warnings.push(text);
    else lines.push(text);
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => {
    errors.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  try {
    await page.goto(url, { waitUntil: 'load' });
    if (interact) await interact(page, lines);
    await page.waitForFunction('window.testDone || window.testAborted',
                               { timeout: timeoutMs, polling: 100 });
    aborted = await page.evaluate(() => window.testAborted);
  } catch (error) {
    errors.push(`test: ${error.message}`);
  } finally {
    await page.close();
  }
  return { lines, errors, warnings, aborted };
}

// Resolves once a console line matching `pattern` has been printed.
export async function waitForLine(lines, pattern, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  while (!lines.some((line) => pattern.test(line))) {
    if (Date.now() > deadline) throw new Error(`no line matching ${pattern}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The tally of checks: each prints one line, ok or FAIL.
export const tally = { passed: 0, failed: 0 };
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  ok ? ++tally.passed : ++tally.failed;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const LOAD_TIMEOUT_MS = 60000;

// A page of the show with its console lines, console errors and page errors collected, every
// start and stop of a sound source recorded (window.sounds) as the page's code makes them, every
// WebGL context (window.contexts) and every run's settings (window.runs, of createDemo) recorded;
// all three hold what belongs to a run only weakly, so as not to keep a finished run alive.
// `viewport`, when given, is set before the page loads; `before`, a function, runs in the page
// before its own scripts.
export async function openPage(browser, url, { viewport = null, before = null } = {}) {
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
                           offset: args[1] ?? 0, contextTime: this.context.currentTime,
                           context: new WeakRef(this.context) });
      return start.apply(this, args);
    };
    AudioBufferSourceNode.prototype.stop = function (...args) {
      window.sounds.push({ event: 'stop', at: performance.now() });
      return stop.apply(this, args);
    };
  });
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  return { page, record };
}

export const waitForState = (page, state, timeout = LOAD_TIMEOUT_MS) =>
  page.waitForFunction((s) => window.demoState === s, { timeout, polling: 100 }, state);

// The page's state once it is one of `states`, or the last one seen after `timeout` ms.
export async function settledState(page, states, timeout) {
  try {
    await page.waitForFunction((s) => s.includes(window.demoState), { timeout, polling: 100 },
                               states);
  } catch {
    // reported by the caller through the state it gets
  }
  return page.evaluate(() => window.demoState);
}

// What the screen over the picture says, and its button.
export async function screenText(page) {
  return page.evaluate(() => ({
    visible: !document.getElementById('screen').hidden,
    message: document.getElementById('message').textContent,
    action: document.getElementById('action').hidden ? null
                                                     : document.getElementById('action').textContent,
  }));
}

export const oneLine = (text) => text.replace(/\s*\n\s*/g, ' ');

// Presses Escape for `holdMs`; 0: down and up at once, shorter than any frame.
export async function pressEscape(page, holdMs) {
  await page.keyboard.down('Escape');
  if (holdMs > 0) await sleep(holdMs);
  await page.keyboard.up('Escape');
}

// The errors a page collected, one a line after `what`, for a check's words.
export const listed = (errors) => errors.map((e) => `\n  ${e}`).join('');
