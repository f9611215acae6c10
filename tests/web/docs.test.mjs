// The examples of docs/web.md: each JavaScript block followed by a text
// block is run with node against the package as built, as a user's module
// that imports 'cnp-tools', and must print that text.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, it } from 'node:test';

const document = readFileSync(new URL('../../docs/web.md', import.meta.url), 'utf8');
const examples = [...document.matchAll(/```js\n((?:(?!```)[\s\S])*)```\n\s*```text\n((?:(?!```)[\s\S])*)```/g)]
  .map(([, code, output]) => ({ code, output }));

const project = mkdtempSync(join(tmpdir(), 'cnp-web-docs-'));
mkdirSync(join(project, 'node_modules'));
symlinkSync(process.env.CNP_WEB_PACKAGE, join(project, 'node_modules', 'cnp-tools'), 'dir');
after(() => rmSync(project, { recursive: true, force: true }));

it('docs/web.md shows an example of each call', () => {
  const shown = examples.map(({ code }) => code).join('\n');
  for (const call of ['init', 'isValid', 'check', 'compact', 'decode', 'generate', 'validateLines', 'validateColumn'])
    assert.match(shown, new RegExp(`\\b${call}\\(`), call);
});

examples.forEach(({ code, output }, index) => {
  it(`example ${index + 1} prints what docs/web.md shows`, { timeout: 20000 }, () => {
    const file = join(project, `example-${index + 1}.mjs`);
    writeFileSync(file, code);
    assert.equal(execFileSync(process.execPath, [file], { cwd: project, encoding: 'utf8' }), output);
  });
});
