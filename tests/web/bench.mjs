// SPDX-License-Identifier: MIT
// The page's figures in headless Chromium (make bench-web): its size, the
// time from opening it to the menu on the screen, the time from a key to
// its echo on the page, and how often the program wakes while it waits for
// a key (the menu, a typed line, the pause); and the time of bulk input
// through the page's byte streams. Medians of several runs, and the worst.
//   node bench.mjs (TALVORAN_PAGE: the page)
import { readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { launch, pageUrl } from './browser.mjs';

const PAGE = process.env.TALVORAN_PAGE || '../../build-web/talvoran.html';
const STARTS = 9;
const KEYS = 60;
const IDLE_MS = 3000;
const BULK = 20000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const worst = (xs) => Math.max(...xs);
const ms = (x) => `${x.toFixed(1)} ms`;
const sleep = (t) => new Promise((r) => setTimeout(r, t));

async function menuShown(page) {
  await page.waitForFunction(() => window.talvoran && window.talvoran.firstFrame !== null,
    { polling: 'raf', timeout: 10000 });
}

async function main() {
  const size = statSync(PAGE).size;
  const zipped = gzipSync(readFileSync(PAGE), { level: 9 }).length;
  console.log(`page: ${(size / 1024).toFixed(1)} KiB (${size} bytes), ${(zipped / 1024).toFixed(1)} KiB gzipped`);

  const browser = await launch();
  try {
    // Start to menu: a new tab each time, from its navigation's start to the
    // frame that draws the menu.
    const starts = [];
    for (let i = 0; i < STARTS; i++) {
      const page = await browser.newPage();
      await page.goto(pageUrl(PAGE), { waitUntil: 'load' });
      await menuShown(page);
      starts.push(await page.evaluate(() => window.talvoran.firstFrame));
      await page.close();
    }
    console.log(`start to menu: median ${ms(median(starts))}, worst ${ms(worst(starts))} (${STARTS} starts)`);

    // Bulk input: conversions through the page's byte streams, as a
    // redirected run takes them.
    {
      const page = await browser.newPage();
      await page.goto(pageUrl(PAGE), { waitUntil: 'load' });
      await menuShown(page);
      const times = await page.evaluate(async (count) => {
        let input = '';
        for (let i = 0; i < count; i++) {
          const lat = ((i * 7919) % 17900) / 100 - 89.5, lon = ((i * 104729) % 35900) / 100 - 179.5;
          input += `l${lat.toFixed(2)}\r${lon.toFixed(2)}\rx`;
        }
        input += 'q';
        const runs = [];
        for (let r = 0; r < 3; r++) {
          const start = performance.now();
          await window.talvoran.runStreams(input);
          runs.push(performance.now() - start);
        }
        return runs;
      }, BULK);
      console.log(`bulk input through the page: ${BULK} conversions in ${ms(median(times))} (median of 3), ` +
        `${(median(times) * 1000 / BULK).toFixed(1)} us each`);
      await page.close();
    }

    // Key to echo: at the latitude prompt, a digit and Backspace in turn;
    // from the key event to the screen shown, and to the frame that draws it.
    const page = await browser.newPage();
    await page.goto(pageUrl(PAGE), { waitUntil: 'load' });
    await menuShown(page);
    // Wake-ups while idle: the program's resumptions, and the page's script
    // time, over a few seconds in each wait.
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    async function idle(what) {
      await page.waitForFunction(() => window.talvoran.run.idle, { polling: 20 });
      const metric = async () => (await cdp.send('Performance.getMetrics')).metrics
        .find((m) => m.name === 'ScriptDuration').value;
      const wakes0 = await page.evaluate(() => window.talvoran.run.wakes);
      const script0 = await metric();
      await sleep(IDLE_MS);
      const wakes = (await page.evaluate(() => window.talvoran.run.wakes)) - wakes0;
      const script = (await metric()) - script0;
      console.log(`idle, ${what}: ${(wakes * 1000 / IDLE_MS).toFixed(2)} wake-ups a second, ` +
        `script ${(script * 1000 * 1000 / IDLE_MS).toFixed(2)} ms a second (the bench's own looks included)`);
    }
    await idle('the menu');
    await page.keyboard.press('l');
    await page.waitForFunction(() => window.talvoran.run.idle, { polling: 20 });
    await page.evaluate(() => {
      window.echoes = [];
      let pressed = null;
      document.addEventListener('keydown', (e) => { pressed = e.timeStamp; }, true);
      window.talvoran.onShow = () => {
        if (pressed === null) return;
        const at = pressed, shown = performance.now();
        pressed = null;
        requestAnimationFrame(() => {
          window.echoes.push({ shown: shown - at, frame: performance.now() - at });
        });
      };
    });
    for (let i = 0; i < KEYS; i++) {
      await page.keyboard.press(i % 2 === 0 ? '1' : 'Backspace');
      await page.waitForFunction((n) => window.echoes.length >= n, { polling: 'raf' }, i + 1);
    }
    const echoes = await page.evaluate(() => window.echoes);
    const shown = echoes.map((e) => e.shown), frames = echoes.map((e) => e.frame);
    console.log(`key to echo on the page: median ${ms(median(shown))}, worst ${ms(worst(shown))}; ` +
      `to its frame: median ${ms(median(frames))}, worst ${ms(worst(frames))} (${KEYS} keys)`);

    await idle('a typed line');
    await page.click('#pause');
    await idle('the pause');
    await page.close();
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
