// The page's worker: a register streamed from its File through cnp's
// reading (bindModule's openRegister), so that the page stays responsive
// and memory stays flat whatever the file's size. Two passes: the first
// judges every row, as `cnp validate --column --quiet --summary` does, and
// its counts and rows to correct are shown at once; the second writes the
// annotated copy, as `cnp validate --column --annotate --bom` does, which
// costs more than the judging (every record written again, and handed to
// the browser as a Blob). It runs after the shared script
// (createCnpModule, bindModule).
'use strict';

// Progress is told after about this many bytes.
const PROGRESS_EVERY = 4 << 20;
// The annotated copy is handed to the browser as Blobs of at most this
// many bytes, which Chromium takes in several times faster than larger
// ones (a Blob of 64 KiB from a block of 60 MiB beside one of 4 MiB); the
// browser may keep them out of the worker's memory. The Blobs are joined
// every so many.
const BLOB_BYTES = 64 << 10;
const PARTS_PER_BLOB = 1024;

let api = null;
let wasm = null;

async function loaded() {
  api ??= bindModule(await createCnpModule({ wasmBinary: wasm }));
  return api;
}

// Feeds the file's bytes as they stream from it; `after` runs after each
// block. False when the register refused the input.
async function stream(file, register, pass, after) {
  const reader = file.stream().getReader();
  let read = 0;
  let told = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done)
      return true;
    read += value.length;
    const going = register.feed(value);
    after();
    if (read - told >= PROGRESS_EVERY) {
      told = read;
      postMessage({ type: 'progress', pass, read, total: file.size });
    }
    if (!going) {
      await reader.cancel();
      return false;
    }
  }
}

// The first pass: counts, the rows to correct, cnp's messages.
async function judge(file, options) {
  const register = (await loaded()).openRegister('page', options);
  try {
    const rows = [];
    await stream(file, register, 'check', () => rows.push(...register.takeRows()));
    register.finish();
    rows.push(...register.takeRows());
    return {
      type: 'checked',
      name: file.name,
      refused: register.refused(),
      delimiter: register.header()?.delimiter ?? ',',
      counts: register.counts(),
      rows,
      messages: register.takeMessages(),
    };
  } finally {
    register.close();
  }
}

// The second pass: the annotated copy.
async function annotate(file, options) {
  const register = (await loaded()).openRegister('page', { ...options, annotate: true, byteOrderMark: true });
  try {
    let parts = [];
    const gather = () => {
      register.takeOutput((bytes) => {
        for (let at = 0; at < bytes.length; at += BLOB_BYTES)
          parts.push(new Blob([bytes.subarray(at, at + BLOB_BYTES)]));
      });
      if (parts.length > PARTS_PER_BLOB)
        parts = [new Blob(parts)];
    };
    await stream(file, register, 'copy', gather);
    register.finish();
    gather();
    return { type: 'copied', output: new Blob(parts, { type: 'text/csv;charset=utf-8' }) };
  } finally {
    register.close();
  }
}

async function check(file, options) {
  const checked = await judge(file, options);
  postMessage(checked);
  if (!checked.refused)
    postMessage(await annotate(file, options));
}

onmessage = ({ data }) => {
  if (data.type === 'load') {
    wasm = data.wasm;
    return;
  }
  check(data.file, data.options).catch((error) => postMessage({ type: 'failed', message: error.message }));
};
