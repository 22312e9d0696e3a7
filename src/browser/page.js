// The page around the browser program. It checks that the browser can draw with WebGL, loads
// the program (demo.wasm, compiled once) and its data files (demo.data) with a progress bar, and
// waits for a click: browsers let a page make sound only after one, and the music must start
// with the show. Each click on "start" or "play again" starts a fresh run of the program
// (createDemo, from demo.js) on a fresh canvas, from the same compiled code and data. When the
// program ends (Escape, or the show is over) the page says so and offers to play again; when
// something is missing it says what, in plain words, instead of leaving the page blank.
//
// Test mode: ?at=T1,T2,... starts at once and hands the frames at those show times (ms) to the
// test's server (POST /results/at-T.rgba); window.testDone turns true when they have all arrived.
'use strict';

const PROGRAM = 'demo';
const WIDTH = 1024;  // pixels, as the program's video mode
const HEIGHT = 768;
const MOST_WIDTH = 2048;  // pixels: the largest canvas, 2048 × 1536, that a phone still draws

const params = new URLSearchParams(location.search);
const testTimes = params.get('at');
const elements = Object.fromEntries(
  ['stage', 'canvas', 'screen', 'message', 'progress', 'action', 'fullscreen']
    .map((id) => [id, document.getElementById(id)]));

// What the tests read: loading, ready, playing, ended or failed; and the end of the test mode.
window.demoState = 'loading';
window.testDone = false;
window.testAborted = false;

function show(message, { trouble = false, progress = null, action = null, start = false } = {}) {
  elements.screen.hidden = false;
  elements.screen.classList.toggle('trouble', trouble);
  elements.screen.classList.toggle('start', start);
  elements.message.textContent = message;
  elements.progress.hidden = progress === null;
  if (progress !== null) elements.progress.value = progress;
  elements.action.hidden = action === null;
  if (action) {
    elements.action.textContent = action.label;
    elements.action.onclick = (event) => {
      event.stopPropagation();
      action.run();
    };
  }
}

function fail(message) {
  window.demoState = 'failed';
  window.testAborted = true;
  show(message, { trouble: true });
}

function webglAvailable() {
  try {
    return Boolean(document.createElement('canvas').getContext('webgl'));
  } catch {
    return false;
  }
}

function megabytes(bytes) {
  return (bytes / 1e6).toFixed(1);
}

// Fetches the files, reporting the bytes that have arrived of all of them together.
async function fetchAll(names, onProgress) {
  const responses = await Promise.all(names.map(async (name) => {
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw new Error(`${name} could not be loaded (${error.message}).`);
    }
    if (!response.ok) {
      throw new Error(`${name} could not be loaded (the server answered ${response.status}` +
                      `${response.statusText ? ' ' + response.statusText : ''}).`);
    }
    return response;
  }));
  const sizes = responses.map((r) => Number(r.headers.get('Content-Length')) || 0);
  const total = sizes.reduce((a, b) => a + b, 0);
  let received = 0;
  return Promise.all(responses.map(async (response) => {
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      onProgress(received, total);
    }
    const bytes = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }));
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} could not be loaded.`));
    document.body.appendChild(script);
  });
}

// A fresh canvas for each run: a run's WebGL context and its state go with its canvas.
function freshCanvas() {
  const canvas = document.createElement('canvas');
  canvas.id = 'canvas';
  canvas.className = 'picture';
  canvas.width = WIDTH;
  canvas.height = HEIGHT;
  elements.canvas.replaceWith(canvas);
  elements.canvas = canvas;
  return canvas;
}

// The canvas draws as many pixels as it is shown with (its size on the page times the screen's
// pixels per CSS pixel), 4:3 and at most MOST_WIDTH wide; the program follows its size from the
// next frame. The test mode keeps the desktop's 1024 × 768.
function fitCanvas() {
  const canvas = elements.canvas;
  if (testTimes || canvas.tagName !== 'CANVAS') return;
  const shown = canvas.getBoundingClientRect().width * (window.devicePixelRatio || 1);
  const width = Math.max(4, Math.min(MOST_WIDTH, Math.round(shown / 4) * 4));
  if (canvas.width === width && canvas.height === width * 3 / 4) return;
  canvas.width = width;
  canvas.height = width * 3 / 4;
}

// Test mode: each frame goes to the test's server; the end waits until all have arrived.
const uploads = [];
function handFrame(showTime, width, height, pixels) {
  uploads.push(fetch(`/results/at-${showTime}.rgba?width=${width}&height=${height}`,
                     { method: 'POST', body: pixels }));
}

function run(wasmModule, data) {
  let fatal = null;
  window.demoState = 'playing';
  elements.screen.hidden = true;
  const settings = {
    canvas: freshCanvas(),
    arguments: testTimes ? [`--at=${testTimes}`] : [],
    // The data files are read as they are: no browser decoding of the picture or the track.
    noImageDecoding: true,
    noAudioDecoding: true,
    getPreloadedPackage: () => data,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance));
      return {};
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onFatal: (text) => {
      fatal = text.replace(/^demo: /, '');
    },
    onFrame: handFrame,
    onAbort: (what) => {
      fail(`The show stopped because of an error in the program:\n${fatal ?? what}`);
    },
    onEnded: (status) => {
      if (testTimes) {
        Promise.all(uploads).then(() => {
          window.testDone = status === 0;
          window.testAborted = status !== 0;
        });
      }
      if (status !== 0) {
        fail(`The show could not go on:\n${fatal ?? `it stopped with status ${status}.`}`);
        return;
      }
      window.demoState = 'ended';
      show('The show has ended.', { action: { label: 'Play again', run: () => run(wasmModule, data) } });
      elements.action.focus();
    },
  };
  createDemo(settings).catch((error) => fail(`The show could not start:\n${error.message ?? error}`));
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else elements.stage.requestFullscreen().catch(() => {});
}

async function main() {
  elements.fullscreen.onclick = toggleFullscreen;
  // Checked every frame: a page resized, zoomed or taken to full screen shows the canvas at
  // another size, and the program's video mode sets it back to 1024 × 768 as it starts.
  const keepFitting = () => {
    fitCanvas();
    requestAnimationFrame(keepFitting);
  };
  requestAnimationFrame(keepFitting);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'f' || event.key === 'F') toggleFullscreen();
  });
  if (!webglAvailable()) {
    fail('This show draws with WebGL, which this browser does not offer or has turned off.\n' +
         'Try another browser, or turn on hardware acceleration in its settings.');
    return;
  }
  show('Loading the show…', { progress: 0 });
  let wasmModule;
  let data;
  try {
    const [wasm, package_] = await fetchAll([`${PROGRAM}.wasm`, `${PROGRAM}.data`],
      (received, total) => {
        show(`Loading the show… ${megabytes(received)} of ${megabytes(total)} MB`,
             { progress: total ? received / total : 0 });
      });
    data = package_;
    [wasmModule] = await Promise.all([WebAssembly.compile(wasm), loadScript(`${PROGRAM}.js`)]);
  } catch (error) {
    fail(`A file of the show is missing: ${error.message}\nThe show cannot start without it.`);
    return;
  }
  if (testTimes) {
    run(wasmModule, data);
    return;
  }
  window.demoState = 'ready';
  const start = () => {
    elements.screen.onclick = null;
    run(wasmModule, data);
  };
  show('Click to start the show.\nIt has sound. Escape ends it; F or the button switches to full screen.',
       { start: true, action: { label: 'Start', run: start } });
  elements.screen.onclick = start;
  elements.action.focus();
}

main();
