// The page around the browser program. It checks that the browser can draw with WebGL, loads
// the program (demo.js and demo.wasm, compiled once) and its data (demo.data) with a progress
// bar, and waits for a click, a tap or a key on the start button: browsers let a page make sound
// only inside one, and the music must start with the show. Each start or "play again" starts a
// fresh run of the program (createDemo, from demo.js) on a fresh canvas, from the same compiled
// code and data; until its first frame is shown, the page says that the show is being prepared
// (the music is decoded whole first). When the program ends (Escape, the stop control, or the show
// is over) the page says so over a black picture and offers to play again. Whatever goes wrong,
// a file missing or damaged, the picture taken away by the browser, an error in the program, or
// the page opened from a file, it says in one plain sentence, never leaving the page waiting.
//
// Loading: files.json, written by the build, lists each file of the show with its size and
// CRC-32. The progress counts the bytes that have arrived of those sizes, whatever a server's
// compression sends over the wire, and a file whose bytes differ is damaged, and said to be,
// before the program reads it. Screen readers hear the progress at a few steps, not per chunk.
//
// Sound: the page makes the run's audio context inside the gesture that starts it, and resumes it
// there (the program takes it: platform/web/edge.cpp). Should a browser hold it back anyway, the
// page says so and offers a control that turns the sound on; the program then starts the music
// where the show is (platform/web/track.cpp).
//
// The keyboard stays the page's. A run's program listens for keys on a gate of the page's, which
// passes it Escape only; F (full screen) is the page's own. Every other key, Tab, Enter, F5 and
// the browser's shortcuts, does what it always does, during a run and after it: Tab reaches the
// controls during the show, and a control that has the focus is seen. When a run ends the
// program takes its listeners away and gives up its WebGL context (platform/web/main.cpp), the
// page puts a fresh black canvas where the picture was, and takes away what emscripten's runtime
// left on the document, so that a finished run's program and memory can go.
//
// On a touch screen the words speak of taps. During the show the controls and the pointer hide;
// moving the pointer or tapping brings the controls back for a few seconds, with a stop control
// that ends the show as Escape does. Full screen is offered only where the browser has it.
//
// ?full-detail: the show is drawn with every pixel of the canvas, however slow its frames.
//
// ?log puts the program's own lines (frames a second, seconds) on the console. Test mode:
// ?at=T1,T2,... starts at once and hands the frames at those show times (ms) to the test's
// server (POST /results/at-T.rgba); window.testDone turns true when they have all arrived.
'use strict';

const PROGRAM = 'demo';
const FILE_LIST = 'files.json';
const WIDTH = 1024;  // pixels, as the program's video mode
const HEIGHT = 768;
const CONTROLS_SHOWN_MS = 3000;  // how long the controls stay after the pointer's last move or tap
const CONTROL_ARMED_MS = 400;  // a tap that shows a control does not also press it
const ESCAPE_KEY_CODE = 27;  // what the program reads as Escape
const MOST_WIDTH = 2048;  // pixels: the largest canvas, 2048 × 1536, that a phone still draws
const PROGRESS_STEPS = 4;  // the progress is told in words at each quarter

const params = new URLSearchParams(location.search);
const testTimes = params.get('at');
const logging = params.has('log');
const elements = Object.fromEntries(
  ['stage', 'canvas', 'screen', 'message', 'progress', 'action', 'controls', 'sound', 'stop',
   'fullscreen'].map((id) => [id, document.getElementById(id)]));

// The browser's full screen, under its standard name or a prefixed one; null where it has none.
const fullscreen = (() => {
  const stage = elements.stage;
  const request = stage.requestFullscreen ?? stage.webkitRequestFullscreen ??
                  stage.webkitRequestFullScreen ?? stage.mozRequestFullScreen ??
                  stage.msRequestFullscreen;
  const enabled = document.fullscreenEnabled ?? document.webkitFullscreenEnabled ??
                  document.mozFullScreenEnabled ?? document.msFullscreenEnabled;
  const exit = document.exitFullscreen ?? document.webkitExitFullscreen ??
               document.webkitCancelFullScreen ?? document.mozCancelFullScreen ??
               document.msExitFullscreen;
  if (typeof request !== 'function' || typeof exit !== 'function' || enabled === false) return null;
  return {
    element: () => document.fullscreenElement ?? document.webkitFullscreenElement ??
                   document.mozFullScreenElement ?? document.msFullscreenElement ?? null,
    enter: () => Promise.resolve().then(() => request.call(stage)).catch(() => {}),
    exit: () => Promise.resolve().then(() => exit.call(document)).catch(() => {}),
    changes: ['fullscreenchange', 'webkitfullscreenchange', 'mozfullscreenchange',
              'MSFullscreenChange'],
  };
})();

// Words for a touch screen when its pointer is the primary one (a finger), else for mouse and keys.
const touch = matchMedia('(pointer: coarse)').matches;
const WORDS = touch ? {
  start: 'Tap to start the show.\nIt has sound. During the show a tap shows the Stop button' +
         (fullscreen ? ', beside Full screen.' : '.'),
  soundOff: 'Sound is off: tap to turn it on',
} : {
  start: 'Click to start the show.\nIt has sound. Escape ends it' +
         (fullscreen ? '; F or the Full screen button fills the screen with it.' : '.'),
  soundOff: 'Sound is off: click to turn it on',
};
const FULLSCREEN_LABELS = { enter: 'Full screen', leave: 'Leave full screen' };
const SAID = {
  damaged: (name) => `${name}, a file of the show, arrived damaged, so the show cannot start:` +
                     ' reload the page, and if that does not help, the copy on this site is' +
                     ' broken.',
  damagedData: 'The show\'s data (demo.data) is damaged, so the show cannot go on: reload the' +
               ' page, and if that does not help, the copy on this site is broken.',
  lost: 'The browser took the picture away in the middle of the show (its graphics were reset),' +
        ' so the show stopped; Play again starts it over.',
  programError: (what) => `The show stopped because of an error in the program: ${what}.`,
};

// What the tests read: loading, ready, preparing, playing, ended or failed; and the end of the
// test mode.
window.demoState = 'loading';
window.testDone = false;
window.testAborted = false;

function show(message, { trouble = false, progress = null, action = null, start = false,
                         first = false } = {}) {
  elements.screen.hidden = false;
  elements.screen.classList.toggle('trouble', trouble);
  elements.screen.classList.toggle('first', first);
  elements.stage.classList.toggle('start', start);
  if (elements.message.textContent !== message) elements.message.textContent = message;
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

function fail(message, action = null) {
  window.demoState = 'failed';
  window.testAborted = true;
  show(message, { trouble: true, action });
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

// CRC-32 as zip and PNG have it (and list_files.mjs, which wrote files.json).
const CRC_TABLE = Int32Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(bytes) {
  let c = -1;
  for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

// A file of the show that could not be had, and why, in a sentence of its own.
class Missing extends Error {}
class Damaged extends Error {}

async function fetchOrSay(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new Missing(`${name} could not be loaded (${error.message}).`);
  }
  if (!response.ok) {
    throw new Missing(`${name} could not be loaded (the server answered ${response.status}` +
                      `${response.statusText ? ' ' + response.statusText : ''}).`);
  }
  return response;
}

// Fetches the files that `list` names, reporting the bytes that have arrived of all of them
// together, and checks each against its listed size and CRC-32. Resolves to their bytes by name.
async function fetchShow(list, onProgress) {
  const total = list.reduce((sum, file) => sum + file.bytes, 0);
  let received = 0;
  const responses = await Promise.all(list.map((file) => fetchOrSay(file.name)));
  const files = await Promise.all(responses.map(async (response, n) => {
    const { name, bytes: size } = list[n];
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      received += Math.min(value.length, Math.max(0, size - (length - value.length)));
      onProgress(received, total);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    if (length !== size || crc32(bytes) !== list[n].crc32) throw new Damaged(SAID.damaged(name));
    return [name, bytes];
  }));
  return Object.fromEntries(files);
}

function loadScript(bytes, name) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
    script.onload = () => {
      URL.revokeObjectURL(script.src);
      if (typeof createDemo === 'function') resolve();
      else reject(new Damaged(SAID.damaged(name)));
    };
    script.onerror = () => reject(new Damaged(SAID.damaged(name)));
    document.body.appendChild(script);
  });
}

// A fresh canvas, black and without a context: for each run (a run's WebGL context and its state
// go with its canvas), and where a run's picture was once it has ended.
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

// Ends the run under way for `sentence`, which the page says once the program has stopped.
function stopRun(settings, sentence) {
  if (current?.settings !== settings || settings.failure) return;
  settings.failure = sentence;
  pressEscape();
}

// The controls over the show: shown on a move or tap of the pointer, gone again a few seconds
// after the last. A tap that shows them lands where a control then appears, and must not press
// it too.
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
  elements.stop.hidden = !playing;
}

// The sound's switch: shown while the run's audio context is held back, during the show.
function followSound(settings) {
  const context = settings.audioContext;
  const update = () => {
    const held = current?.settings === settings && window.demoState === 'playing' &&
                 context.state === 'suspended';
    elements.sound.hidden = !held;
  };
  context.addEventListener('statechange', update);
  settings.followSound = update;
  elements.sound.textContent = WORDS.soundOff;
  elements.sound.onclick = (event) => {
    event.stopPropagation();
    if (current?.settings === settings) context.resume();
  };
}

// A run's audio context, made and resumed inside the gesture that starts the run.
function audioContextForRun() {
  const AudioContextType = window.AudioContext ?? window.webkitAudioContext;
  if (!AudioContextType) return undefined;
  try {
    const context = new AudioContextType();
    context.resume().catch(() => {});
    return context;
  } catch {
    return undefined;
  }
}

// The end of a run, however it came: the page takes its keys and its document back, and a black
// canvas takes the picture's place.
function endRun(settings) {
  if (current?.settings !== settings) return;
  for (const [type, listener, options] of current.documentListeners) {
    document.removeEventListener(type, listener, options);
  }
  current = null;
  setPlaying(false);
  elements.sound.hidden = true;
  freshCanvas();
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
    audioContext: testTimes ? undefined : audioContextForRun(),
    // The data files are read as they are: no browser decoding of the picture or the track.
    noImageDecoding: true,
    noAudioDecoding: true,
    getPreloadedPackage: () => data,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance));
      return {};
    },
    print: (text) => {
      if (logging) console.log(text);
    },
    printErr: (text) => console.error(text),
    onFatal: (text) => {
      fatal = text.replace(/^demo: /, '');
    },
    onDamagedFile: (file, detail) => {
      console.error(`demo: ${detail}`);
      stopRun(settings, SAID.damagedData);
    },
    onFrame: handFrame,
    onFramePresented: () => {
      if (window.demoState !== 'preparing' || current?.settings !== settings ||
          settings.failure) {
        return;
      }
      window.demoState = 'playing';
      elements.screen.hidden = true;
      setPlaying(true);
      settings.followSound?.();
    },
    onAbort: (what) => {
      endRun(settings);
      const gl = settings.ctx;
      if (gl && !gl.isContextLost()) gl.getExtension('WEBGL_lose_context')?.loseContext();
      fail(settings.failure ?? SAID.programError(fatal ?? what));
    },
    onEnded: (status) => {
      endRun(settings);
      if (testTimes) {
        Promise.all(uploads).then(() => {
          window.testDone = status === 0 && !settings.failure;
          window.testAborted = !window.testDone;
        });
      }
      if (settings.failure) {
        const again = settings.failure === SAID.lost ? { label: 'Play again', run } : null;
        fail(settings.failure, again);
        return;
      }
      if (status !== 0) {
        fail(SAID.programError(fatal ?? `it stopped with status ${status}`));
        return;
      }
      window.demoState = 'ended';
      show('The show has ended.', { action: { label: 'Play again', run } });
      elements.action.focus();
    },
  };
  settings.canvas.addEventListener('webglcontextlost', () => {
    if (!settings.released) stopRun(settings, SAID.lost);
  });
  if (settings.audioContext) followSound(settings);
  current = { settings, keys: settings.keyboardListeningElement, documentListeners: [] };
  createDemo(settings).catch((error) => {
    endRun(settings);
    fail(settings.failure ?? SAID.programError(error.message ?? String(error)));
  });
}

// An error no part of the program caught, while a run is under way, ends it with the error's
// words rather than leave the page waiting.
function catchStrayErrors() {
  const stray = (what) => {
    if (!current) return;
    const { settings } = current;
    endRun(settings);
    fail(settings.failure ?? SAID.programError(what));
  };
  window.addEventListener('error', (event) => stray(event.message));
  window.addEventListener('unhandledrejection', (event) =>
    stray(event.reason?.message ?? `the value ${String(event.reason)} was thrown`));
}

function toggleFullscreen() {
  if (!fullscreen) return;
  if (fullscreen.element()) fullscreen.exit();
  else fullscreen.enter();
}

// The page's keys: Escape goes to the run under way, F switches to full screen; nothing else is
// taken.
function listenToKeys() {
  const passEscape = (event) => {
    if (event.key === 'Escape' && current) current.keys.pass(event);
  };
  document.addEventListener('keydown', (event) => {
    passEscape(event);
    if (fullscreen && (event.key === 'f' || event.key === 'F') && !event.ctrlKey &&
        !event.altKey && !event.metaKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
    }
  });
  document.addEventListener('keyup', passEscape);
}

// The controls stay in the bottom right corner of what is seen: on a pinch-zoomed page, of the
// visual viewport, at the size a finger needs there.
function keepControlsInView() {
  const view = window.visualViewport;
  if (!view) return;
  const place = () => {
    const layout = document.documentElement;
    const right = view.offsetLeft + view.width - layout.clientWidth;
    const bottom = view.offsetTop + view.height - layout.clientHeight;
    elements.controls.style.transform = view.scale === 1 && right === 0 && bottom === 0 ? '' :
      `translate(${right}px, ${bottom}px) scale(${1 / view.scale})`;
  };
  view.addEventListener('resize', place);
  view.addEventListener('scroll', place);
  place();
}

function setUpControls() {
  elements.stop.onclick = (event) => {
    event.stopPropagation();
    if (controlArmed()) pressEscape();
  };
  if (fullscreen) {
    elements.fullscreen.hidden = false;
    elements.fullscreen.onclick = (event) => {
      event.stopPropagation();
      if (controlArmed()) toggleFullscreen();
    };
    const label = () => {
      const on = Boolean(fullscreen.element());
      elements.fullscreen.textContent = on ? FULLSCREEN_LABELS.leave : FULLSCREEN_LABELS.enter;
      elements.fullscreen.title = `${elements.fullscreen.textContent} (F)`;
    };
    for (const type of fullscreen.changes) document.addEventListener(type, label);
  }
  elements.stage.addEventListener('pointermove', showControls);
  elements.stage.addEventListener('pointerdown', showControls);
  keepControlsInView();
}

// Loads what the show needs, with the progress in words at a few steps; resolves to
// { wasmModule, data }, or says what went wrong and resolves to null.
async function load() {
  let told = -1;
  const progress = (received, total) => {
    if (window.demoState !== 'loading') return;  // another file failed: the page says so
    const fraction = total ? Math.min(1, received / total) : 0;
    const step = Math.floor(fraction * PROGRESS_STEPS);
    const percent = Math.floor(fraction * 100);
    if (step !== told) {
      told = step;
      show(`Loading the show… ${Math.round(step * 100 / PROGRESS_STEPS)} % of` +
           ` ${megabytes(total)} MB`, { progress: percent, first: true });
    } else if (elements.progress.value !== percent) {
      elements.progress.value = percent;
    }
  };
  try {
    const list = await (await fetchOrSay(FILE_LIST)).json().catch(() => {
      throw new Damaged(SAID.damaged(FILE_LIST));
    });
    progress(0, list.files.reduce((sum, file) => sum + file.bytes, 0));
    const files = await fetchShow(list.files, progress);
    let wasmModule;
    try {
      wasmModule = await WebAssembly.compile(files[`${PROGRAM}.wasm`]);
    } catch {
      throw new Damaged(SAID.damaged(`${PROGRAM}.wasm`));
    }
    await loadScript(files[`${PROGRAM}.js`], `${PROGRAM}.js`);
    return { wasmModule, data: files[`${PROGRAM}.data`].buffer };
  } catch (error) {
    if (location.protocol === 'file:') {
      fail('This page was opened from a file, and the browser will not load the show from a' +
           ' file.\nServe the folder instead and open the address it is served at:' +
           ' bash scripts/serve-web.sh in the project, or any static web server in this' +
           ' page\'s folder.');
    } else if (error instanceof Damaged) {
      fail(error.message);
    } else if (error instanceof Missing) {
      fail(`A file of the show is missing: ${error.message}`);
    } else {
      fail(`The show could not be loaded: ${error.message}`);
    }
    return null;
  }
}

async function main() {
  // Checked every frame: a page resized, zoomed or taken to full screen shows the canvas at
  // another size, and the program's video mode sets it back to 1024 × 768 as it starts.
  const keepFitting = () => {
    fitCanvas();
    requestAnimationFrame(keepFitting);
  };
  requestAnimationFrame(keepFitting);
  setUpControls();
  listenToKeys();
  keepRunsDocumentListeners();
  catchStrayErrors();
  if (!webglAvailable()) {
    fail('This show draws with WebGL, which this browser does not offer or has turned off.\n' +
         'Try another browser, or turn on hardware acceleration in its settings.');
    return;
  }
  show('Loading the show…', { progress: 0, first: true });
  loaded = await load();
  if (!loaded) return;
  if (testTimes) {
    run();
    return;
  }
  window.demoState = 'ready';
  const start = () => {
    elements.stage.onclick = null;
    run();
  };
  show(WORDS.start, { start: true, first: true, action: { label: 'Start', run: start } });
  elements.stage.onclick = start;  // a click or tap anywhere on the page
  elements.action.focus();
}

main();
