// The package's calls, each answered by the module once init() has loaded
// it; node.js and browser.js add init(), which each loads the module's
// bytes in its own way.
import createCnpModule from './cnp-module.js';
import { FAULTS, bindModule } from './core.js';

let bound = null;
let loading = null;

// Loads the module once, from `source`: bytes, a WebAssembly.Module, a
// Response or a promise of one of them. Later calls get the same promise.
function start(source) {
  loading ??= (async () => {
    const given = await source;
    const settings = {};
    if (given instanceof WebAssembly.Module) {
      settings.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(given, imports).then((instance) => receive(instance, given));
        return {};
      };
    } else {
      const fetched = typeof Response !== 'undefined' && given instanceof Response;
      if (fetched && !given.ok)
        throw new Error(`cnp-tools: the module ${given.url || 'fetched'}: ${given.status} ${given.statusText}`.trimEnd());
      const bytes = fetched ? await given.arrayBuffer() : given;
      settings.wasmBinary = bytes instanceof ArrayBuffer ? new Uint8Array(bytes) : bytes;
    }
    bound = bindModule(await createCnpModule(settings));
  })();
  loading.catch(() => {
    loading = null;
  });
  return loading;
}

function api() {
  if (bound === null)
    throw new Error('cnp-tools: call await init() once before any other call');
  return bound;
}

const isValid = (text) => api().isValid(text);
const check = (text, options) => api().check(text, options);
const decode = (text, options) => api().decode(text, options);
const compact = (text) => api().compact(text);
const generate = (options) => api().generate(options);
const counties = () => api().counties();
const validateLines = (input, options) => api().validateLines(input, options);
const validateColumn = (input, options) => api().validateColumn(input, options);

export { FAULTS, start, isValid, check, decode, compact, generate, counties, validateLines, validateColumn };
