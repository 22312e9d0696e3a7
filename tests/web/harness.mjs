// The browser-test harness: a static HTTP server on 127.0.0.1 and Debian's Chromium, headless,
// drawing WebGL in software (SwiftShader), driven through puppeteer-core. A test serves a folder
// (the emscripten build and its page), opens a page in the browser and gets back everything the
// page printed, every page error, and the frames the program handed over: the page posts each
// frame's pixels to /results/NAME.rgba, and the server keeps them in memory for the test.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const CHROMIUM = '/usr/bin/chromium';
const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',  // lets the browser compile while it downloads
};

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

// Serves `root` read-only on a free port of 127.0.0.1; POST /results/NAME stores the body under
// NAME in `results`. Resolves to { url, results, close }.
export async function serve(root) {
  const results = new Map();
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    try {
      if (request.method === 'POST' && url.pathname.startsWith('/results/')) {
        const chunks = [];
        for await (const chunk of request) chunks.push(chunk);
        results.set(decodeURIComponent(url.pathname.slice('/results/'.length)), {
          width: Number(url.searchParams.get('width')),
          height: Number(url.searchParams.get('height')),
          pixels: Buffer.concat(chunks),
        });
        response.writeHead(200, { 'Content-Type': 'text/plain' }).end('stored');
        return;
      }
      const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)));
      if (request.method !== 'GET' || !file.startsWith(path.resolve(root) + path.sep)) {
        response.writeHead(403).end();
        return;
      }
      const body = await readFile(file);
      const type = MIME_TYPES[path.extname(file)] ?? 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    results,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Starts Chromium with a fresh profile. Resolves to { browser, close }.
export async function launchChromium() {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'web-test-profile-'));
  const args = [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`];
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
