// The keyboard is the page's:
// - keyboard only: Enter on the focused Start button starts the show; during the show Tab
//   reaches Stop and Full screen, each seen while it has the focus, and Enter on Stop ends it;
// - many runs in one page, each started from the keyboard (Enter on the focused "Start" or
//   "Play again", reached by Tab after a run) and ended by an Escape shorter than a frame: every
//   run ends, and the plays leave no warning of too many WebGL contexts and no run held;
// - F5 is not prevented during a run or after it.
import { check, listed, openPage, pressEscape, sleep, waitForState } from '../harness.mjs';

const PLAYS_IN_A_ROW = 30;  // more runs than a browser keeps WebGL contexts (about 16)
const CONTEXTS_WARNING = /Too many active WebGL contexts/;
const TABS_TO_REACH = 5;  // Tab presses allowed to reach a control
const SEEN_OPACITY = 0.5;  // a control at least this opaque is seen
const FADE_IN_MS = 700;  // a control fades in within half a second

// Tabs from nowhere (nothing focused) until `reached` (run in the page, with the focused element)
// holds: how many it took, or 0.
async function tabUntil(page, reached) {
  await page.evaluate(() => document.activeElement?.blur());
  for (let n = 1; n <= TABS_TO_REACH; ++n) {
    await page.keyboard.press('Tab');
    if (await page.evaluate(reached)) return n;
  }
  return 0;
}

const tabToPlayAgain = (page) => tabUntil(page, () =>
  document.activeElement?.id === 'action' && document.activeElement.textContent === 'Play again');

// The focused element: its id and whether it is seen (opaque enough, with a focus ring).
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  const style = getComputedStyle(element);
  return { id: element.id, opacity: Number(style.opacity), outline: style.outlineStyle,
           state: window.demoState };
});

async function testKeyboardOnly(context) {
  const { page, record } = await openPage(context.browser, `${context.url}/`);
  try {
    await waitForState(page, 'ready');
    await page.keyboard.press('Enter');
    await waitForState(page, 'playing');
    await sleep(1000);
    const toStop = await tabUntil(page, () => document.activeElement?.id === 'stop');
    await sleep(FADE_IN_MS);
    const stop = await focused(page);
    await page.keyboard.press('Tab');
    await sleep(FADE_IN_MS);
    const full = await focused(page);
    check(toStop > 0 && stop.opacity >= SEEN_OPACITY && stop.outline !== 'none' &&
          full.id === 'fullscreen' && full.opacity >= SEEN_OPACITY && full.outline !== 'none',
          `during the show Tab reaches Stop (${toStop} presses; opacity ${stop.opacity}, outline` +
          ` ${stop.outline}) and then Full screen (${full.id}; opacity ${full.opacity}), each` +
          ' seen while focused');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Enter');
    let ended = true;
    try {
      await waitForState(page, 'ended', 10000);
    } catch {
      ended = false;
    }
    check(ended, `keyboard only: Enter on Stop ends the show (state ${await page.evaluate(
      () => window.demoState)})`);
  } catch (error) {
    check(false, `keyboard only: Tab reaches Stop and Enter presses it (${error.message})`);
  } finally {
    await page.close();
  }
  check(record.errors.length === 0, `keyboard only: no page error${listed(record.errors)}`);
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

async function testManyPlays(context) {
  const { page, record } = await openPage(context.browser, `${context.url}/`);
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
          ` still live), no warning of too many contexts${listed(warned)}`);
    const cdp = await page.createCDPSession();
    await cdp.send('HeapProfiler.collectGarbage');
    const held = await page.evaluate(() => window.runs.filter((r) => r.deref()).length);
    check(held <= 1, `the page lets finished runs go: after garbage collection it holds ${held}` +
                     ` of ${PLAYS_IN_A_ROW}`);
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
        `keyboard runs: no page error and no console error${listed(record.errors)}`);
}

export async function run(context) {
  await testKeyboardOnly(context);
  await testManyPlays(context);
}
