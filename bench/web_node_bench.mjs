// The WebAssembly package in Node beside its peers, on the same lines, in
// one run: validateLines beside the best plain-JavaScript judge this
// project could write (bench/web_plain_cnp.mjs) and beside stdnum-js (npm
// stdnum, ro.cnp.validate on each line), on the text as bytes and as a
// string; isValid called once per CNP beside the plain judge's. The
// contenders take turns, round after round; each one's median is printed,
// and the ratios the package is held to:
//
//   validateLines   at least 2x faster than the plain judge and than stdnum-js
//   isValid         at most 1.5x the time of the plain judge
//
//   node bench/web_node_bench.mjs PACKAGE_DIR MODULES_DIR LINES_FILE [rounds [PLAIN_PACKAGE_DIR]]
//
// bench/web_bench.sh makes the lines and runs it. The plain judge's faults
// are checked against the package's first, so that both answer alike. With
// PLAIN_PACKAGE_DIR, a package built without WebAssembly SIMD
// (CNP_SIMD=OFF), its validateLines and isValid take their turns too: what
// SIMD gains.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import * as plain from './web_plain_cnp.mjs';

const [packageDir, modulesDir, linesFile, roundsText = '7', plainPackageDir] = process.argv.slice(2);
const rounds = Number(roundsText);
async function loadPackage(directory) {
  const loaded = await import(pathToFileURL(join(resolve(directory), 'node.js')).href);
  await loaded.init();
  return loaded;
}
const cnp = await loadPackage(packageDir);
const withoutSimd = plainPackageDir ? await loadPackage(plainPackageDir) : null;
const { RO: ro } = createRequire(join(resolve(modulesDir), 'node_modules', 'index.js'))('stdnum').stdnum;

const bytes = new Uint8Array(readFileSync(linesFile));
const text = new TextDecoder().decode(bytes);
const lines = text.split('\n');
if (lines.at(-1) === '')
  lines.pop();

function sameFaults(a, b) {
  return a.length === b.length && a.every((fault, index) => fault === b[index]);
}
if (!sameFaults(plain.validateLines(bytes), cnp.validateLines(bytes).faults) ||
    !sameFaults(plain.validateLines(text), cnp.validateLines(text).faults))
  throw new Error('the plain judge and the package disagree on these lines');

// Each contender returns the number of valid lines, so that no work is
// left out; the counts are checked to agree.
const validOf = (faults) => faults.reduce((count, fault) => count + (fault === 0 ? 1 : 0), 0);
const contenders = {
  'validateLines, bytes': () => cnp.validateLines(bytes).valid,
  'plain judge, bytes': () => validOf(plain.validateLines(bytes)),
  'validateLines, string': () => cnp.validateLines(text).valid,
  'plain judge, string': () => validOf(plain.validateLines(text)),
  'stdnum-js, string': () => text.split('\n').reduce((count, line) =>
    count + (line !== '' && ro.cnp.validate(line.endsWith('\r') ? line.slice(0, -1) : line).isValid ? 1 : 0), 0),
  'isValid per call': () => lines.reduce((count, line) => count + (cnp.isValid(line) ? 1 : 0), 0),
  'plain isValid per call': () => lines.reduce((count, line) => count + (plain.isValid(line) ? 1 : 0), 0),
};
if (withoutSimd) {
  contenders['validateLines, no SIMD'] = () => withoutSimd.validateLines(bytes).valid;
  contenders['isValid, no SIMD'] = () => lines.reduce((count, line) => count + (withoutSimd.isValid(line) ? 1 : 0), 0);
}

const times = Object.fromEntries(Object.keys(contenders).map((name) => [name, []]));
const answers = {};
const names = Object.keys(contenders);
for (let round = 0; round < rounds; ++round) {
  // Each round starts with another contender.
  for (let i = 0; i < names.length; ++i) {
    const name = names[(round + i) % names.length];
    const start = process.hrtime.bigint();
    answers[name] = contenders[name]();
    times[name].push(Number(process.hrtime.bigint() - start) / 1e6);
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const medians = Object.fromEntries(names.map((name) => [name, median(times[name])]));

console.log(`${lines.length} lines, ${bytes.length} bytes; median of ${rounds} rounds, contenders taking turns`);
for (const name of names)
  console.log(`  ${name.padEnd(26)} ${medians[name].toFixed(1).padStart(8)} ms   ${String(answers[name]).padStart(8)} valid`);
const ratio = (a, b) => (medians[b] / medians[a]).toFixed(2);
console.log('validateLines faster than, goal at least 2x:');
console.log(`  the plain judge on bytes    ${ratio('validateLines, bytes', 'plain judge, bytes')}x`);
console.log(`  the plain judge on a string ${ratio('validateLines, string', 'plain judge, string')}x`);
console.log(`  stdnum-js on a string       ${ratio('validateLines, string', 'stdnum-js, string')}x`);
console.log('isValid per call beside the plain judge, goal at most 1.5x:');
console.log(`  ${(medians['isValid per call'] / medians['plain isValid per call']).toFixed(2)}x the time`);
if (withoutSimd) {
  console.log('WebAssembly SIMD: the time of the module built without it, over the time with it:');
  console.log(`  validateLines on bytes      ${ratio('validateLines, bytes', 'validateLines, no SIMD')}x`);
  console.log(`  isValid per call            ${ratio('isValid per call', 'isValid, no SIMD')}x`);
}
