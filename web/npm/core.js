// The calls of the package over the WebAssembly module (web/wasm/binding.cpp):
// texts go into the module's memory as UTF-8 and come back from its result.
// Every rule, reason, table and writer is libcnp's or cnp's; this file only
// carries values across. The page (web/page) uses it too, as a classic
// script: it holds no import, and its one export is the last statement.

const FAULTS = Object.freeze(['none', 'length', 'non_digit', 'first_digit_zero', 'month', 'day',
  'control_digit']);

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Blocks of a long input are copied into the module one at a time.
const blockSize = 1 << 20;

function typeName(value) {
  return value === null ? 'null' : Array.isArray(value) ? 'array' : typeof value;
}

function requireString(call, text) {
  if (typeof text !== 'string')
    throw new TypeError(`${call}: expected a string, got ${typeName(text)}`);
}

function bytesOf(call, input) {
  if (input instanceof Uint8Array)
    return input;
  if (input instanceof ArrayBuffer)
    return new Uint8Array(input);
  if (ArrayBuffer.isView(input))
    return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  throw new TypeError(`${call}: expected a string, a Uint8Array or an ArrayBuffer, got ${typeName(input)}`);
}

function romanian(call, options) {
  const language = options?.language ?? 'en';
  if (language !== 'en' && language !== 'ro')
    throw new RangeError(`${call}: language ${String(language)}: expected 'ro' (Romanian) or 'en' (English)`);
  return language === 'ro' ? 1 : 0;
}

function optionsObject(call, options) {
  if (options !== undefined && (options === null || typeof options !== 'object'))
    throw new TypeError(`${call}: expected an object of options, got ${typeName(options)}`);
  return options ?? {};
}

// A local date as YYYY-MM-DD, the form cnp takes; a Date's own day, not
// the UTC one.
function dayText(date) {
  const pad = (number, width) => String(number).padStart(width, '0');
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
}

// An option of generate as the text cnp generate takes: a range [A, B] as
// A..B, a Date as its day, a number as its digits.
function optionText(call, name, value, kinds) {
  if (value === undefined || value === null)
    return undefined;
  if (Array.isArray(value) && kinds.includes('range') && value.length === 2)
    return value.map((end) => optionText(call, name, end, kinds.filter((kind) => kind !== 'range'))).join('..');
  if (value instanceof Date && kinds.includes('date')) {
    if (Number.isNaN(value.getTime()))
      throw new RangeError(`${call}: ${name}: an invalid Date`);
    return dayText(value);
  }
  if (typeof value === 'string' || (typeof value === 'number' && kinds.includes('number')) ||
      (typeof value === 'bigint' && kinds.includes('number')))
    return String(value);
  throw new TypeError(`${call}: ${name}: expected ${kinds.join(' or ')}, got ${typeName(value)}`);
}

// The calls of one instance of the module.
function bindModule(module) {
  let scratch = module._cnp_buffer(4096);
  let scratchSize = 4096;

  function heap() {
    return module.HEAPU8;
  }

  function resultText() {
    const at = module._cnp_result();
    return decoder.decode(heap().subarray(at, at + module._cnp_result_size()));
  }

  function room(size) {
    if (size > scratchSize) {
      scratchSize = Math.max(size, 2 * scratchSize);
      scratch = module._cnp_buffer(scratchSize);
    }
    return scratch;
  }

  // Writes a text into the scratch buffer; its size in bytes. ASCII, what
  // CNPs are written in, is copied as it is; anything else is encoded.
  function place(text) {
    const length = text.length;
    if (length <= scratchSize) {
      const bytes = heap();
      for (let i = 0; i < length; ++i) {
        const code = text.charCodeAt(i);
        if (code > 0x7f)
          return placeEncoded(text);
        bytes[scratch + i] = code;
      }
      return length;
    }
    return placeEncoded(text);
  }

  function placeEncoded(text) {
    const at = room(3 * text.length);
    return encoder.encodeInto(text, heap().subarray(at, at + 3 * text.length)).written;
  }

  // The fields packed for the binding: texts ended by NUL, the i-th given
  // when bit i of the mask is set.
  function placeFields(fields) {
    let mask = 0;
    let packed = '';
    fields.forEach((field, index) => {
      if (field !== undefined) {
        mask |= 1 << index;
        packed += field;
      }
      packed += '\0';
    });
    return [place(packed), mask];
  }

  // Every block of a string or of bytes handed to `feed(at, size)`, which
  // returns false to stop.
  function feedBlocks(input, feed) {
    const at = room(blockSize);
    if (typeof input === 'string') {
      for (let read = 0; read < input.length;) {
        const done = encoder.encodeInto(read === 0 ? input : input.substring(read),
          heap().subarray(at, at + blockSize));
        read += done.read;
        if (!feed(at, done.written))
          return;
      }
      return;
    }
    for (let offset = 0; offset < input.length; offset += blockSize) {
      const block = input.subarray(offset, offset + blockSize);
      heap().set(block, at);
      if (!feed(at, block.length))
        return;
    }
  }

  function isValid(text) {
    requireString('isValid', text);
    return module._cnp_is_valid(scratch, place(text)) === 1;
  }

  function check(text, options) {
    requireString('check', text);
    const language = romanian('check', optionsObject('check', options));
    const fault = module._cnp_check(scratch, place(text), language);
    return { valid: fault === 0, fault: FAULTS[fault], reason: fault === 0 ? null : resultText() };
  }

  function decode(text, options) {
    requireString('decode', text);
    const language = romanian('decode', optionsObject('decode', options));
    const size = place(text);
    module._cnp_decode(scratch, size, language);
    const { line, ...fields } = JSON.parse(resultText());
    const fault = module._cnp_check(scratch, size, language);
    fields.reason = fault === 0 ? null : resultText();
    return fields;
  }

  function compact(text) {
    requireString('compact', text);
    module._cnp_compact(scratch, place(text));
    return resultText();
  }

  function judgedText(text) {
    requireString('judgedText', text);
    module._cnp_judged_text(scratch, place(text));
    return resultText();
  }

  function counties() {
    module._cnp_counties();
    return JSON.parse(resultText());
  }

  // The library's refusal of a generator option (cnp/generator_options.h)
  // as a RangeError: its message names the option and the value as given,
  // then the library's words, which it keeps as `refusal`.
  function optionRefused() {
    const [option, refusal, ...rest] = resultText().split('\0');
    const value = rest.join('\0');
    const error = new RangeError(`generate: ${option}${value === '' ? '' : ` ${value}`}: ${refusal}`);
    return Object.assign(error, { option, value, refusal });
  }

  // The options in the order cnp generate reads them, each read by the
  // library as it comes.
  function generate(options) {
    const given = optionsObject('generate', options);
    const texts = [
      ['n', optionText('generate', 'n', given.n, ['number'])],
      ['sex', optionText('generate', 'sex', given.sex, ['string'])],
      ['born', optionText('generate', 'born', given.born, ['string', 'number', 'date', 'range'])],
      ['age', optionText('generate', 'age', given.age, ['string', 'number', 'range'])],
      ['today', optionText('generate', 'today', given.today, ['string', 'date'])],
      ['county', optionText('generate', 'county', given.county, ['string', 'number'])],
      ['registry', optionText('generate', 'registry', given.registry, ['string', 'number'])],
      ['seed', optionText('generate', 'seed', given.seed, ['number'])],
    ];
    if (given.unique !== undefined && typeof given.unique !== 'boolean')
      throw new TypeError(`generate: unique: expected a boolean, got ${typeName(given.unique)}`);
    module._cnp_generate_start();
    for (const [name, text] of texts) {
      if (text !== undefined && module._cnp_generate_option(scratch, place(`${name}\0${text}`)) !== 1)
        throw optionRefused();
    }
    if (module._cnp_generate(given.unique ? 1 : 0) !== 1)
      throw optionRefused();
    const digits = resultText();
    const cnps = new Array(digits.length / 13);
    for (let i = 0; i < cnps.length; ++i)
      cnps[i] = digits.substr(13 * i, 13);
    return cnps;
  }

  function summary(json) {
    const { reasons, ...counts } = JSON.parse(json);
    return { ...counts, byFault: reasons };
  }

  function validateLines(input, options) {
    const given = optionsObject('validateLines', options);
    const text = typeof input === 'string' ? input : bytesOf('validateLines', input);
    const reading = module._cnp_lines_open(given.compact ? 1 : 0);
    try {
      feedBlocks(text, (at, size) => module._cnp_lines_feed(reading, at, size) === 1);
      if (module._cnp_lines_finish(reading) !== 1)
        throw new RangeError(`validateLines: ${resultText()}`);
      const count = module._cnp_lines_count(reading);
      const at = module._cnp_lines_faults(reading);
      const faults = heap().slice(at, at + count);
      module._cnp_lines_counts(reading);
      const { checked, valid, invalid, byFault } = summary(resultText());
      return { lines: checked, valid, invalid, byFault, faults };
    } finally {
      module._cnp_lines_close(reading);
    }
  }

  // A register read as cnp validate --column reads it, its blocks fed as
  // they come: the page streams a file through one.
  function openRegister(call, options) {
    const given = optionsObject(call, options);
    if (given.column === undefined)
      throw new TypeError(`${call}: expected the column, a header name or a number counted from 1`);
    const fields = [
      optionText(call, 'column', given.column, ['string', 'number']),
      optionText(call, 'delimiter', given.delimiter, ['string']),
      optionText(call, 'skipRows', given.skipRows, ['number', 'string']),
      optionText(call, 'name', given.name, ['string']),
      optionText(call, 'rowLimit', given.rowLimit, ['number']),
    ];
    const flags = (given.header === false ? 1 : 0) | (given.annotate ? 2 : 0) |
      (given.byteOrderMark ? 4 : 0) | (given.compact ? 8 : 0) | (given.blankInvalid ? 16 : 0) |
      (romanian(call, given) ? 32 : 0);
    const [size, mask] = placeFields(fields);
    const reading = module._cnp_register_open(scratch, size, mask, flags);
    if (reading === 0)
      throw new RangeError(`${call}: ${resultText()}`);
    const lines = (text) => (text === '' ? [] : text.replace(/\n$/, '').split('\n'));
    let closed = false;
    return {
      // False once the input is refused; messages() says why.
      feed(bytes) {
        let going = true;
        feedBlocks(bytes, (at, blockLength) => (going = module._cnp_register_feed(reading, at, blockLength) === 1));
        return going;
      },
      finish() {
        module._cnp_register_finish(reading);
      },
      // Why the input was refused: null while it is not, 'workbook' for a
      // workbook's own file, 'input' for another reason (a line too long
      // for the memory).
      refused() {
        return [null, 'input', 'workbook'][module._cnp_register_refused(reading)];
      },
      // The annotated copy's bytes written since the last call, handed to
      // `take` as a view into the module's memory, valid only during the
      // call (a Blob made of it copies them).
      takeOutput(take) {
        const at = module._cnp_register_output(reading);
        take(heap().subarray(at, at + module._cnp_register_output_size(reading)));
        module._cnp_register_output_taken(reading);
      },
      // The rows to correct found since the last call.
      takeRows() {
        module._cnp_register_problems(reading);
        return lines(resultText()).map((line) => JSON.parse(line));
      },
      // cnp's messages about the input since the last call.
      takeMessages() {
        module._cnp_register_messages(reading);
        return lines(resultText());
      },
      counts() {
        module._cnp_register_counts(reading);
        return summary(resultText());
      },
      // The header's delimiter, names and chosen column (null when it
      // lacks the column); null before the header is read.
      header() {
        const missing = module._cnp_register_header(reading) === 1;
        const text = resultText();
        return text === '' ? null : { ...JSON.parse(text), missing };
      },
      close() {
        if (!closed)
          module._cnp_register_close(reading);
        closed = true;
      },
    };
  }

  function validateColumn(input, options) {
    const text = typeof input === 'string' ? input : bytesOf('validateColumn', input);
    const register = openRegister('validateColumn', options);
    try {
      register.feed(text);
      register.finish();
      const rows = register.takeRows();
      const messages = register.takeMessages();
      const header = register.header();
      if (register.refused() || header?.missing)
        throw new RangeError(`validateColumn: ${messages.join('; ')}`);
      const { checked, valid, invalid, blank, faulty, byFault } = register.counts();
      return {
        header: header?.names ?? null, column: header?.column ?? null, delimiter: header?.delimiter ?? null,
        checked, valid, invalid, blank, faulty, byFault, rows, messages,
      };
    } finally {
      register.close();
    }
  }

  return {
    FAULTS, isValid, check, decode, compact, judgedText, counties, generate, validateLines,
    validateColumn, openRegister,
  };
}

export { FAULTS, bindModule };
