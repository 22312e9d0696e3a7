// The GL layer's conformance test: the test scene drawn by desktop Mesa (the Linux build, under
// the X server that run.sh starts) and by the GL layer in headless Chromium, frame by frame and
// matrix by matrix. Pixels: for each part of the scene, the share of pixels whose colour differs
// by more than a few levels, and the largest difference, each held under a limit set just above
// what this machine measured. What remains is rasterisation (which pixels an edge covers) and
// interpolation precision, which two software renderers do each their own way. Matrices: every
// glGetDoublev result must equal Mesa's. Also checked: the WebGL context has a depth buffer and
// no antialiasing, nothing on the page reports an error, and the show's blocking loop sees Escape.
//
//   node tests/web/conformance.mjs NATIVE_PROGRAM WEB_BUILD_FOLDER PICTURE_FOLDER
import { spawnSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, runPage, serve, waitForLine } from './harness.mjs';
import { compareFrames, coverage, sideBySide, writePng } from './images.mjs';

const WIDTH = 1024;  // pixels
const HEIGHT = 768;  // pixels
const TOLERANCE_LEVELS = 3;  // of 255: differences up to this count as equal
const ESCAPE_AFTER_MS = 300;  // frames the loop runs before the test presses Escape

// Per part: the most pixels (share of the frame) allowed to differ beyond the tolerance, and the
// largest difference allowed anywhere (levels). Measured here, rounded up with some room.
const LIMITS = {
  'wall': { share: 0.0065, largest: 48 },
  'wall-relit': { share: 0.005, largest: 16 },
  'turning': { share: 0.00005, largest: 48 },
  'particles': { share: 0.0006, largest: 255 },
  'particles-unlit': { share: 0.0003, largest: 255 },
  'rgb-panel': { share: 0.0003, largest: 8 },
  'immediate': { share: 0.0003, largest: 255 },
};
// Matrices: Mesa calls glibc's sinf and cosf, which are a unit in the last place off the correctly
// rounded value for about 3 % of angles; the layer takes the correctly rounded value. A sine that
// far off moves an element by up to a unit in the last place of its column's largest element
// (the element itself may be much smaller, a difference of larger products).
const FLOAT_EPSILON = 2 ** -23;
function unitInLastPlace(matrix, column) {
  const largest = Math.max(...matrix.slice(4 * column, 4 * column + 4).map(Math.abs));
  return FLOAT_EPSILON * 2 ** Math.floor(Math.log2(largest || 1));
}

let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  ok ? ++passed : ++failed;
}

// "matrix LABEL WHICH v0 … v15" lines, by "LABEL WHICH".
function matrices(lines) {
  const found = new Map();
  for (const line of lines) {
    const [word, label, which, ...values] = line.trim().split(/\s+/);
    if (word === 'matrix' && values.length === 16) {
      found.set(`${label} ${which}`, values.map(Number));
    }
  }
  return found;
}

function runNative(program, folder) {
  const run = spawnSync(program, [folder], { encoding: 'utf8', timeout: 120000 });
  if (run.status !== 0) throw new Error(`${program} failed: ${run.stderr || run.error}`);
  return run.stdout.split('\n');
}

async function runBrowser(webFolder) {
  const server = await serve(webFolder);
  const chromium = await launchChromium();
  try {
    const page = await runPage(chromium.browser,
                               `${server.url}/page.html?program=gl_scene&arg=--wait-for-escape`, {
      interact: async (p, lines) => {
        await waitForLine(lines, /^waiting for Escape/);
        await new Promise((resolve) => setTimeout(resolve, ESCAPE_AFTER_MS));
        await p.keyboard.press('Escape');
      },
    });
    return { ...page, frames: server.results };
  } finally {
    await chromium.close();
    await server.close();
  }
}

// Values outside the subset, each of which must stop the program with the layer's message.
const UNSUPPORTED_CASES = {
  'cull-face': /glEnable: capability \(0x0B44\) is not supported/,
  'quads': /glBegin: primitive \(0x0007\) is not supported/,
  'light0': /glEnable: capability \(0x4000\) is not supported/,
  'list-state': /glTranslatef: call inside a display list .* is not supported/,
};

async function runUnsupported(webFolder) {
  const server = await serve(webFolder);
  const chromium = await launchChromium();
  try {
    for (const [which, message] of Object.entries(UNSUPPORTED_CASES)) {
      const page = await runPage(chromium.browser,
                                 `${server.url}/page.html?program=gl_unsupported&arg=${which}`,
                                 { timeoutMs: 30000 });
      const stopped = page.aborted && page.errors.some((error) => message.test(error)) &&
                      !page.lines.some((line) => line.endsWith('went through'));
      check(stopped, `outside the subset, ${which} stops the program with the layer's message`);
    }
  } finally {
    await chromium.close();
    await server.close();
  }
}

async function main() {
  const [nativeProgram, webFolder, pictureFolder] = process.argv.slice(2);
  if (!pictureFolder) {
    console.error('usage: conformance.mjs NATIVE_PROGRAM WEB_BUILD_FOLDER PICTURE_FOLDER');
    process.exit(2);
  }
  await mkdir(pictureFolder, { recursive: true });
  const nativeFolder = await mkdtemp(path.join(os.tmpdir(), 'gl-reference-'));
  try {
    const nativeLines = runNative(nativeProgram, nativeFolder);
    const web = await runBrowser(webFolder);

    const context = web.lines.find((line) => line.startsWith('context:')) ?? '';
    console.log(`desktop ${nativeLines.find((line) => line.startsWith('context:'))}`);
    console.log(`browser ${context}`);
    const depthBits = Number(/depth bits (\d+)/.exec(context)?.[1] ?? 0);
    check(depthBits >= 16, `WebGL context has a depth buffer (${depthBits} bits)`);
    check(/antialias false/.test(context), 'WebGL context is not antialiased');
    for (const warning of web.warnings) console.log(`warning from the page: ${warning}`);
    const errorLines = web.errors.map((error) => `\n  ${error}`).join('');
    check(web.errors.length === 0, `no page or console errors${errorLines}`);
    const escape = web.lines.find((line) => line.startsWith('escape after'));
    check(Boolean(escape), `the blocking loop ends on Escape (${escape ?? 'never'})`);

    const desktopMatrices = matrices(nativeLines);
    const browserMatrices = matrices(web.lines);
    let equal = 0;
    let largest = 0;
    let worst = '';
    for (const [key, expected] of desktopMatrices) {
      const actual = browserMatrices.get(key);
      if (!actual) {
        check(false, `matrix ${key} printed by both`);
        continue;
      }
      const ulps = Math.max(...expected.map((v, i) => Math.abs(v - actual[i]) /
                                            unitInLastPlace(expected, Math.floor(i / 4))));
      if (ulps === 0) ++equal;
      if (ulps > largest) [largest, worst] = [ulps, key];
    }
    console.log(`matrices: ${equal} of ${desktopMatrices.size} equal to Mesa's in every element;` +
                ` largest difference ${largest} units in the last place` +
                (worst ? ` (${worst})` : ''));
    check(desktopMatrices.size > 0 && browserMatrices.size === desktopMatrices.size &&
          largest <= 1, 'glGetDoublev matches desktop Mesa to a unit in the last place');

    console.log(`part              covered  beyond ${TOLERANCE_LEVELS} levels   largest`);
    for (const [part, limit] of Object.entries(LIMITS)) {
      const desktop = await readFile(path.join(nativeFolder, `${part}.rgba`));
      const browser = web.frames.get(`${part}.rgba`);
      if (!browser || browser.width !== WIDTH || browser.height !== HEIGHT) {
        check(false, `${part}: the browser handed over a ${WIDTH} × ${HEIGHT} frame`);
        continue;
      }
      const result = compareFrames(desktop, browser.pixels, WIDTH, HEIGHT, TOLERANCE_LEVELS);
      const covered = coverage(desktop, WIDTH, HEIGHT);
      console.log(`${part.padEnd(16)} ${(100 * covered).toFixed(1).padStart(6)} %` +
                  `  ${(100 * result.share).toFixed(4).padStart(9)} %` +
                  `  ${String(result.largest).padStart(8)}`);
      check(result.share <= limit.share && result.largest <= limit.largest,
            `${part}: within ${(100 * limit.share).toFixed(4)} % and ${limit.largest} levels`);
      await writePng(path.join(pictureFolder, `${part}.png`),
                     sideBySide([desktop, browser.pixels, result.picture], WIDTH, HEIGHT),
                     3 * WIDTH, HEIGHT);
    }
    console.log(`pictures (desktop | browser | difference) in ${pictureFolder}`);
    await runUnsupported(webFolder);
  } finally {
    await rm(nativeFolder, { recursive: true, force: true });
  }
  console.log(`conformance: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await main();
