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
// A header not read whole from this many bytes never will be: cnp takes a
// record longer than 1 MiB for none.
const HEADER_BYTES = 2 << 20;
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

// The blocks of a file as they stream from it, with its progress told.
// The block after the one handed out is asked for at once, so that the
// browser reads it while the worker judges this one.
class Blocks {
  constructor(file, pass) {
    this.file = file;
    this.pass = pass;
    this.reader = file.stream().getReader();
    this.ahead = this.reader.read();
    this.read = 0;
    this.told = 0;
  }

  // The next block, or null at the end.
  async next() {
    const { done, value } = await this.ahead;
    if (done)
      return null;
    this.ahead = this.reader.read();
    this.read += value.length;
    if (this.read - this.told >= PROGRESS_EVERY) {
      this.told = this.read;
      postMessage({ type: 'progress', pass: this.pass, read: this.read, total: this.file.size });
    }
    return value;
  }

  cancel() {
    return this.reader.cancel();
  }
}

// Feeds the rest of the blocks to a register, `after` run after each; stops
// when the register refuses the input.
async function feedRest(blocks, register, after) {
  for (let block = await blocks.next(); block !== null; block = await blocks.next()) {
    const going = register.feed(block);
    after();
    if (!going)
      return blocks.cancel();
  }
  return undefined;
}

// The header, read from the first blocks, which are kept to be read again:
// the column named like one of CNPs is checked without a second look at
// the file. Tells the page what it found.
async function readHeader(blocks, options) {
  const register = (await loaded()).openRegister('page', { ...options, column: 1 });
  try {
    const kept = [];
    let keptBytes = 0;
    for (let block = await blocks.next(); block !== null; block = await blocks.next()) {
      kept.push(block);
      keptBytes += block.length;
      if (!register.feed(block) || register.header() !== null || keptBytes > HEADER_BYTES)
        break;
    }
    if (register.header() === null)
      register.finish();
    const found = { type: 'header', header: register.header(), refused: register.refused(),
      messages: register.takeMessages() };
    postMessage(found);
    return { column: found.refused ? undefined : found.header?.cnpColumns[0], kept };
  } finally {
    register.close();
  }
}

// The first pass: counts, the rows to correct, cnp's messages; with no
// column chosen, of the one the header names like a column of CNPs, and
// none when it names none.
async function judge(file, options) {
  const blocks = new Blocks(file, 'check');
  let kept = [];
  let { column } = options;
  if (column === null) {
    ({ column, kept } = await readHeader(blocks, options));
    if (column === undefined) {
      await blocks.cancel();
      return null;
    }
  }
  const register = (await loaded()).openRegister('page', { ...options, column });
  try {
    for (const block of kept)
      register.feed(block);
    await feedRest(blocks, register, () => {});
    register.finish();
    return {
      type: 'checked',
      name: file.name,
      column,
      refused: register.refused(),
      delimiter: register.header()?.delimiter ?? ',',
      counts: register.counts(),
      rows: register.takeRows(),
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
    await feedRest(new Blocks(file, 'copy'), register, gather);
    register.finish();
    gather();
    return { type: 'copied', output: new Blob(parts, { type: 'text/csv;charset=utf-8' }) };
  } finally {
    register.close();
  }
}

async function check(file, options) {
  const checked = await judge(file, options);
  if (checked === null)
    return;
  postMessage(checked);
  if (!checked.refused)
    postMessage(await annotate(file, { ...options, column: checked.column }));
}

onmessage = ({ data }) => {
  if (data.type === 'load') {
    wasm = data.wasm;
    return;
  }
  check(data.file, data.options).catch((error) => postMessage({ type: 'failed', message: error.message }));
};
