// Frames drawn against frames presented, in the page's real mode (click, limiter, the whole show).
//
// The browser shows a canvas's picture only at its rendering steps (the "update the rendering" of
// the page's event loop, where the canvas is handed to the compositor); a frame drawn over by the
// next one before such a step is never seen. The page's own requestAnimationFrame callbacks run
// at the start of every rendering step and all get that step's time stamp, so wrapping them tells
// which step is under way. A frame is drawn when the show clears the picture's colour buffer (one
// glClear a frame). Drawn inside a callback of step s, it is presented at s, unless another frame
// follows within s; drawn outside, it belongs to the next step. Frames presented: the steps that
// got at least one frame. The wrapper runs a callback of its own at every step, so that every step
// is seen even when the program never asks for one.
const INSTRUMENT = () => {
  const log = { draws: [], step: 0, inStep: false, stepTime: null };
  window.presentationLog = log;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    if (time !== log.stepTime) {
      log.stepTime = time;
      ++log.step;
    }
    log.inStep = true;
    try {
      callback(time);
    } finally {
      log.inStep = false;
    }
  });
  const everyStep = () => window.requestAnimationFrame(everyStep);
  everyStep();
  const clear = WebGLRenderingContext.prototype.clear;
  WebGLRenderingContext.prototype.clear = function (mask) {
    if ((mask & this.COLOR_BUFFER_BIT) && this.canvas.id === 'canvas') {
      log.draws.push({ at: performance.now(), step: log.inStep ? log.step : log.step + 1 });
    }
    return clear.call(this, mask);
  };
};

const FIRST_SHOW_TIME_MS = 500;  // the show time of the first frame
const LOAD_TIMEOUT_MS = 60000;
const SHOW_END_TIMEOUT_MS = 120000;

// Plays the whole show once at `url` (the start button pressed; the page must reach
// demoState 'ended' by itself) and resolves to one entry a window of `windows` ({ name, from, to }
// in show time, ms): { name, seconds, drawn, presented } with frame counts. A frame's show time is
// taken as 500 ms plus the time since the first frame.
export async function measurePresentation(browser, url, windows) {
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(INSTRUMENT);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.demoState === 'ready',
                               { timeout: LOAD_TIMEOUT_MS, polling: 100 });
    await page.click('#action');
    await page.waitForFunction(() => window.demoState === 'ended' || window.demoState === 'failed',
                               { timeout: SHOW_END_TIMEOUT_MS, polling: 500 });
    const draws = await page.evaluate(() => window.presentationLog.draws);
    if (draws.length === 0) {
      return windows.map((w) => ({ name: w.name, seconds: 0, drawn: 0, presented: 0 }));
    }
    const first = draws[0].at;
    const last = draws[draws.length - 1].at - first + FIRST_SHOW_TIME_MS;
    return windows.map((w) => {
      const inside = draws.filter((d) => {
        const t = d.at - first + FIRST_SHOW_TIME_MS;
        return t >= w.from && t < w.to + 1;
      });
      const seconds = Math.max(0, Math.min(w.to + 1, last) - w.from) / 1000;
      return { name: w.name, seconds, drawn: inside.length,
               presented: new Set(inside.map((d) => d.step)).size };
    });
  } finally {
    await page.close();
  }
}

// One line a window: frames drawn and presented a second.
export function presentationLines(results) {
  return results.map((r) => {
    const rate = (n) => (r.seconds > 0 ? n / r.seconds : 0).toFixed(1).padStart(5);
    return `  ${r.name.padEnd(16)} ${r.seconds.toFixed(1).padStart(5)} s  drawn ${rate(r.drawn)}` +
           ` a second, presented ${rate(r.presented)} a second (${r.drawn} drawn, ` +
           `${r.drawn - r.presented} never shown)`;
  });
}
