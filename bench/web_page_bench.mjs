// cnp.html checking a register in Debian's headless chromium beside the
// native cnp on the same file, in one run, their runs alternating:
//
//   the page's counts and rows to correct shown   beside   cnp validate --column COLUMN --quiet
//                                                          (goal: the page within 3x)
//   the page's annotated copy ready to download   beside   cnp validate --column COLUMN --annotate --bom
//
// the page's timed from the moment it is told of the file chosen, cnp's
// from its start to its end; medians, the ratios, and in one more
// run of the page the most memory the browser's processes held together
// while it worked.
//
//   node bench/web_page_bench.mjs PAGE MODULES_DIR CNP CSV COLUMN [runs]
//
// bench/web_bench.sh makes the CSV and runs it. A first run of the page,
// which starts its worker, is not counted.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [pagePath, modulesDir, cnp, csv, column, runsText = '5'] = process.argv.slice(2);
const runs = Number(runsText);
const { chromium } = createRequire(join(resolve(modulesDir), 'node_modules', 'index.js'))('playwright-core');

// The memory of the processes below this one, the browser's, in KiB: the
// sum of their proportional set sizes, which counts a page shared by
// several processes once.
function browserKiB() {
  const root = process.pid;
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry))
      continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // The process ended meanwhile.
    }
  }
  const inTree = (pid) => {
    for (let at = parents.get(pid) ?? 0; at > 1; at = parents.get(at) ?? 0) {
      if (at === root)
        return true;
    }
    return false;
  };
  let total = 0;
  for (const pid of parents.keys()) {
    if (!inTree(pid))
      continue;
    try {
      total += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
    } catch {
      // The process ended meanwhile.
    }
  }
  return total;
}

const profile = mkdtempSync(join(tmpdir(), 'cnp-web-bench-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = browser.pages()[0] ?? await browser.newPage();
await page.goto(pathToFileURL(resolve(pagePath)).href);
await page.waitForSelector('body[data-ready="true"]');

// The times from the file chosen to the counts shown and to the copy
// ready; with sampleMemory, the most memory the browser held meanwhile,
// whose sampling costs time of its own.
async function pageRun(sampleMemory = false) {
  const times = page.evaluate(() => new Promise((done) => {
    // The clock starts when the page is told of the file chosen.
    let start = performance.now();
    document.addEventListener('change', () => {
      start = performance.now();
    }, { capture: true, once: true });
    const section = document.getElementById('register');
    const status = document.getElementById('register-status');
    let checked = 0;
    new MutationObserver(() => {
      if (checked === 0 && status.textContent.startsWith('Gata'))
        checked = performance.now() - start;
    }).observe(status, { childList: true, characterData: true, subtree: true });
    let started = false;
    new MutationObserver(() => {
      if (section.getAttribute('aria-busy') === 'true')
        started = true;
      else if (started)
        done({ checked, copied: performance.now() - start });
    }).observe(section, { attributes: true, attributeFilter: ['aria-busy'] });
  }));
  let peak = 0;
  const sampler = sampleMemory && setInterval(() => {
    peak = Math.max(peak, browserKiB());
  }, 200);
  await page.setInputFiles('#register-file', csv);
  const measured = await times;
  clearInterval(sampler);
  const status = await page.textContent('#register-status');
  if (!status.startsWith('Gata') || measured.checked === 0)
    throw new Error(`the page did not finish: ${status}`);
  return { ...measured, peak, status };
}

function nativeRun(options) {
  const start = process.hrtime.bigint();
  const ran = spawnSync(cnp, ['validate', '--column', column, ...options, csv], { stdio: 'ignore' });
  if (ran.status > 1)
    throw new Error(`cnp validate failed with status ${ran.status}`);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

try {
  const idle = browserKiB();
  await pageRun();
  const times = { checked: [], copied: [], quiet: [], annotate: [] };
  let status = '';
  for (let run = 0; run < runs; ++run) {
    const measured = await pageRun();
    times.checked.push(measured.checked);
    times.copied.push(measured.copied);
    status = measured.status;
    times.quiet.push(nativeRun(['--quiet']));
    times.annotate.push(nativeRun(['--annotate', '--bom']));
  }
  const medians = Object.fromEntries(Object.entries(times).map(([name, values]) => [name, median(values)]));
  const line = (what, milliseconds) => console.log(`  ${what.padEnd(52)}${milliseconds.toFixed(0).padStart(7)} ms`);
  console.log(`${csv}: ${status}`);
  console.log(`median of ${runs} runs, alternating:`);
  line('cnp.html: counts and rows to correct shown', medians.checked);
  line(`cnp validate --column ${column} --quiet`, medians.quiet);
  console.log(`  the page takes ${(medians.checked / medians.quiet).toFixed(2)}x cnp's time (goal: at most 3x)`);
  line('cnp.html: annotated copy ready to download', medians.copied);
  line(`cnp validate --column ${column} --annotate --bom > /dev/null`, medians.annotate);
  console.log(`  the page takes ${(medians.copied / medians.annotate).toFixed(2)}x cnp's time`);
  const { peak } = await pageRun(true);
  console.log(`  the browser's processes held ${(idle / 1024).toFixed(0)} MiB with the page open, ` +
    `at most ${(peak / 1024).toFixed(0)} MiB while it worked (proportional set sizes)`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
