// Sound in step with the picture when the browser holds it back. The page is opened in a browser
// that keeps every audio context suspended, whatever the page asks, until the test lets sound
// play (as browsers do that accept no gesture but a tap of their own choosing). The show starts
// silent; the page says that the sound is off and offers a control; once sound is let play, a
// tap on that control starts the music where the show is, not at its beginning: the music's
// position, read from the audio context, follows the time since the show started within 0.1 s.
import { check, listed, openPage, pressEscape, sleep, waitForState } from '../harness.mjs';

const HELD_MS = 3000;  // how long the sound is held back once the show plays
const AFTER_TAP_MS = 1500;
const IN_STEP_S = 0.1;

// Every audio context starts suspended and stays so, whatever resume() is asked, until
// window.letSoundPlay() resumes them all.
const SOUND_HELD = () => {
  const contexts = [];
  const { resume } = AudioContext.prototype;
  let held = true;
  window.AudioContext = class extends AudioContext {
    constructor(...args) {
      super(...args);
      contexts.push(this);
      this.suspend();
    }
    resume() {
      return held ? Promise.resolve() : resume.call(this);
    }
  };
  window.letSoundPlay = () => {
    held = false;
  };
};

export async function run(context) {
  const { page, record } = await openPage(context.browser, `${context.url}/`,
                                          { before: SOUND_HELD });
  try {
    await waitForState(page, 'ready');
    await page.click('#action');
    await waitForState(page, 'playing');
    await sleep(HELD_MS);
    const held = await page.evaluate(() => {
      const sound = document.getElementById('sound');
      const started = window.sounds.find((s) => s.event === 'start');
      return { shown: getComputedStyle(sound).display !== 'none' &&
                      Number(getComputedStyle(sound).opacity) === 1,
               text: sound.textContent, state: started?.context.deref()?.state };
    });
    check(held.shown && held.state === 'suspended' && /[Ss]ound is off/.test(held.text),
          `while the browser holds the sound back the page says so and offers a control` +
          ` ("${held.text}", context ${held.state})`);
    await page.evaluate(() => window.letSoundPlay());
    await page.click('#sound');
    await sleep(AFTER_TAP_MS);
    const step = await page.evaluate(() => {
      const starts = window.sounds.filter((s) => s.event === 'start');
      const first = starts[0];
      const last = starts[starts.length - 1];
      const audio = last.context.deref();
      const music = last.offset + (audio.currentTime - last.contextTime);
      const show = (performance.now() - first.at) / 1000;
      return { music, show, state: audio.state, starts: starts.length,
               hidden: getComputedStyle(document.getElementById('sound')).display === 'none' };
    });
    check(step.state === 'running' && Math.abs(step.music - step.show) <= IN_STEP_S,
          `once sound may play, a tap starts the music where the show is: music at` +
          ` ${step.music.toFixed(2)} s, show at ${step.show.toFixed(2)} s (context ${step.state},` +
          ` ${step.starts} starts)`);
    check(step.hidden, 'once the sound plays the page no longer offers to turn it on');
    await pressEscape(page, 300);
    await waitForState(page, 'ended', 10000);
  } catch (error) {
    check(false, `sound held back: ${error.message}`);
  } finally {
    await page.close();
  }
  check(record.errors.length === 0, `sound held back: no page error${listed(record.errors)}`);
}
