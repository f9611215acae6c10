// The package answers as cnp answers, on the same 100,000 mixed inputs:
// valid CNPs of every kind cnp generate makes, each fault it makes on
// purpose, random digits, and what people and exports write (separators,
// letters, Unicode, control bytes, empty lines, bytes that are no UTF-8,
// lines over 1 MiB). cnp (CNP_PROGRAM) is the reference.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';

import { loadPackage, runCnp } from './helpers.mjs';

const cnp = await loadPackage();
const inputs = 100000;
const today = '2026-01-15';

// A small generator of its own, so that the random lines are the same on
// every run.
function randomSource(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function generated(args) {
  return runCnp(['generate', '--today', today, ...args]).toString().trimEnd().split('\n');
}

// What people and exports write around and instead of a CNP.
function messyLines(count, random) {
  const valid = generated(['-n', String(count), '--seed', '7']);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const around = [
    (text) => `${text.slice(0, 1)} ${text.slice(1, 7)} ${text.slice(7)}`,
    (text) => `${text.slice(0, 7)}-${text.slice(7)}`,
    (text) => `${text.slice(0, 7)}\u2013${text.slice(7)}`,
    (text) => `${text}\u00A0`,
    (text) => `\t${text}`,
    (text) => `${text} `,
    (text) => `${text.slice(0, 5)}O${text.slice(6)}`,
    (text) => `${text.slice(0, 5)}ă${text.slice(6)}`,
    (text) => `${text.slice(0, 4)}\u0001${text.slice(5)}`,
    (text) => `${text.slice(0, 12)}\u007f`,
    (text) => `${text}🙂`,
    (text) => text.slice(0, 12),
    (text) => `${text}0`,
    (text) => `9${text.slice(1)}`,
    (text) => `0${text.slice(1)}`,
    (text) => `"${text}"`,
    (text) => `${text.slice(0, 6)}\r${text.slice(7)}`,
    () => '',
    () => ' ',
    () => '-',
    () => pick(['CNP', 'Cod numeric personal', 'n/a', '#N/A', '1.80010122114E+12', 'ăîâșț', '\u202e1800101221144']),
  ];
  return valid.map((text) => pick(around)(text));
}

function randomDigits(count, random) {
  return Array.from({ length: count }, () =>
    Array.from({ length: 13 }, () => String(Math.floor(random() * 10))).join(''));
}

const random = randomSource(26);
const texts = [
  ...generated(['-n', '30000', '--seed', '1']),
  ...generated(['-n', '5000', '--seed', '2', '--foreign']),
  ...generated(['-n', '5000', '--seed', '3', '--born', '2024-05-08..2025-12-31']),
  ...['control', 'date', 'month', 'length', 'non-digit', 'first-digit'].flatMap(
    (fault, index) => generated(['-n', '4000', '--seed', String(10 + index), '--invalid', fault])),
  ...randomDigits(10000, random),
  ...messyLines(25994, random),
  '7'.repeat(1 << 21),
  `1800101221144${' '.repeat(1 << 21)}`,
];
// Bytes that are no UTF-8 reach validateLines only, which reads bytes as
// cnp does; the calls over strings never see them.
const notUtf8 = [
  [0xff, ...new TextEncoder().encode('1800101221144')],
  [...new TextEncoder().encode('180010122114'), 0xc3],
  [0xed, 0xa0, 0x80],
  [0xc0, 0xaf],
];
assert.equal(texts.length + notUtf8.length, inputs);

const directory = mkdtempSync(join(tmpdir(), 'cnp-web-agreement-'));
after(() => rmSync(directory, { recursive: true, force: true }));
const linesFile = join(directory, 'lines.txt');
const fileBytes = (() => {
  const encoder = new TextEncoder();
  const chunks = texts.map((text) => encoder.encode(`${text}\n`));
  chunks.push(...notUtf8.map((line) => new Uint8Array([...line, 0x0a])));
  const whole = new Uint8Array(chunks.reduce((size, chunk) => size + chunk.length, 0));
  chunks.reduce((at, chunk) => (whole.set(chunk, at), at + chunk.length), 0);
  return whole;
})();
writeFileSync(linesFile, fileBytes);

function jsonLines(output) {
  return output.toString().trimEnd().split('\n').map((line) => JSON.parse(line));
}

// cnp's reason without the hint of its option --compact, which the
// package's reasons, the library's own, leave out.
function withoutCompactHint(reason) {
  return reason?.replace(/(, which --compact would remove|; --compact would remove .*| Optiunea --compact .*)$/, '') ?? null;
}

describe(`agreement with cnp on ${inputs} inputs`, { timeout: 600000 }, () => {
  const english = jsonLines(runCnp(['validate', '--format', 'json', '--lang', 'en', linesFile]));
  const romanian = jsonLines(runCnp(['validate', '--format', 'json', '--lang', 'ro', linesFile]));
  assert.equal(english.length, inputs);

  it('validateLines: the verdict of every line and the counts by fault', () => {
    const result = cnp.validateLines(fileBytes);
    assert.equal(result.lines, inputs);
    const disagreeing = english.filter((verdict, index) => verdict.valid !== (result.faults[index] === 0));
    assert.deepEqual(disagreeing.slice(0, 5), []);
    const summary = JSON.parse(runCnp(['validate', '--summary', '--format', 'json', '--quiet', linesFile]));
    assert.deepEqual(
      { lines: result.lines, valid: result.valid, invalid: result.invalid, byFault: result.byFault },
      { lines: summary.checked, valid: summary.valid, invalid: summary.invalid, byFault: summary.reasons });
  });

  it('validateLines over the text as a string', () => {
    const fromString = cnp.validateLines(texts.join('\n'));
    const fromBytes = cnp.validateLines(fileBytes);
    assert.deepEqual(fromString.faults, fromBytes.faults.subarray(0, texts.length));
  });

  it('isValid and check: verdicts, and reasons in English and Romanian', () => {
    const disagreeing = [];
    texts.forEach((text, index) => {
      const english_ = cnp.check(text);
      const romanian_ = cnp.check(text, { language: 'ro' });
      if (cnp.isValid(text) !== english[index].valid || english_.valid !== english[index].valid ||
          english_.reason !== withoutCompactHint(english[index].reason) ||
          romanian_.reason !== withoutCompactHint(romanian[index].reason))
        disagreeing.push({ line: index + 1, text: text.slice(0, 40), english: english_, romanian: romanian_ });
    });
    assert.deepEqual(disagreeing.slice(0, 5), []);
  });

  it('decode: every field of cnp decode --format json', () => {
    const decoded = jsonLines(runCnp(['decode', '--format', 'json', '--lang', 'en', linesFile]));
    const disagreeing = [];
    texts.forEach((text, index) => {
      if (text.length > 1000)
        return;  // cnp writes the start of a text over 1 MiB
      const { line, ...expected } = decoded[index];
      expected.reason = withoutCompactHint(expected.reason);
      const actual = cnp.decode(text);
      try {
        assert.deepEqual(actual, expected);
      } catch {
        disagreeing.push({ line, expected, actual });
      }
    });
    assert.deepEqual(disagreeing.slice(0, 3), []);
  });

  it('validateColumn: the rows to correct of the texts as a CSV column', () => {
    const quoted = (field) => (/[",\r\n]/.test(field) ? `"${field.replaceAll('"', '""')}"` : field);
    const csv = `id,CNP,oras\n${texts.filter((text) => text.length < 1000)
      .map((text, index) => `${index + 1},${quoted(text)},Iasi`).join('\n')}\n`;
    const csvFile = join(directory, 'register.csv');
    writeFileSync(csvFile, csv);
    const result = cnp.validateColumn(csv, { column: 'cnp' });
    const verdicts = jsonLines(runCnp(['validate', '--column', 'cnp', '--format', 'json', '--lang', 'en', csvFile], '', [2]));
    const expected = verdicts.filter((verdict) => verdict.valid === false)
      .map((verdict) => ({ row: verdict.line, cnp: verdict.cnp, reason: withoutCompactHint(verdict.reason) }));
    const actual = result.rows.filter((row) => row.cnp !== null)
      .map((row) => ({ row: row.row, cnp: row.cnp, reason: withoutCompactHint(row.reason) }));
    assert.equal(actual.length, expected.length);
    assert.deepEqual(actual.filter((row, index) => JSON.stringify(row) !== JSON.stringify(expected[index])).slice(0, 3), []);
    const summary = JSON.parse(runCnp(['validate', '--column', 'cnp', '--summary', '--format', 'json', '--quiet', csvFile], '', [2]));
    assert.deepEqual(
      [result.checked, result.valid, result.invalid, result.blank, result.faulty, result.byFault],
      [summary.checked, summary.valid, summary.invalid, summary.blank, summary.faulty, summary.reasons]);
  });
});
