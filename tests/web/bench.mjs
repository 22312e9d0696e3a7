// Frame time of the show's heaviest load (1800 panels, 6000 particles, one canvas upload) in
// headless Chromium with SwiftShader, for both ways of driving frames: the show's blocking loop
// (ASYNCIFY) and a browser main-loop callback. Also the code size of each build and, when a
// Linux build is given, the same frames drawn by desktop Mesa for comparison. Figures are
// reported, not judged: the script fails only when a run does not finish or reports an error.
//
//   node tests/web/bench.mjs WEB_BUILD_FOLDER [NATIVE_BENCH_PROGRAM]
import { spawnSync } from 'node:child_process';
import { stat } from 'node:fs/promises';
import path from 'node:path';

import { launchChromium, runPage, serve } from './harness.mjs';

const PROGRAMS = ['gl_bench_blocking', 'gl_bench_main_loop'];
const RUN_TIMEOUT_MS = 300000;

async function size(file) {
  return (await stat(file)).size;
}

async function main() {
  const [webFolder, nativeProgram] = process.argv.slice(2);
  if (!webFolder) {
    console.error('usage: bench.mjs WEB_BUILD_FOLDER [NATIVE_BENCH_PROGRAM]');
    process.exit(2);
  }
  let failed = 0;
  const server = await serve(webFolder);
  const chromium = await launchChromium();
  try {
    for (const program of PROGRAMS) {
      const wasm = await size(path.join(webFolder, `${program}.wasm`));
      const js = await size(path.join(webFolder, `${program}.js`));
      const run = await runPage(chromium.browser, `${server.url}/page.html?program=${program}`,
                                { timeoutMs: RUN_TIMEOUT_MS });
      const figures = run.lines.find((line) => line.startsWith('bench '));
      console.log(`${program}: ${wasm} bytes wasm + ${js} bytes js`);
      console.log(`  ${figures ?? 'no figures'}`);
      for (const error of run.errors) console.log(`  error: ${error}`);
      if (!figures || run.errors.length) ++failed;
    }
  } finally {
    await chromium.close();
    await server.close();
  }
  if (nativeProgram) {
    const run = spawnSync(nativeProgram, [], { encoding: 'utf8', timeout: RUN_TIMEOUT_MS });
    const figures = run.stdout?.split('\n').find((line) => line.startsWith('bench '));
    console.log(`desktop Mesa (${path.basename(nativeProgram)}):\n  ${figures ?? 'no figures'}`);
    if (!figures) ++failed;
  }
  const runs = PROGRAMS.length + (nativeProgram ? 1 : 0);
  console.log(`bench: ${runs - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await main();
