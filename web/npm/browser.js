// The package in a browser or a bundler: the module's bytes fetched from
// beside this file, or from where options.wasm says.
import { start } from './api.js';

export { FAULTS, isValid, check, decode, compact, generate, counties, validateLines, validateColumn } from './api.js';

export function init(options) {
  return start(options?.wasm ?? fetch(new URL('./cnp.wasm', import.meta.url)));
}
