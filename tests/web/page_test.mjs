// SPDX-License-Identifier: MIT
// The page, talvoran.html, opened from disk in headless Chromium: every
// transcript through its byte streams, keys typed as a person types them
// (a desktop keyboard, an on-screen keyboard, the page's buttons), and the
// screen read back from the page, its colours, cursor and scaling included;
// no request of any kind leaves the page. Each wait is for the page's state,
// with a deadline.
//   node --test page_test.mjs (TALVORAN_PAGE: the page, TALVORAN_DATA: tests/data)
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, pageUrl, screenRows } from './browser.mjs';

const PAGE = process.env.TALVORAN_PAGE || '../../build-web/talvoran.html';
const DATA = process.env.TALVORAN_DATA || '../data';
const DEADLINE = 10000;

const MENU = {
  1: 'TALVORAN          By Tollandor (QZ0XX)',
  3: 'Which do you want to convert FROM?',
  5: 'Lat/Lon   Grid   Quit',
};
const LATITUDE_PROMPT = 'LAT  (DD.MM)? ';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// A new tab on the page, every request it makes kept in `requests`.
async function openPage(viewport = { width: 1024, height: 640 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(pageUrl(PAGE), { waitUntil: 'load' });
  page.requests = requests;
  page.errors = errors;
  return page;
}

// Waits until each listed row (row number: text, trailing blanks cut)
// shows; fails with the wanted and the shown rows side by side.
async function waitForRows(page, rows) {
  try {
    await page.waitForFunction(
      (want) =>
        Object.entries(want).every(
          ([r, text]) =>
            document.querySelectorAll('#screen .row')[r - 1].textContent.replace(/ +$/, '') === text,
        ),
      { polling: 'mutation', timeout: DEADLINE },
      rows,
    );
  } catch (e) {
    const shown = await screenRows(page);
    const lines = Object.entries(rows).map(
      ([r, text]) => `row ${r}: want "${text}", shown "${shown[r - 1]}"`,
    );
    throw new Error(`the screen did not show what was wanted:\n${lines.join('\n')}\n${shown.join('\n')}`);
  }
}

// Waits for the cursor's state on the page (shape, row, column).
async function waitForCursor(page, want) {
  await page.waitForFunction(
    (w) => {
      const c = document.getElementById('cursor').dataset;
      return Object.entries(w).every(([k, v]) => String(c[k]) === String(v));
    },
    { polling: 'mutation', timeout: DEADLINE },
    want,
  );
}

// Waits until the program sleeps with no deadline: every key it has been
// given is taken, and a wait of its own that lets keys go by (the moment
// before the last key wait) is over.
async function waitForIdle(page) {
  await page.waitForFunction(() => window.talvoran.run.idle, { polling: 20, timeout: DEADLINE });
}

async function waitForEnd(page) {
  await page.waitForSelector('#ended:not([hidden])', { timeout: DEADLINE });
}

describe('the page', () => {
  test('makes no request but for itself, and reports no error', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    await page.keyboard.type('l32.47\r96.48\r');
    await waitForRows(page, { 8: 'Grid square = EM12OS' });
    const self = pageUrl(PAGE);
    assert.deepEqual(page.requests.filter((u) => u !== self), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('gives every transcript byte for byte through its byte streams', async () => {
    const page = await openPage();
    const names = readdirSync(DATA).filter((f) => f.endsWith('.in')).map((f) => f.slice(0, -3));
    assert.ok(names.length >= 15, `only ${names.length} transcripts in ${DATA}`);
    for (const name of names) {
      const input = [...readFileSync(join(DATA, `${name}.in`))];
      const result = await page.evaluate(async (bytes) => {
        const r = await window.talvoran.runStreams(new Uint8Array(bytes));
        return { status: r.status, output: [...r.output], errors: r.errors };
      }, input);
      const want = readFileSync(join(DATA, `${name}.out`));
      assert.deepEqual(Buffer.from(result.output), want, `${name}: the output differs`);
      assert.equal(result.status, 0, `${name}: exit status`);
      assert.equal(result.errors, '', `${name}: errors`);
    }
    await page.close();
  });

  test('answers the command line through its byte streams', async () => {
    const page = await openPage();
    const result = await page.evaluate(async () => {
      const r = await window.talvoran.runStreams('32.47 96.48\nJJ00aa\n', ['-l']);
      return { status: r.status, output: new TextDecoder().decode(r.output), errors: r.errors };
    });
    assert.equal(result.output.split('\n')[0].trim(), 'EM12OS');
    assert.notEqual(result.errors, '', 'the line that is no position is told of');
    await page.close();
  });

  test('draws the menu in its colours, the title and hot keys in reverse video', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    const spans = await page.$$eval('#screen .row', (rows) =>
      [0, 4].map((r) => [...rows[r].children].map((s) => [s.className, s.textContent.trimEnd()])),
    );
    assert.deepEqual(spans[0].slice(0, 2), [
      ['f0 b7', 'TALVORAN'],
      ['f7 b0', '          By Tollandor (QZ0XX)'],
    ]);
    assert.deepEqual(
      spans[1].filter(([c]) => c === 'f0 b7').map(([, t]) => t),
      ['L', 'G', 'Q'],
    );
    const colours = await page.$eval('#screen .row span', (s) => {
      const style = getComputedStyle(s);
      return [style.color, style.backgroundColor];
    });
    assert.deepEqual(colours, ['rgb(0, 0, 0)', 'rgb(170, 170, 170)']);
    await waitForCursor(page, { shape: 'hidden' });
    await page.close();
  });

  test('draws every colour, blinking and the symbols of the codes, and rings the bell', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    // A screen the program could show, handed to the page as the program
    // hands it: row 1 every attribute's foreground on each background, row 2
    // blinking symbols of the codes below 32 and above 127.
    const drawn = await page.evaluate(() => {
      const cells = new Uint8Array(80 * 25 * 2);
      for (let i = 0; i < 80 * 25; i++) { cells[2 * i] = 32; cells[2 * i + 1] = 0x07; }
      for (let c = 0; c < 80; c++) {
        cells[2 * c] = 65;
        cells[2 * c + 1] = (c % 8) * 16 + (c % 16);
      }
      const symbols = [1, 3, 219, 130, 255, 65];
      symbols.forEach((code, c) => {
        cells[2 * (80 + c)] = code;
        cells[2 * (80 + c) + 1] = 0x80 | 0x1e;
      });
      window.talvoran.run.show(cells, 2, 7, 2, 1);
      const rows = document.querySelectorAll('#screen .row');
      const first = [...rows[0].children].map((s) => [s.className, getComputedStyle(s).color,
        getComputedStyle(s).backgroundColor]);
      const blink = rows[1].children[0];
      return {
        first: first.slice(0, 16),
        blinkClass: blink.className,
        animation: getComputedStyle(blink).animationName,
        text: rows[1].textContent.slice(0, 6),
        boxes: blink.querySelectorAll('.w').length,
        bells: document.getElementById('screen').dataset.bells,
        flash: document.getElementById('screen').classList.contains('flash'),
      };
    });
    const palette = ['0, 0, 0', '0, 0, 170', '0, 170, 0', '0, 170, 170', '170, 0, 0', '170, 0, 170',
      '170, 85, 0', '170, 170, 170', '85, 85, 85', '85, 85, 255', '85, 255, 85', '85, 255, 255',
      '255, 85, 85', '255, 85, 255', '255, 255, 85', '255, 255, 255'];
    drawn.first.forEach(([cls, fg, bg], c) => {
      assert.equal(cls, `f${c % 16} b${c % 8}`);
      assert.equal(fg, `rgb(${palette[c % 16]})`, `foreground of cell ${c + 1}`);
      assert.equal(bg, `rgb(${palette[c % 8]})`, `background of cell ${c + 1}`);
    });
    assert.equal(drawn.blinkClass, 'f14 b1 k');
    assert.equal(drawn.animation, 'blink');
    assert.equal(drawn.text, '\u263a\u2665\u2588\u00e9\u00a0A');
    assert.equal(drawn.boxes, 5, 'each symbol outside ASCII in a box one cell wide');
    assert.equal(drawn.bells, '1');
    assert.ok(drawn.flash);
    await waitForCursor(page, { shape: 'insert', row: 2, column: 7 });
    await page.close();
  });

  test('converts a position and a square typed key by key, with the cursor in its shapes', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    await page.keyboard.press('l');
    await waitForRows(page, { 1: 'LAT/LON', 5: LATITUDE_PROMPT.trimEnd() });
    await waitForCursor(page, { shape: 'normal', row: 5, column: 15 });
    await page.keyboard.type('32.47', { delay: 5 });
    await page.keyboard.press('Home');
    await page.keyboard.press('Delete');
    await page.keyboard.press('Insert');
    await waitForCursor(page, { shape: 'insert', row: 5, column: 15 });
    await page.keyboard.type('3');
    await waitForCursor(page, { shape: 'insert', row: 5, column: 16 });
    await waitForRows(page, { 5: 'LAT  (DD.MM)? 32.47' });
    await page.keyboard.press('Enter');
    await page.keyboard.type('96.48');
    await page.keyboard.press('Enter');
    await waitForRows(page, { 5: 'LAT  (DD.MM)? 32.47', 6: 'LON (DDD.MM)? 96.48', 8: 'Grid square = EM12OS' });
    await page.keyboard.press('x');
    await waitForRows(page, MENU);
    await page.keyboard.press('g');
    await page.keyboard.type('jj00aa\r');
    await waitForRows(page, { 1: 'GRID SQUARE' });
    const rows = await screenRows(page);
    assert.ok(rows.some((r) => r.startsWith('Grid square = JJ00AA')), rows.join('\n'));
    await page.keyboard.press('Escape');
    await waitForRows(page, MENU);
    await page.close();
  });

  test('types from an on-screen keyboard and an input method, Enter included', async () => {
    const page = await openPage({ width: 412, height: 800, isMobile: true, hasTouch: true });
    await waitForRows(page, MENU);
    await page.tap('#screen');
    // An on-screen keyboard types text into the page's input, not key
    // events; some send a key event that names no key (229) before the text.
    await page.keyboard.sendCharacter('l');
    const session = await page.createCDPSession();
    for (const ch of '32.47') {
      await session.send('Input.dispatchKeyEvent', {
        type: 'keyDown', windowsVirtualKeyCode: 229, key: 'Unidentified', text: ch, unmodifiedText: ch,
      });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', windowsVirtualKeyCode: 229, key: 'Unidentified' });
    }
    await page.keyboard.sendCharacter('\n');
    await session.send('Input.imeSetComposition', { text: '96.4', selectionStart: 4, selectionEnd: 4 });
    await session.send('Input.insertText', { text: '96.48' });
    await page.keyboard.sendCharacter('\n');
    await waitForRows(page, { 5: 'LAT  (DD.MM)? 32.47', 6: 'LON (DDD.MM)? 96.48', 8: 'Grid square = EM12OS' });
    assert.equal(await page.$eval('#typing', (t) => t.value), '');
    await page.close();
  });

  test('breaks at the menu by its button and by Ctrl+Alt+C, and offers to start again', async () => {
    for (const how of ['button', 'keys']) {
      const page = await openPage();
      await waitForRows(page, MENU);
      if (how === 'button') {
        await page.click('#break');
      } else {
        await page.keyboard.down('Control');
        await page.keyboard.down('Alt');
        await page.keyboard.press('c');
        await page.keyboard.up('Alt');
        await page.keyboard.up('Control');
      }
      await waitForRows(page, { ...MENU, 7: '*Break*', 8: 'Hit any key to return to system' });
      assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
      await waitForIdle(page);
      await page.keyboard.press('a');
      await waitForEnd(page);
      await waitForCursor(page, { shape: 'normal', row: 9, column: 1 });
      await page.click('#again');
      await waitForRows(page, { ...MENU, 7: '', 8: '' });
      await page.keyboard.press('q');
      await waitForEnd(page);
      await waitForRows(page, MENU);
      await page.close();
    }
  });

  test('takes Ctrl+C in a typed line as the break, but copies a selection with it', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    await page.keyboard.type('l12');
    await waitForRows(page, { 5: 'LAT  (DD.MM)? 12' });
    await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelectorAll('#screen .row')[0]);
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
    });
    assert.equal(await page.evaluate(() => window.getSelection().toString().trimEnd()), 'LAT/LON');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await page.keyboard.type('3');
    await waitForRows(page, { 5: 'LAT  (DD.MM)? 123' });
    await page.keyboard.press('Home');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await waitForRows(page, { 5: 'LAT  (DD.MM)? 123*Break*', 6: 'Hit any key to return to system' });
    await page.close();
  });

  test('types a paste as keys, and leaves Ctrl+V to the browser to paste', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    await page.keyboard.press('g');
    await waitForRows(page, { 1: 'GRID SQUARE' });
    // Ctrl+V makes the browser's own paste, of whatever the clipboard holds
    // (here kept from the page, which the test's own paste stands in for).
    await page.evaluate(() => {
      window.pastes = 0;
      document.addEventListener('paste', (e) => {
        if (!e.isTrusted) return;
        window.pastes++;
        e.stopImmediatePropagation();
        e.preventDefault();
      }, true);
    });
    await page.keyboard.down('Control');
    await page.keyboard.press('v');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.pastes === 1, { polling: 20, timeout: DEADLINE });
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'jj00aa\n');
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(
      () => [...document.querySelectorAll('#screen .row')].some((r) => r.textContent.startsWith('Grid square = JJ00AA')),
      { polling: 'mutation', timeout: DEADLINE },
    );
    // A line break of CR LF, as a Windows clipboard holds it, is one Enter:
    // as two, the second would answer the longitude's prompt empty.
    await page.keyboard.press('Enter');
    await waitForRows(page, MENU);
    await page.keyboard.press('l');
    await waitForRows(page, { 1: 'LAT/LON' });
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '32.47\r\n96.48\r\n');
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(
      () => [...document.querySelectorAll('#screen .row')].some((r) => r.textContent.startsWith('Grid square = ')),
      { polling: 'mutation', timeout: DEADLINE },
    );
    assert.ok((await screenRows(page)).includes('Grid square = EM12OS'), (await screenRows(page)).join('\n'));
    await page.close();
  });

  test('stands still on Pause until a key, which the menu does not see', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    await page.click('#pause');
    await page.keyboard.press('l');
    await page.keyboard.press('Pause');
    await page.keyboard.press('g');
    await waitForIdle(page);
    assert.deepEqual((await screenRows(page)).slice(0, 7), [MENU[1], '', MENU[3], '', MENU[5], '', '']);
    await page.keyboard.press('l');
    await waitForRows(page, { 1: 'LAT/LON' });
    await page.close();
  });

  test('keeps what the printer echo prints and offers it to be saved', async () => {
    const page = await openPage();
    await waitForRows(page, MENU);
    await page.click('#echo');
    await page.keyboard.type('l32.47\r96.48\r');
    await waitForRows(page, { 8: 'Grid square = EM12OS' });
    await page.waitForSelector('#printer:not([hidden])', { timeout: DEADLINE });
    // The file offered, as the link to it is clicked.
    const download = await page.evaluate(async () => {
      let name = null, blob = null;
      const click = HTMLAnchorElement.prototype.click;
      const url = URL.createObjectURL;
      URL.createObjectURL = (b) => {
        blob = b;
        return url(b);
      };
      HTMLAnchorElement.prototype.click = function () {
        name = this.download;
      };
      document.getElementById('save').click();
      HTMLAnchorElement.prototype.click = click;
      URL.createObjectURL = url;
      return { name, type: blob.type, text: await blob.text() };
    });
    assert.equal(download.type, 'text/plain;charset=utf-8');
    assert.equal(download.name, 'talvoran-printer.txt');
    assert.match(download.text, /LAT {2}\(DD\.MM\)\? 32\.47\r\nLON \(DDD\.MM\)\? 96\.48\r\n/);
    assert.match(download.text, /Grid square = EM12OS/);
    await page.close();
  });

  test('fills the window whatever its size, and follows it when it changes', async () => {
    const page = await openPage({ width: 320, height: 480 });
    await waitForRows(page, MENU);
    for (const viewport of [
      { width: 320, height: 480 },
      { width: 1920, height: 1080 },
      { width: 700, height: 300 },
    ]) {
      await page.setViewport(viewport);
      // The screen inside the room the window leaves it, filling its width or
      // its height.
      await page.waitForFunction(
        () => {
          const s = document.getElementById('screen').getBoundingClientRect();
          const room = [innerWidth, innerHeight - document.getElementById('bar').offsetHeight];
          return s.width <= room[0] + 1 && s.height <= room[1] + 1 &&
            (s.width >= room[0] * 0.95 || s.height >= room[1] * 0.95);
        },
        { polling: 'raf', timeout: DEADLINE },
      );
    }
    await page.close();
  });
});
