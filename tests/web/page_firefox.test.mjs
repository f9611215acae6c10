// cnp.html in Debian's headless firefox-esr, driven by puppeteer-core over
// WebDriver BiDi (playwright drives only its own build of Firefox): the
// words shown for typed CNPs, a register chosen and its annotated copy
// compared byte for byte with `cnp validate --annotate`, hostile fields, the
// order and the visible focus of the keyboard, and no request leaving the
// page. Skipped where firefox-esr is not installed.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { checkOver, controlsByTab, need, pagePlaces, runCnp, tabOrder } from './helpers.mjs';

const firefox = '/usr/bin/firefox-esr';
const { here, fixtures, pageUrl, artefacts, scratch } = pagePlaces('firefox');

let browser;
let page;
const requests = [];
let loaded = false;
const errors = [];

const shown = (selector) => page.$eval(selector, (found) => found.textContent);

async function typeCnp(text) {
  await page.$eval('#typed', (input) => { input.value = ''; });
  await page.type('#typed', text);
  await page.keyboard.press('Enter');
}

// Chooses a file and waits until its check is over.
async function checkFile(path) {
  const over = page.evaluate(checkOver);
  await (await page.$('#register-file')).uploadFile(path);
  await over;
}

// The annotated copy, downloaded by the link as a clerk downloads it into
// the profile's download folder, a minute at most.
async function annotatedCopy() {
  const downloads = join(scratch, 'downloads');
  rmSync(downloads, { recursive: true, force: true });
  mkdirSync(downloads);
  await page.click('#download');
  for (let waited = 0; waited < 600; ++waited) {
    const saved = readdirSync(downloads).filter((name) => !name.endsWith('.part'));
    if (saved.length === 1 && readdirSync(downloads).length === 1)
      return readFileSync(join(downloads, saved[0]));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('nothing was downloaded');
}

before(async () => {
  if (!existsSync(firefox))
    return;
  const puppeteer = need('puppeteer-core');
  browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefox, headless: true, userDataDir: join(scratch, 'profile'),
    protocolTimeout: 60000,
    extraPrefsFirefox: {
      'browser.download.dir': join(scratch, 'downloads'),
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 900 });
  page.on('request', (request) => requests.push({ url: request.url(), afterLoad: loaded }));
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
  loaded = true;
});

after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe('cnp.html in firefox-esr', { timeout: 300000, skip: !existsSync(firefox) && 'firefox-esr is not installed' }, () => {
  it('a valid and an invalid CNP: the words shown, in Romanian then in English', async () => {
    await typeCnp('1800101221144');
    assert.equal(await shown('#verdict'), '✓ CNP valid');
    assert.equal(await shown('#field-county'), '22 — Iasi');
    await typeCnp('1750431221141');
    assert.equal(await shown('#reason'), runCnp(['validate', '--lang', 'ro', '1750431221141']).toString().trim().split('\t')[2]);
    await page.click('#language-en');
    assert.equal(await shown('#verdict'), '✗ Invalid CNP');
    assert.equal(await shown('#reason'), '31 April 1975 does not exist');
    await page.click('#language-ro');
  });

  it('by keyboard, before any download takes the focus of the window: the controls in order, each with a visible focus', async () => {
    await page.goto(pageUrl);
    await page.waitForSelector('body[data-ready="true"]');
    const reached = await controlsByTab(page);
    assert.deepEqual(reached.map((control) => control.id), tabOrder);
    assert.deepEqual(reached.filter((control) => !control.outlined), []);
    await page.focus('#typed');
    await page.keyboard.type('1800101221145');
    await page.keyboard.press('Enter');
    assert.equal(await shown('#verdict'), '✗ CNP invalid');
    await checkFile(join(fixtures, 'spreadsheet-semicolon-crlf.csv'));
    if (artefacts) {
      mkdirSync(artefacts, { recursive: true });
      await page.screenshot({ path: join(artefacts, 'cnp-page-firefox.png'), fullPage: true });
    }
  });

  it('a chosen export, annotated byte for byte as cnp annotates it', async () => {
    const path = join(fixtures, 'clients.csv');
    await checkFile(path);
    assert.deepEqual(await annotatedCopy(),
      runCnp(['validate', '--annotate', '--bom', '--lang', 'ro', '--column', '3', path], '', [2]));
  });

  it('a UTF-16 export, through the platform\'s decoder, annotated as cnp annotates it', async () => {
    const path = join(fixtures, 'excel-unicode-text.txt');
    await checkFile(path);
    const column = await page.$eval('#column', (select) => select.value);
    assert.deepEqual(await annotatedCopy(),
      runCnp(['validate', '--annotate', '--bom', '--lang', 'ro', '--column', column, path], '', [2]));
  });

  it('hostile fields stay text', async () => {
    await checkFile(join(here, 'fixtures', 'hostile.csv'));
    const cells = await page.$$eval('#rows td.cnp', (found) => found.map((cell) => cell.textContent));
    assert.ok(cells.includes('<script>alert(1)</script>'));
    assert.equal(await page.$$eval('#register img, #register script, #register b', (found) => found.length), 0);
  });

  it('made no request that leaves the machine, and raised no error', () => {
    const leaving = requests.filter((request) => request.afterLoad && !/^(blob|data):/.test(request.url));
    assert.deepEqual(leaving, []);
    assert.deepEqual(errors, []);
  });
});
