// Phones (Chromium's emulation of a touch screen, upright and on its side): the words speak of
// taps and say what a tap does, a tap on the black around the picture starts the show, the
// controls are a fingertip large and fade out during the show, a tap brings them back with the
// stop control, which ends the show; on a pinch-zoomed page the controls stay within what is seen.
import { check, listed, oneLine, openPage, screenText, sleep, waitForState }
  from '../harness.mjs';

const FINGERTIP_PX = 44;  // CSS pixels: the least side of a control for a finger
const CONTROLS_GONE_MS = 4500;  // the controls fade a few seconds after the last tap
const CONTROL_ARMED_MS = 600;  // a tap that shows a control does not press it at once
const FADE_MS = 1000;  // the controls fade out within this once the show plays
const PINCH_SCALE = 2.5;  // a pinch zoom on the page

// `black` is a point on the black around the picture.
const PHONES = [
  { name: 'phone upright', black: [195, 40],
    viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                isLandscape: false } },
  { name: 'phone on its side', black: [40, 195],
    viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                isLandscape: true } },
];

// The controls as shown: each one's box and opacity, null when not laid out.
const controls = (page) => page.evaluate(() => {
  const box = (id) => {
    const element = document.getElementById(id);
    const style = getComputedStyle(element);
    if (style.display === 'none') return null;
    const r = element.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2, left: r.left, top: r.top,
             right: r.right, bottom: r.bottom, width: r.width, height: r.height,
             opacity: Number(style.opacity), touchable: style.pointerEvents !== 'none' };
  };
  const view = window.visualViewport;
  return { fullscreen: box('fullscreen'), stop: box('stop'), state: window.demoState,
           view: { left: view.offsetLeft, top: view.offsetTop, right: view.offsetLeft + view.width,
                   bottom: view.offsetTop + view.height, scale: view.scale } };
});
const fingertip = (b) => b !== null && b.width >= FINGERTIP_PX && b.height >= FINGERTIP_PX;
const seen = (b) => b !== null && b.opacity > 0 && b.touchable;
const within = (b, view) => b !== null && b.left >= view.left - 1 && b.top >= view.top - 1 &&
                            b.right <= view.right + 1 && b.bottom <= view.bottom + 1;

async function testPhone(context, phone) {
  const { page, record } = await openPage(context.browser, `${context.url}/`,
                                          { viewport: phone.viewport });
  const name = phone.name;
  try {
    await waitForState(page, 'ready');
    const ready = await screenText(page);
    check(/^Tap to start/.test(ready.message) &&
          /a tap shows the Stop button/.test(ready.message) &&
          !/[Cc]lick|Escape|\bF\b|tap to stop/.test(ready.message),
          `${name}: the words speak of taps and say what one does ("${oneLine(ready.message)}")`);
    const soundsBefore = await page.evaluate(() => window.sounds.length);
    await page.touchscreen.tap(...phone.black);
    await waitForState(page, 'playing');
    check(true, `${name}: a tap on the black around the picture starts the show`);
    await sleep(FADE_MS);
    const playing = await controls(page);
    check(fingertip(playing.fullscreen) && !seen(playing.fullscreen) && !seen(playing.stop),
          `${name}: the full-screen button is at least ${FINGERTIP_PX} px square` +
          ` (${playing.fullscreen?.width} × ${playing.fullscreen?.height}) and faded out during` +
          ` the show (opacity ${playing.fullscreen?.opacity}), the stop control too`);
    const [middleX, middleY] = [phone.viewport.width / 2, phone.viewport.height / 2];
    await page.touchscreen.tap(middleX, middleY);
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
    check(!seen(later.fullscreen) && !seen(later.stop),
          `${name}: a few seconds later both are gone again`);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: PINCH_SCALE });
    await sleep(300);
    await page.touchscreen.tap(10, 10);
    await sleep(CONTROL_ARMED_MS);
    const zoomed = await controls(page);
    check(zoomed.view.scale > 1 && seen(zoomed.stop) && within(zoomed.stop, zoomed.view) &&
          within(zoomed.fullscreen, zoomed.view),
          `${name}: pinch-zoomed ${zoomed.view.scale}×, the controls are within what is seen` +
          ` (Stop at ${Math.round(zoomed.stop?.x)}, ${Math.round(zoomed.stop?.y)} in` +
          ` ${Math.round(zoomed.view.left)}-${Math.round(zoomed.view.right)} ×` +
          ` ${Math.round(zoomed.view.top)}-${Math.round(zoomed.view.bottom)})`);
    await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 1 });
    await sleep(300);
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
  check(record.errors.length === 0,
        `${name}: no page error and no console error${listed(record.errors)}`);
}

export async function run(context) {
  for (const phone of PHONES) await testPhone(context, phone);
}
