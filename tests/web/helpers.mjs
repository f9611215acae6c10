// What the tests of the WebAssembly package and page share: the package
// as built (CNP_WEB_PACKAGE), the reference program cnp (CNP_PROGRAM) and
// the npm modules of this directory's lock file, installed by npm ci into
// CNP_WEB_MODULES.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

function fromEnvironment(name) {
  const value = process.env[name];
  if (!value)
    throw new Error(`${name} is not set: run the tests through ctest`);
  return value;
}

export async function loadPackage() {
  const cnp = await import(pathToFileURL(join(fromEnvironment('CNP_WEB_PACKAGE'), 'node.js')).href);
  await cnp.init();
  return cnp;
}

// An npm module installed by npm ci for the tests.
export function need(name) {
  return createRequire(join(fromEnvironment('CNP_WEB_MODULES'), 'node_modules', 'index.js'))(name);
}

export function modulesDirectory() {
  return join(fromEnvironment('CNP_WEB_MODULES'), 'node_modules');
}

// cnp's standard output for these arguments and standard input; its exit
// status 1 (some CNP invalid) is no failure, nor are the others `accepted`
// (2, say, for an input with faulty records).
export function runCnp(args, input = '', accepted = []) {
  try {
    return execFileSync(fromEnvironment('CNP_PROGRAM'), args, { input, maxBuffer: 1 << 30, env: { ...process.env, LC_ALL: 'C' } });
  } catch (error) {
    if (error.status === 1 || accepted.includes(error.status))
      return error.stdout;
    throw new Error(`cnp ${args.join(' ')}: ${error.stderr?.toString() ?? error.message}`);
  }
}

export function cnpProgram() {
  return fromEnvironment('CNP_PROGRAM');
}

// What the tests of the page in each browser share: where the page, the
// registers of cnp's tests and the screenshots are, and a scratch folder.
export function pagePlaces(browserName) {
  const here = fileURLToPath(new URL('.', import.meta.url));
  return {
    here,
    fixtures: join(here, '..', 'cli', 'fixtures'),
    pageUrl: pathToFileURL(fromEnvironment('CNP_WEB_PAGE')).href,
    artefacts: process.env.CNP_WEB_ARTEFACTS,
    scratch: mkdtempSync(join(tmpdir(), `cnp-web-${browserName}-`)),
  };
}

// Run in the page, before a register is chosen: resolves once the check it
// starts is over (the register's section busy, then no longer), rejects
// after a minute.
export function checkOver() {
  return new Promise((resolve, reject) => {
    const section = document.getElementById('register');
    let started = false;
    setTimeout(() => reject(new Error(started ? 'the check did not end' : 'no check started')), 60000);
    new MutationObserver(() => {
      if (section.getAttribute('aria-busy') === 'true')
        started = true;
      else if (started)
        resolve();
    }).observe(section, { attributes: true, attributeFilter: ['aria-busy'] });
  });
}

// The page's controls in the order Tab reaches them from the start of a
// page just opened, up to the file input, once each (a date's day, month
// and year are stops of one control), and whether each showed an outline
// of 2 pixels or more when focused. Playwright's page and puppeteer's both.
export async function controlsByTab(page) {
  const reached = [];
  for (let presses = 0; presses < 20 && reached.at(-1)?.id !== 'register-file'; ++presses) {
    await page.keyboard.press('Tab');
    const control = await page.evaluate(() => {
      const style = getComputedStyle(document.activeElement);
      return { id: document.activeElement.id,
        outlined: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    });
    if (control.id !== reached.at(-1)?.id)
      reached.push(control);
  }
  return reached;
}

export const tabOrder = ['language-ro', 'language-en', 'typed', 'check-button', 'sex-any', 'born', 'county',
  'generate-button', 'generated', 'register-file'];
