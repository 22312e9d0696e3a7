// Frames drawn against frames presented, in every time window of a whole show (reported), and
// every frame drawn presented where the drawing keeps up.
import { check } from '../harness.mjs';
import { measurePresentation, presentationLines } from '../presentation.mjs';
import { WINDOWS } from './picture.mjs';

const KEEPS_UP_FPS = 20;  // frames drawn a second from which a window counts as keeping up

// The whole show in the page's real mode: frames drawn and presented a second, by time window.
async function testPresentation({ browser, url }) {
  const results = await measurePresentation(browser, `${url}/`, WINDOWS);
  console.log('benchmark: frames drawn and presented in the page (limiter on), by time window');
  for (const line of presentationLines(results)) console.log(line);
  // On a machine too busy for any window to keep up, the whole show is judged instead.
  const drew = results.filter((r) => r.seconds > 0 && r.drawn > 0);
  const keepingUp = drew.filter((r) => r.drawn / r.seconds >= KEEPS_UP_FPS);
  const judged = keepingUp.length > 0 ? keepingUp : drew;
  check(judged.length > 0 && judged.every((r) => r.presented === r.drawn),
        `every frame drawn is presented where the drawing keeps up (${KEEPS_UP_FPS} or more a` +
        ` second${keepingUp.length > 0 ? '' : ': no window did, so in every window'}:` +
        ` ${judged.map((r) => `${r.name} ${r.presented} of ${r.drawn}`).join(', ')})`);
}

export const run = testPresentation;
