// The canvas's drawing buffer follows the size it is shown at (its shown size times
// devicePixelRatio, 4:3, at most 2048 × 1536), following the page's size, with the picture
// filling it.
import path from 'node:path';

import { check, listed, openPage, sleep, waitForState } from '../harness.mjs';
import { readPng } from '../images.mjs';

const KEY_HOLD_MS = 300;  // a person's key press lasts a few frames

// The canvas's pixels follow the size it is shown at, while the show plays: for each page size
// and pixel ratio, the canvas is the shown width times the ratio (a multiple of 4, at most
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

// ?full-detail, so that software WebGL's slow frames do not make the drawing buffer smaller
// (render_size.mjs tests that).
async function testCanvasSize({ browser, url, pictureFolder }) {
  const { page, record } = await openPage(browser, `${url}/?full-detail`);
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
        `no page error while the canvas changes size${listed(record.errors)}`);
}

export const run = testCanvasSize;
