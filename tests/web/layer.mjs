// The GL layer's own test: values outside its subset stop the program with the layer's message,
// naming the call, instead of drawing something other than desktop GL would. (Calls outside the
// subset fail the link; run.sh checks that.)
//
//   node tests/web/layer.mjs LAYER_TEST_BUILD_FOLDER
import { launchChromium, runPage, serve } from './harness.mjs';

// Each case of gl_unsupported and the message it must stop with.
const UNSUPPORTED_CASES = {
  'cull-face': /glEnable: capability \(0x0B44\) is not supported/,
  'quads': /glBegin: primitive \(0x0007\) is not supported/,
  'light0': /glEnable: capability \(0x4000\) is not supported/,
  'list-state': /glTranslatef: call inside a display list .* is not supported/,
};
const CASE_TIMEOUT_MS = 30000;

async function main() {
  const [folder] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: layer.mjs LAYER_TEST_BUILD_FOLDER');
    process.exit(2);
  }
  let passed = 0;
  let failed = 0;
  const server = await serve(folder);
  const chromium = await launchChromium();
  try {
    for (const [which, message] of Object.entries(UNSUPPORTED_CASES)) {
      const page = await runPage(chromium.browser,
                                 `${server.url}/page.html?program=gl_unsupported&arg=${which}`,
                                 { timeoutMs: CASE_TIMEOUT_MS });
      const stopped = page.aborted && page.errors.some((error) => message.test(error)) &&
                      !page.lines.some((line) => line.endsWith('went through'));
      console.log(`${stopped ? 'ok  ' : 'FAIL'} outside the subset, ${which} stops the program` +
                  " with the layer's message");
      stopped ? ++passed : ++failed;
    }
  } finally {
    await chromium.close();
    await server.close();
  }
  console.log(`layer: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await main();
