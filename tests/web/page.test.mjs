// cnp.html in Debian's headless chromium, driven by playwright-core, opened
// from disk as a clerk opens it: the words shown for typed CNPs, a CNP
// generated, registers dropped or chosen and their annotated copies
// downloaded and compared byte for byte with `cnp validate --annotate`,
// hostile files, a keyboard-only pass, and every request the page makes
// recorded: none may leave it. A screenshot is kept in CNP_WEB_ARTEFACTS.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { checkOver, controlsByTab, need, pagePlaces, runCnp, tabOrder } from './helpers.mjs';

const { chromium } = need('playwright-core');

const { here, fixtures, pageUrl, artefacts, scratch } = pagePlaces('chromium');

let context;
let page;
// Every request of the browser, and whether the page had loaded when it
// was made.
const requests = [];
let loaded = false;
const errors = [];

function decoded(text) {
  return JSON.parse(runCnp(['decode', '--format', 'json', '--lang', 'ro', text]).toString());
}

function reason(text, language) {
  return runCnp(['validate', '--lang', language, text]).toString().trimEnd().split('\t')[2];
}

async function open() {
  loaded = false;
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
  loaded = true;
}

async function typeCnp(text) {
  await page.fill('#typed', text);
  await page.press('#typed', 'Enter');
}

const shown = (selector) => page.textContent(selector);

// Runs the action that starts a check of a register and waits until the
// check is over.
async function afterCheck(action) {
  const over = page.evaluate(checkOver);
  await action();
  await over;
}

async function dropFile(path) {
  await afterCheck(() => page.evaluate(({ name, data }) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(data)], name, { type: 'text/csv' }));
    const zone = document.getElementById('drop');
    zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, { name: basename(path), data: [...readFileSync(path)] }));
}

async function downloaded() {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  return readFileSync(await download.path());
}

// What cnp writes for the same register with the options the page chose.
function annotatedByCnp(path, extra = [], language = 'ro') {
  return runCnp(['validate', '--annotate', '--bom', '--lang', language, ...extra, path], '', [2]);
}

before(async () => {
  context = await chromium.launchPersistentContext(join(scratch, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1100, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  context.on('request', (request) => requests.push({ url: request.url(), afterLoad: loaded }));
  page = context.pages()[0] ?? await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  await open();
});

after(async () => {
  await context?.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe('cnp.html in chromium', { timeout: 300000 }, () => {
  it('loads from file:// with no request but the page itself', () => {
    assert.deepEqual(requests.filter((request) => !request.afterLoad).map((request) => request.url), [pageUrl]);
  });

  it('a valid CNP: the verdict and the decoded fields in Romanian', async () => {
    await typeCnp('1800101221144');
    const fields = decoded('1800101221144');
    assert.equal(await shown('#verdict'), '✓ CNP valid');
    assert.equal(await shown('#reason'), '');
    assert.equal(await shown('#field-sex'), fields.sex_text);
    assert.equal(await shown('#field-birth'), `${fields.day} ${fields.month_name} ${fields.year}`);
    assert.equal(await shown('#field-county'), `${fields.county_code} — ${fields.county}`);
    assert.equal(await shown('#field-registry'), '114');
    assert.equal(await shown('#field-control'), '4');
  });

  it('an invalid CNP: the verdict and cnp\'s reason, in Romanian then in English', async () => {
    await typeCnp('1750431221141');
    assert.equal(await shown('#verdict'), '✗ CNP invalid');
    assert.equal(await shown('#reason'), reason('1750431221141', 'ro'));
    await page.click('#language-en');
    assert.equal(await shown('#verdict'), '✗ Invalid CNP');
    assert.equal(await shown('#reason'), reason('1750431221141', 'en'));
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    await page.click('#language-ro');
    assert.equal(await shown('#verdict'), '✗ CNP invalid');
  });

  it('a CNP typed with spaces and dashes is judged without them, as the window judges it', async () => {
    await typeCnp(' 180 0101-221144 ');
    assert.equal(await shown('#verdict'), '✓ CNP valid');
  });

  it('the CNPs issued today: county code 70, foreign residents, a non-resident\'s tax number', async () => {
    const recent = runCnp(['generate', '--born', '2025-03-01', '--sex', 'f', '--seed', '4']).toString().trim();
    await typeCnp(recent);
    assert.equal(await shown('#verdict'), '✓ CNP valid');
    assert.equal(await shown('#field-county'), '70 — Orice judet');
    assert.equal(await shown('#field-sex'), 'Feminin');

    const foreign = runCnp(['generate', '--foreign', '--born', '1985-07-09', '--sex', 'm', '--county', 'CJ', '--seed', '5'])
      .toString().trim();
    assert.match(foreign, /^7850709/);
    await typeCnp(foreign);
    assert.equal(await shown('#verdict'), '✓ CNP valid');
    assert.equal(await shown('#field-sex'), 'Masculin');
    assert.equal(await shown('#field-birth'), '9 Iulie ..85 (secol nescris)');
    assert.equal(await shown('#field-county'), '12 — Cluj');

    // 9 80 01 01 22 114 and its control digit, worked out by hand:
    // 9·2+8·7+0·9+0·1+1·4+0·6+1·3+2·5+2·8+1·2+1·7+4·9 = 152, 152 mod 11 = 9.
    await typeCnp('9800101221149');
    assert.equal(await shown('#verdict'), '✓ CNP valid');
    assert.equal(await shown('#field-sex'), 'nespecificat');
  });

  it('generates a CNP with the chosen sex, birth date and county', async () => {
    await page.check('#sex-female');
    await page.fill('#born', '1990-05-17');
    await page.selectOption('#county', '12');
    await page.click('#generate-button');
    const made = await page.inputValue('#generated');
    assert.match(made, /^290051712\d{4}$/);
    assert.equal(runCnp(['validate', made]).toString().trim(), `${made}\tvalid`);
    await page.click('#check-generated');
    assert.equal(await shown('#verdict'), '✓ CNP valid');
  });

  it('a dropped export: counts, rows to correct, and the annotated copy byte for byte as cnp writes it', async () => {
    const path = join(fixtures, 'clients.csv');
    await dropFile(path);
    const column = await page.inputValue('#column');
    assert.equal(column, '3');
    assert.deepEqual(await downloaded(), annotatedByCnp(path, ['--column', column]));
    const summary = JSON.parse(runCnp(['validate', '--column', column, '--summary', '--format', 'json', '--quiet', path], '', [2]));
    assert.equal(await shown('#register-status'), `Gata: ${summary.checked} CNP-uri verificate, ${summary.invalid} invalide.`);
    const rows = await page.$$eval('#rows tbody tr', (lines) => lines.map((line) => line.cells[0].textContent));
    assert.equal(rows.length, summary.invalid + summary.faulty);
  });

  it('a UTF-16 export chosen with the file input, in English', async () => {
    await page.click('#language-en');
    const path = join(fixtures, 'excel-unicode-text.txt');
    await afterCheck(() => page.setInputFiles('#register-file', path));
    const column = await page.inputValue('#column');
    assert.deepEqual(await downloaded(), annotatedByCnp(path, ['--column', column], 'en'));
    await page.click('#language-ro');
  });

  it('a title above the header: the lines to skip chosen, then the check started', async () => {
    const path = join(fixtures, 'title-lines.csv');
    await page.setInputFiles('#register-file', path);
    await page.fill('#skip-rows', '2');
    await page.dispatchEvent('#skip-rows', 'change');
    await page.waitForFunction(() => document.getElementById('column').value === '3');
    await afterCheck(() => page.click('#register-start'));
    assert.deepEqual(await downloaded(), annotatedByCnp(path, ['--column', '3', '--skip-rows', '2']));
  });

  it('a register of 200,000 rows, read in several blocks, annotated as cnp annotates it', async () => {
    const cnps = runCnp(['generate', '-n', '100000', '--seed', '12']).toString().trimEnd().split('\n');
    const lines = cnps.flatMap((text, index) =>
      [`${2 * index + 1};"Pop; Ion";${text};Iasi`, `${2 * index + 2};Ana;${text.slice(0, 12)}${(Number(text[12]) + 1) % 10};Cluj`]);
    const path = join(scratch, 'mare.csv');
    writeFileSync(path, `\uFEFFNr;Nume;CNP;Oras\r\n${lines.join('\r\n')}\r\n`);
    await afterCheck(() => page.setInputFiles('#register-file', path));
    assert.deepEqual(await downloaded(), annotatedByCnp(path, ['--column', 'CNP']));
    assert.match(await shown('#rows-note'), /^Sunt aratate primele 1000 din 100000;/);
  });

  it('hostile fields stay text: no markup made, no script run, cnp\'s words', async () => {
    const path = join(here, 'fixtures', 'hostile.csv');
    await dropFile(path);
    assert.deepEqual(await downloaded(), annotatedByCnp(path, ['--column', '3']));
    const cells = await page.$$eval('#rows td.cnp', (found) => found.map((cell) => cell.textContent));
    assert.ok(cells.includes('<script>alert(1)</script>'));
    assert.equal(await page.$$eval('#register img, #register script, #register b', (found) => found.length), 0);
    assert.notEqual(await page.title(), '1');
  });

  it('a workbook is refused with the advice to save its sheet as CSV, and the page goes on', async () => {
    await page.setInputFiles('#register-file', join(here, '..', 'readme', 'registru.xlsx'));
    await page.waitForSelector('#messages-area[open]');
    assert.equal(await shown('#messages li'),
      'a workbook (xlsx, ods or xls), which is not read here: save its sheet as CSV (UTF-8) and check that file');
    assert.equal(await shown('#register-status'), 'Fisierul este un registru de calcul (xlsx, ods sau xls), pe care ' +
      'aceasta pagina nu il citeste: salvati foaia ca CSV (UTF-8) si alegeti acel fisier.');
    await typeCnp('1800101221144');
    assert.equal(await shown('#verdict'), '✓ CNP valid');
  });

  it('one line of 3 MiB is one record too long to judge, written back as cnp writes it', async () => {
    const path = join(scratch, 'lung.csv');
    writeFileSync(path, `id,cnp\n1,${'7'.repeat(3 << 20)}\n2,1800101221144\n`);
    await afterCheck(() => page.setInputFiles('#register-file', path));
    assert.deepEqual(await downloaded(), annotatedByCnp(path, ['--column', 'cnp']));
    assert.deepEqual(await page.$$eval('#rows td:last-child', (found) => found.map((cell) => cell.textContent)),
      ['record longer than 1 MiB, not judged']);
  });

  it('every control has a label, the verdict a live region', async () => {
    const unlabelled = await page.$$eval('input, select', (controls) =>
      controls.filter((control) => control.type !== 'radio' && control.labels.length === 0).map((control) => control.id));
    assert.deepEqual(unlabelled, []);
    assert.equal(await page.getAttribute('#verdict-region', 'role'), 'status');
    assert.equal(await page.getAttribute('#register-status', 'aria-live'), 'polite');
  });

  it('by keyboard alone: every control reached with a visible focus, a CNP checked, one generated, a file chosen and its copy downloaded', async () => {
    await open();
    const reached = await controlsByTab(page);
    assert.deepEqual(reached.map((control) => control.id), tabOrder);
    assert.deepEqual(reached.filter((control) => !control.outlined), []);

    await page.focus('#typed');
    await page.keyboard.type('1800101221145');
    await page.keyboard.press('Enter');
    assert.equal(await shown('#verdict'), '✗ CNP invalid');

    const tabTo = async (id) => {
      for (let presses = 0; presses < 10 && await page.evaluate(() => document.activeElement.id) !== id; ++presses)
        await page.keyboard.press('Tab');
    };
    await tabTo('sex-any');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'sex-male');
    await tabTo('county');
    await page.keyboard.type('Cluj');
    await tabTo('generate-button');
    await page.keyboard.press('Enter');
    assert.match(await page.inputValue('#generated'), /^[15]\d{6}12\d{4}$/);

    await page.focus('#register-file');
    const path = join(fixtures, 'spreadsheet-semicolon-crlf.csv');
    await afterCheck(async () => {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Space')]);
      await chooser.setFiles(path);
    });
    await page.focus('#register-start');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    assert.deepEqual(readFileSync(await download.path()), annotatedByCnp(path, ['--column', '3']));

    if (artefacts) {
      mkdirSync(artefacts, { recursive: true });
      await page.screenshot({ path: join(artefacts, 'cnp-page-chromium.png'), fullPage: true });
    }
  });

  it('made no request after it loaded but for blobs of its own, and raised no error', () => {
    const leaving = requests.filter((request) => request.afterLoad && !request.url.startsWith('blob:null/'));
    assert.deepEqual(leaving, []);
    assert.deepEqual(errors, []);
  });
});

// The npm package's browser entry, as a bundler or a page serves it: its
// files from an origin of their own (page.route, no server), the module
// fetched beside browser.js.
describe('the npm package in chromium', { timeout: 120000 }, () => {
  it('loads its module beside browser.js and answers as in Node', async () => {
    const origin = 'http://cnp-tools.invalid';
    const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };
    const served = await context.newPage();
    await served.route(`${origin}/**`, (route) => {
      const name = new URL(route.request().url()).pathname.slice(1);
      if (name === 'index.html') {
        route.fulfill({ contentType: types['.html'], body: '<!DOCTYPE html><title>cnp-tools</title>' });
        return;
      }
      route.fulfill({ contentType: types[name.slice(name.lastIndexOf('.'))] ?? 'application/octet-stream',
        body: readFileSync(join(process.env.CNP_WEB_PACKAGE, name)) });
    });
    await served.goto(`${origin}/index.html`);
    const answers = await served.evaluate(async (url) => {
      const cnp = await import(url);
      await cnp.init();
      return {
        valid: cnp.isValid('1800101221144'),
        check: cnp.check('1750431221141', { language: 'ro' }),
        county: cnp.decode('6010720709549').county,
        lines: [...cnp.validateLines('1800101221144\n1800101221145\n').faults],
        column: cnp.validateColumn('nume;CNP\nPop;1800101221145\n', { column: 'CNP' }).rows,
      };
    }, `${origin}/browser.js`);
    await served.close();
    assert.deepEqual(answers, {
      valid: true,
      check: { valid: false, fault: 'day', reason: 'Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.' },
      county: 'Orice judet',
      lines: [0, 6],
      column: [{ row: 2, cnp: '1800101221145', fault: 'control_digit', reason: 'control digit is 5, expected 4' }],
    });
  });
});
