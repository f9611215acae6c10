// Builds the one-file page cnp.html: the template with the WebAssembly
// module inlined, gzipped and in base64 (the page unpacks it with the
// platform's DecompressionStream), the classic-script glue and the package's core
// as the shared script, the worker's code as inert text, and a
// Content-Security-Policy that lets only these scripts run.
//
//   node build_page.mjs TEMPLATE GLUE WASM CORE PAGE WORKER OUTPUT
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const [template, glue, wasm, core, page, worker, output] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');

// The core is an ES module for the package; in the page its one export,
// the last statement, goes.
function withoutExport(source, path) {
  const exportLine = /\nexport \{[^}]*\};\s*$/;
  if (!exportLine.test(source))
    throw new Error(`${path}: expected its last statement to be its one export`);
  return source.replace(exportLine, '\n');
}

// Inlined code must not end its script element early.
function inlined(source, path) {
  if (/<\/script/i.test(source) || /<!--/.test(source))
    throw new Error(`${path}: holds </script or <!--, which would end its script element`);
  return source;
}

const hash = (source) => `'sha256-${createHash('sha256').update(source, 'utf8').digest('base64')}'`;

const shared = inlined(`${read(glue)}\n${withoutExport(read(core), core)}`, 'shared script');
const pageScript = inlined(read(page), page);
const workerScript = inlined(read(worker), worker);
const pieces = {
  '@WASM_BASE64@': gzipSync(readFileSync(wasm), { level: 9 }).toString('base64'),
  '@SHARED_SCRIPT@': shared,
  '@WORKER_SCRIPT@': workerScript,
  '@PAGE_SCRIPT@': pageScript,
  '@SCRIPT_HASHES@': `${hash(shared)} ${hash(pageScript)}`,
};
let html = read(template);
for (const [placeholder, text] of Object.entries(pieces)) {
  if (!html.includes(placeholder))
    throw new Error(`${template}: no ${placeholder}`);
  html = html.replace(placeholder, () => text);
}
writeFileSync(output, html);
