// The package in Node: the module's bytes read from the file beside this one.
import { readFile } from 'node:fs/promises';
import { start } from './api.js';

export { FAULTS, isValid, check, decode, compact, generate, counties, validateLines, validateColumn } from './api.js';

export function init(options) {
  return start(options?.wasm ?? readFile(new URL('./cnp.wasm', import.meta.url)));
}
