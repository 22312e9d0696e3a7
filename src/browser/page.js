// The page around the browser program. It checks that the browser can draw with WebGL, loads
// the program (demo.wasm, compiled once) and its data files (demo.data) with a progress bar, and
// waits for a click or a tap anywhere: browsers let a page make sound only after one, and the
// music must start with the show. Each start or "play again" starts a fresh run of the program
// (createDemo, from demo.js) on a fresh canvas, from the same compiled code and data; until its
// first frame is shown, the page says that the show is being prepared (the music is decoded
// whole first). When the program ends (Escape, the stop control, or the show is over) the page
// says so and offers to play again; when something is missing, or the page was opened from a
// file, it says what to do, in plain words, instead of leaving the page blank.
//
// The keyboard stays the page's. A run's program listens for keys on a gate of the page's, which
// passes it Escape only; F (full screen) is the page's own. Every other key, Tab, Enter, F5 and
// the browser's shortcuts, does what it always does, during a run and after it. When a run ends
// the program takes its listeners away and gives up its WebGL context (platform/web/main.cpp), and
// the page takes away what emscripten's runtime left on the document, so that a finished run's
// program and memory can go.
//
// On a touch screen the words speak of taps. During the show the full-screen button fades out;
// moving the pointer or tapping brings it back for a few seconds, together with a stop control,
// which ends the show as Escape does.
//
// ?full-detail: the show is drawn with every pixel of the canvas, however slow its frames.
//
// Test mode: ?at=T1,T2,... starts at once and hands the frames at those show times (ms) to the
// test's server (POST /results/at-T.rgba); window.testDone turns true when they have all arrived.
'use strict';

const PROGRAM = 'demo';
const WIDTH = 1024;  // pixels, as the program's video mode
const HEIGHT = 768;
const CONTROLS_SHOWN_MS = 3000;  // how long the controls stay after the pointer's last move or tap
const CONTROL_ARMED_MS = 400;  // a tap that shows a control does not also press it
const ESCAPE_KEY_CODE = 27;  // what the program reads as Escape
const MOST_WIDTH = 2048;  // pixels: the largest canvas, 2048 × 1536, that a phone still draws

const params = new URLSearchParams(location.search);
const testTimes = params.get('at');
const elements = Object.fromEntries(
  ['stage', 'canvas', 'screen', 'message', 'progress', 'action', 'fullscreen', 'stop']
    .map((id) => [id, document.getElementById(id)]));

// Words for a touch screen when its pointer is the primary one (a finger), else for mouse and keys.
const touch = matchMedia('(pointer: coarse)').matches;
const WORDS = touch ? {
  start: 'Tap to start the show.\nIt has sound; tap to stop it. The button switches to full' +
         ' screen.',
} : {
  start: 'Click to start the show.\nIt has sound. Escape ends it; F or the button switches to' +
         ' full screen.',
};

// What the tests read: loading, ready, preparing, playing, ended or failed; and the end of the
// test mode.
window.demoState = 'loading';
window.testDone = false;
window.testAborted = false;

function show(message, { trouble = false, progress = null, action = null, start = false } = {}) {
  elements.screen.hidden = false;
  elements.screen.classList.toggle('trouble', trouble);
  elements.stage.classList.toggle('start', start);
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

// Asks for a context on a canvas of its own, and gives it up at once: a browser keeps only a few.
function webglAvailable() {
  try {
    const gl = document.createElement('canvas').getContext('webgl');
    gl?.getExtension('WEBGL_lose_context')?.loseContext();
    return Boolean(gl);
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
// next frame. During a run the program sizes the drawing buffer itself, from that size down where
// its frames would come late (?full-detail: never smaller): the page only tells it the size, as
// data-output-width and -height. The test mode keeps the desktop's 1024 × 768.
function fitCanvas() {
  const canvas = elements.canvas;
  if (testTimes || canvas.tagName !== 'CANVAS') return;
  const shown = canvas.getBoundingClientRect().width * (window.devicePixelRatio || 1);
  const width = Math.max(4, Math.min(MOST_WIDTH, Math.round(shown / 4) * 4));
  canvas.dataset.outputWidth = width;
  canvas.dataset.outputHeight = width * 3 / 4;
  if (current || (canvas.width === width && canvas.height === width * 3 / 4)) return;
  canvas.width = width;
  canvas.height = width * 3 / 4;
}

// Test mode: each frame goes to the test's server; the end waits until all have arrived.
const uploads = [];
function handFrame(showTime, width, height, pixels) {
  uploads.push(fetch(`/results/at-${showTime}.rgba?width=${width}&height=${height}`,
                     { method: 'POST', body: pixels }));
}

// The keys' element a run's program listens on: it gets the keys the page passes it, no others.
function keyGate() {
  const listeners = new Map();
  return {
    addEventListener: (type, listener) => listeners.set(type, listener),
    removeEventListener: (type, listener) => {
      if (listeners.get(type) === listener) listeners.delete(type);
    },
    pass: (event) => listeners.get(event.type)?.(event),
  };
}

// The run under way: its program's settings, its key gate and the listeners it has put on the
// document; null between runs.
let current = null;

// emscripten's runtime puts listeners on the document that nothing takes away (for pointer lock,
// and for resuming the sound after a key, click or touch), and through them the page would keep
// every finished run's program and memory. So the document's listeners added while a run is under
// way are the run's, and go with it.
function keepRunsDocumentListeners() {
  const add = document.addEventListener;
  document.addEventListener = function (type, listener, options) {
    current?.documentListeners.push([type, listener, options]);
    return add.call(this, type, listener, options);
  };
}

function pressEscape() {
  if (!current) return;
  for (const type of ['keydown', 'keyup']) {
    current.keys.pass({ type, key: 'Escape', code: 'Escape', keyCode: ESCAPE_KEY_CODE,
                        preventDefault: () => {} });
  }
}

// The controls over the show (the full-screen button and the stop control): shown on a move or
// tap of the pointer, gone again a few seconds after the last. A tap that shows them lands where
// a control then appears, and must not press it too.
let controlsTimer = null;
let controlsTappedInAt = -Infinity;
function showControls(event) {
  if (!elements.stage.classList.contains('playing')) return;
  if (!elements.stage.classList.contains('controls') && event.type === 'pointerdown') {
    controlsTappedInAt = performance.now();
  }
  elements.stage.classList.add('controls');
  clearTimeout(controlsTimer);
  controlsTimer = setTimeout(() => elements.stage.classList.remove('controls'), CONTROLS_SHOWN_MS);
}
const controlArmed = () => performance.now() - controlsTappedInAt >= CONTROL_ARMED_MS;

function setPlaying(playing) {
  clearTimeout(controlsTimer);
  elements.stage.classList.remove('controls');
  elements.stage.classList.toggle('playing', playing);
}

// The end of a run, however it came: the page takes its keys and its document back.
function endRun(settings) {
  if (current?.settings !== settings) return;
  for (const [type, listener, options] of current.documentListeners) {
    document.removeEventListener(type, listener, options);
  }
  current = null;
  setPlaying(false);
}

// The compiled program and its data files, once loaded: { wasmModule, data }.
let loaded = null;

// Starts a run. (Whatever calls it must not hold a finished run: the program keeps the stack of
// the call that starts it, in an Error of its own, and through it would keep an earlier run.)
function run() {
  const { wasmModule, data } = loaded;
  let fatal = null;
  window.demoState = 'preparing';
  show('Preparing the show…\nThe music is being made ready; the show starts in a moment.');
  const settings = {
    canvas: freshCanvas(),
    arguments: testTimes ? [`--at=${testTimes}`]
      : params.has('full-detail') ? ['--full-detail'] : [],
    keyboardListeningElement: keyGate(),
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
    onFramePresented: () => {
      if (window.demoState !== 'preparing' || current?.settings !== settings) return;
      window.demoState = 'playing';
      elements.screen.hidden = true;
      setPlaying(true);
    },
    onAbort: (what) => {
      endRun(settings);
      const gl = settings.ctx;
      if (gl && !gl.isContextLost()) gl.getExtension('WEBGL_lose_context')?.loseContext();
      fail(`The show stopped because of an error in the program:\n${fatal ?? what}`);
    },
    onEnded: (status) => {
      endRun(settings);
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
      show('The show has ended.', { action: { label: 'Play again', run } });
      elements.action.focus();
    },
  };
  current = { settings, keys: settings.keyboardListeningElement, documentListeners: [] };
  createDemo(settings).catch((error) => {
    endRun(settings);
    fail(`The show could not start:\n${error.message ?? error}`);
  });
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else elements.stage.requestFullscreen().catch(() => {});
}

// The page's keys: Escape goes to the run under way, F switches to full screen; nothing else is
// taken.
function listenToKeys() {
  const passEscape = (event) => {
    if (event.key === 'Escape' && current) current.keys.pass(event);
  };
  document.addEventListener('keydown', (event) => {
    passEscape(event);
    if ((event.key === 'f' || event.key === 'F') && !event.ctrlKey && !event.altKey &&
        !event.metaKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
    }
  });
  document.addEventListener('keyup', passEscape);
}

async function main() {
  // Checked every frame: a page resized, zoomed or taken to full screen shows the canvas at
  // another size, and the program's video mode sets it back to 1024 × 768 as it starts.
  const keepFitting = () => {
    fitCanvas();
    requestAnimationFrame(keepFitting);
  };
  requestAnimationFrame(keepFitting);
  elements.fullscreen.onclick = (event) => {
    event.stopPropagation();
    if (controlArmed()) toggleFullscreen();
  };
  elements.stop.onclick = (event) => {
    event.stopPropagation();
    if (controlArmed()) pressEscape();
  };
  elements.stage.addEventListener('pointermove', showControls);
  elements.stage.addEventListener('pointerdown', showControls);
  listenToKeys();
  keepRunsDocumentListeners();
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
    loaded = { wasmModule, data };
  } catch (error) {
    if (location.protocol === 'file:') {
      fail('This page was opened from a file, and the browser will not load the show from a' +
           ' file.\nServe the folder instead and open the address it is served at:' +
           ' bash scripts/serve-web.sh in the project, or any static web server in this' +
           ' page\'s folder.');
    } else {
      fail(`A file of the show is missing: ${error.message}\nThe show cannot start without it.`);
    }
    return;
  }
  if (testTimes) {
    run();
    return;
  }
  window.demoState = 'ready';
  const start = () => {
    elements.stage.onclick = null;
    run();
  };
  show(WORDS.start, { start: true, action: { label: 'Start', run: start } });
  elements.stage.onclick = start;  // a click or tap anywhere on the page
  elements.action.focus();
}

main();
