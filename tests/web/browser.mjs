// SPDX-License-Identifier: MIT
// Starts the Chromium the page's tests and benchmark drive: the one named by
// TALVORAN_CHROMIUM, or chromium (chromium-browser, google-chrome) on PATH,
// headless, in a new empty profile, with the flags that keep it off the
// network (no background requests, no component updates, no sync, no first
// run); the sandbox is turned off only for root, where Chromium will not
// start with it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.TALVORAN_CHROMIUM) return process.env.TALVORAN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: install chromium, or name it in TALVORAN_CHROMIUM');
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'talvoran-chromium-'));
  const args = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-default-apps',
    '--disable-extensions',
    '--disable-gpu',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    userDataDir: profile,
    pipe: true,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

export function pageUrl(path) {
  return pathToFileURL(resolve(path)).href;
}

// The rows of the page's screen as text, trailing blanks cut.
export async function screenRows(page) {
  return page.$$eval('#screen .row', (rows) => rows.map((r) => r.textContent.replace(/ +$/, '')));
}
