// The browser-test harness: a static HTTP server on 127.0.0.1 and Debian's Chromium, headless,
// drawing WebGL in software (SwiftShader), driven through puppeteer-core. A test serves a folder
// (the emscripten build and its page), opens a page in the browser and gets back everything the
// page printed, every page error, and the frames the program handed over: the page posts each
// frame's pixels to /results/NAME.rgba, and the server keeps them in memory for the test.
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
