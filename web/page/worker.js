// The page's worker: a register streamed from its File in blocks through
// cnp's reading and annotating (bindModule's openRegister), so that the
// page stays responsive and memory stays flat whatever the file's size.
// It runs after the shared script (createCnpModule, bindModule).
'use strict';

// Bytes read from the file at a time.
const CHUNK = 4 << 20;
// The annotated copy gathers in a Blob every so many blocks, which the
// browser may keep out of the worker's memory.
const PARTS_PER_BLOB = 16;

let api = null;
let wasm = null;

async function loaded() {
  api ??= bindModule(await createCnpModule({ wasmBinary: wasm }));
  return api;
}

async function check(file, options) {
  const cnp = await loaded();
  const register = cnp.openRegister('page', { ...options, annotate: true, byteOrderMark: true });
  try {
    const rows = [];
    let parts = [];
    const gather = () => {
      parts.push(register.takeOutput());
      if (parts.length > PARTS_PER_BLOB)
        parts = [new Blob(parts)];
      rows.push(...register.takeRows());
    };
    for (let read = 0; read < file.size;) {
      const bytes = new Uint8Array(await file.slice(read, read + CHUNK).arrayBuffer());
      read += bytes.length;
      const going = register.feed(bytes);
      gather();
      postMessage({ type: 'progress', read, total: file.size });
      if (!going || bytes.length === 0)
        break;
    }
    register.finish();
    gather();
    postMessage({
      type: 'done',
      name: file.name,
      refused: register.refused(),
      counts: register.counts(),
      rows,
      messages: register.takeMessages(),
      output: new Blob(parts, { type: 'text/csv;charset=utf-8' }),
    });
  } finally {
    register.close();
  }
}

onmessage = ({ data }) => {
  if (data.type === 'load') {
    wasm = data.wasm;
    return;
  }
  check(data.file, data.options).catch((error) => postMessage({ type: 'failed', message: error.message }));
};
