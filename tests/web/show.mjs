// The show in the browser, tested in headless Chromium with software WebGL (SwiftShader), area
// by area; each area is a module of areas/ that says what it checks:
//
//   page          the first screen, a run from click to end (sound, full screen, pointer,
//                 controls, the black end), the quiet console, no full screen, no JavaScript
//   keyboard      keyboard only to Stop, 30 plays from the keyboard, F5
//   phone         touch screens: words, taps, controls, a pinch-zoomed page
//   sound         sound held back by the browser: said, offered, and in step once it plays
//   trouble       missing and damaged files, a lost context, the page opened from a file
//   server        the project's own server and hostile request lines
//   presentation  frames drawn against frames presented over a whole show
//   canvas        the canvas's size follows the page's
//   picture       the test mode's frames against the desktop's demo_capture (renders the
//                 reference frames first, when they are not in the cache)
//
//   node tests/web/show.mjs PAGE_FOLDER DEMO_CAPTURE MUSL_RAND_SO REFERENCE_CACHE PICTURE_FOLDER
//                           [AREA...]
// With no AREA every area runs, in the order above. DEMO_CAPTURE runs on the X display in DISPLAY,
// for the picture area only. REFERENCE_CACHE keeps the desktop frames (run.sh names it after
// everything they depend on). What the page downloads is reported at the end.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { launchChromium, serve, tally } from './harness.mjs';
import * as canvas from './areas/canvas.mjs';
import * as keyboard from './areas/keyboard.mjs';
import * as page from './areas/page.mjs';
import * as phone from './areas/phone.mjs';
import * as picture from './areas/picture.mjs';
import * as presentation from './areas/presentation.mjs';
import * as server from './areas/server.mjs';
import * as sound from './areas/sound.mjs';
import * as trouble from './areas/trouble.mjs';

const AREAS = { page, keyboard, phone, sound, trouble, server, presentation, canvas, picture };
const USAGE = 'usage: show.mjs PAGE_FOLDER DEMO_CAPTURE MUSL_RAND_SO REFERENCE_CACHE ' +
              `PICTURE_FOLDER [AREA...] (AREA: ${Object.keys(AREAS).join(', ')})`;

async function main() {
  const [folder, demoCapture, muslRand, cache, pictureFolder, ...asked] = process.argv.slice(2);
  const unknown = asked.filter((name) => !(name in AREAS));
  if (!pictureFolder || unknown.length > 0) {
    console.error(unknown.length > 0 ? `show.mjs: no area ${unknown.join(', ')}; ${USAGE}`
                                     : `show.mjs: ${USAGE}`);
    process.exit(2);
  }
  const pageFolder = path.resolve(folder);
  const names = asked.length > 0 ? Object.keys(AREAS).filter((n) => asked.includes(n))
                                 : Object.keys(AREAS);
  await mkdir(pictureFolder, { recursive: true });
  const served = await serve(pageFolder, { testResults: true });
  const chromium = await launchChromium();
  const context = { browser: chromium.browser, url: served.url, server: served, pageFolder,
                    demoCapture, muslRand, cache, pictureFolder };
  try {
    for (const name of names) {
      console.log(`-- ${name}`);
      const started = Date.now();
      await AREAS[name].run(context);
      console.log(`-- ${name} took ${Math.round((Date.now() - started) / 1000)} s`);
    }
  } finally {
    await chromium.close();
    await served.close();
  }
  await picture.reportDownload(pageFolder);
  console.log(`web show areas: ${names.join(', ')}`);
  console.log(`web show: ${tally.passed} passed, ${tally.failed} failed`);
  process.exit(tally.failed === 0 ? 0 : 1);
}

await main();
