// Trouble the page must put in one plain sentence, reaching its failed state instead of waiting:
// no WebGL; a file of the show missing; a file damaged (bytes flipped, emptied, or a program that
// is not one), said to be damaged and not missing; the music cut short in a build whose file list
// matches it, so that the program itself finds it; the picture taken away by the browser in the
// middle of the show; and the page opened from a file.
import { mkdtemp, readFile, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { listFiles } from '../../../src/browser/list_files.mjs';
import { check, launchChromium, listed, oneLine, openPage, screenText, serve, settledState, sleep,
         waitForState } from '../harness.mjs';

const FAILED_WITHIN_MS = 30000;
const FLIP_EVERY = 97;  // bytes: every 97th byte of a damaged file is flipped
const SHOW_FILES = ['demo.js', 'demo.wasm', 'demo.data'];
const ENGINE_WORDS =
  /WebAssembly|CompileError|LinkError|RuntimeError|abort|exception|undefined|\bnull\b|status -?\d/;

// Ways to damage a copy of the page's folder: each gets the folder's path and changes its files.
const flipBytes = (name) => async (folder) => {
  const bytes = await readFile(path.join(folder, name));
  for (let i = FLIP_EVERY - 1; i < bytes.length; i += FLIP_EVERY) bytes[i] ^= 0xFF;
  await writeFile(path.join(folder, name), bytes);
};
const empty = (name) => (folder) => writeFile(path.join(folder, name), '');
// The second half of the data file `name` zeroed inside demo.data (the package's layout, in
// demo.js, says where it lies), and files.json made anew to match: the page's own check passes,
// the program's reading of the file fails.
const cutShortInPackage = (name) => async (folder) => {
  const loader = await readFile(path.join(folder, 'demo.js'), 'utf8');
  const where = new RegExp(`"filename":\\s*"/data/${name.replace('.', '\\.')}",` +
                           '\\s*"start":\\s*(\\d+),\\s*"end":\\s*(\\d+)');
  const [, start, end] = loader.match(where);
  const data = await readFile(path.join(folder, 'demo.data'));
  data.fill(0, (Number(start) + Number(end)) >> 1, Number(end));
  await writeFile(path.join(folder, 'demo.data'), data);
  listFiles(folder, SHOW_FILES);
};

// The Chromium flags, the change to the served folder (a file left out, or a damage) and the
// words expected.
const TROUBLE_CASES = [
  { name: 'no WebGL', flags: ['--disable-3d-apis'], words: /draws with WebGL/ },
  { name: 'demo.data missing', missing: 'demo.data',
    words: /file of the show is missing: demo\.data could not be loaded \(the server answered 404/ },
  { name: 'demo.wasm missing', missing: 'demo.wasm',
    words: /file of the show is missing: demo\.wasm could not be loaded/ },
  { name: 'demo.js missing', missing: 'demo.js',
    words: /file of the show is missing: demo\.js could not be loaded/ },
  { name: 'files.json missing', missing: 'files.json',
    words: /file of the show is missing: files\.json could not be loaded/ },
  { name: `demo.data with every ${FLIP_EVERY}th byte flipped`, damage: flipBytes('demo.data'),
    words: /^demo\.data, a file of the show, arrived damaged/ },
  { name: 'demo.data empty', damage: empty('demo.data'),
    words: /^demo\.data, a file of the show, arrived damaged/ },
  { name: `demo.wasm with every ${FLIP_EVERY}th byte flipped`, damage: flipBytes('demo.wasm'),
    words: /^demo\.wasm, a file of the show, arrived damaged/ },
  { name: 'the music cut short in a matching build', damage: cutShortInPackage('organ.ogg'),
    words: /^The show's data \(demo\.data\) is damaged/ },
  { name: 'the picture cut short in a matching build',
    damage: cutShortInPackage('Devil-goat.png'),
    words: /^The show's data \(demo\.data\) is damaged/ },
];

// A copy of `folder` to serve: links to its files, but `missing` left out and the files that
// `damage` changes copied whole.
async function folderFor(folder, c) {
  const copy = await mkdtemp(path.join(os.tmpdir(), 'web-page-'));
  for (const name of await readdir(folder)) {
    if (name === c.missing) continue;
    if (c.damage) await writeFile(path.join(copy, name), await readFile(path.join(folder, name)));
    else await symlink(path.join(folder, name), path.join(copy, name));
  }
  if (c.damage) await c.damage(copy);
  return copy;
}

async function testCases(context) {
  for (const c of TROUBLE_CASES) {
    const folder = c.missing || c.damage ? await folderFor(context.pageFolder, c) : null;
    const server = folder ? await serve(folder) : null;
    const chromium = c.flags ? await launchChromium(c.flags) : null;
    const browser = chromium?.browser ?? context.browser;
    const startedAt = Date.now();
    try {
      const { page } = await openPage(browser, `${(server ?? context).url}/`);
      let state = await settledState(page, ['failed', 'ready'], FAILED_WITHIN_MS);
      if (state === 'ready') {  // what the page could not see before the program reads the data
        await page.click('#action');
        state = await settledState(page, ['failed'], FAILED_WITHIN_MS);
      }
      const seconds = (Date.now() - startedAt) / 1000;
      const screen = await screenText(page);
      check(state === 'failed' && screen.visible && c.words.test(screen.message) &&
            (!c.damage || !ENGINE_WORDS.test(screen.message)) && seconds * 1000 < FAILED_WITHIN_MS,
            `${c.name}: the page says so in ${seconds.toFixed(1)} s` +
            ` ("${oneLine(screen.message)}")`);
      if (c.name === TROUBLE_CASES[5].name) {
        await page.screenshot({ path: path.join(context.pictureFolder, 'page-damaged.png') });
      }
      await page.close();
    } catch (error) {
      check(false, `${c.name}: the page says so (${error.message})`);
    } finally {
      await chromium?.close();
      await server?.close();
      if (folder) await rm(folder, { recursive: true, force: true });
    }
  }
}

// The browser takes the picture away mid-show (WEBGL_lose_context, as a reset of its graphics
// does): the show stops, the music with it, and the page says why and offers to play again.
async function testLostContext(context) {
  const { page, record } = await openPage(context.browser, `${context.url}/`);
  try {
    await waitForState(page, 'ready');
    await page.click('#action');
    await waitForState(page, 'playing');
    await sleep(1500);
    const soundsBefore = await page.evaluate(() => window.sounds.length);
    await page.evaluate(() => {
      document.getElementById('canvas').getContext('webgl')
        .getExtension('WEBGL_lose_context').loseContext();
    });
    const state = await settledState(page, ['failed'], 10000);
    const screen = await screenText(page);
    const stopped = await page.evaluate((from) =>
      window.sounds.slice(from).some((s) => s.event === 'stop'), soundsBefore);
    check(state === 'failed' && /took the picture away/.test(screen.message) && stopped &&
          screen.action === 'Play again',
          `a context lost mid-show: the music stops and the page says why ` +
          `("${oneLine(screen.message)}", button "${screen.action}")`);
    await page.click('#action');
    await waitForState(page, 'playing');
    check(true, 'after a lost context the show plays again');
  } catch (error) {
    check(false, `a context lost mid-show: the page says so (${error.message})`);
  } finally {
    await page.close();
  }
  check(record.errors.every((e) => /WebGL|context/i.test(e)),
        `a context lost mid-show: no other error${listed(record.errors)}`);
}

// Opened from a file, the page cannot load the show and says how to serve it.
async function testFromFile(context) {
  const chromium = await launchChromium();
  try {
    const file = pathToFileURL(path.join(context.pageFolder, 'index.html')).href;
    const { page } = await openPage(chromium.browser, file);
    await waitForState(page, 'failed');
    const screen = await screenText(page);
    check(screen.visible && /opened from a file/.test(screen.message) &&
          /will not load the show from a file/.test(screen.message) &&
          /bash scripts\/serve-web\.sh/.test(screen.message) &&
          /any static web server in this page's folder/.test(screen.message),
          `opened from a file: the page says how to serve it ("${oneLine(screen.message)}")`);
  } catch (error) {
    check(false, `opened from a file: the page says how to serve it (${error.message})`);
  } finally {
    await chromium.close();
  }
}

export async function run(context) {
  await testCases(context);
  await testLostContext(context);
  await testFromFile(context);
}
