// The sizes the page and the package are held to: cnp.html, the one file a
// clerk opens, at most 300 KB; the package's module at most 80 KB gzipped.
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'node:test';
import { gzipSync } from 'node:zlib';

it('cnp.html is at most 300 KB', () => {
  const size = statSync(process.env.CNP_WEB_PAGE).size;
  assert.ok(size <= 300000, `cnp.html has ${size} bytes`);
});

it('the package\'s cnp.wasm is at most 80 KB gzipped', () => {
  const size = gzipSync(readFileSync(join(process.env.CNP_WEB_PACKAGE, 'cnp.wasm')), { level: 9 }).length;
  assert.ok(size <= 80000, `cnp.wasm has ${size} bytes gzipped`);
});
