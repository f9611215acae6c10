// The best plain-JavaScript judge of CNPs this project could write, the
// peer of the WebAssembly package in bench/web_node_bench.mjs: the same
// rules as libcnp (13 ASCII digits, a first digit 1 to 9, a date that
// exists, 7 to 9 judged in the 2000s, the control digit), the first rule
// broken numbered as the package's FAULTS, on a string or on bytes, lines
// cut as cnp cuts them (LF or CRLF, a UTF-8 byte-order mark skipped).
// Tables are typed arrays and each line is judged where it lies, without
// a string of its own.

const WEIGHTS = new Int32Array([2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9]);
// The century a first digit's date is judged in.
const CENTURY = new Int32Array([2000, 1900, 1900, 1800, 1800, 2000, 2000, 2000, 2000, 2000]);
const DAYS = new Int32Array([0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]);

const LENGTH = 1;
const NON_DIGIT = 2;
const FIRST_DIGIT_ZERO = 3;
const MONTH = 4;
const DAY = 5;
const CONTROL_DIGIT = 6;

// The rules after the digits: d holds the thirteen digits.
function judgeDigits(d) {
  if (d[0] === 0)
    return FIRST_DIGIT_ZERO;
  const month = d[3] * 10 + d[4];
  if (month < 1 || month > 12)
    return MONTH;
  const year = CENTURY[d[0]] + d[1] * 10 + d[2];
  const leap = (year & 3) === 0 && (year % 100 !== 0 || year % 400 === 0);
  const day = d[5] * 10 + d[6];
  if (day < 1 || day > DAYS[month] + (month === 2 && leap ? 1 : 0))
    return DAY;
  let sum = 0;
  for (let i = 0; i < 12; ++i)
    sum += d[i] * WEIGHTS[i];
  const remainder = sum % 11;
  return (remainder === 10 ? 1 : remainder) === d[12] ? 0 : CONTROL_DIGIT;
}

const digits = new Int32Array(13);

// The fault of the UTF-16 code units [start, end) of a string. A text of
// another length than 13 units is judged by its UTF-8 bytes, as libcnp
// judges it: a length fault unless those are 13.
function judgeUnits(text, start, end) {
  if (end - start !== 13)
    return utf8Length(text, start, end) === 13 ? NON_DIGIT : LENGTH;
  for (let i = 0; i < 13; ++i) {
    const digit = text.charCodeAt(start + i) - 48;
    if (digit < 0 || digit > 9)
      return utf8Length(text, start, end) === 13 ? NON_DIGIT : LENGTH;
    digits[i] = digit;
  }
  return judgeDigits(digits);
}

function utf8Length(text, start, end) {
  let bytes = 0;
  for (let i = start; i < end; ++i) {
    const unit = text.charCodeAt(i);
    bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit >= 0xd800 && unit < 0xdc00 ? (++i, 4) : 3;
  }
  return bytes;
}

// The fault of the bytes [start, end).
function judgeBytes(bytes, start, end) {
  if (end - start !== 13)
    return LENGTH;
  for (let i = 0; i < 13; ++i) {
    const digit = bytes[start + i] - 48;
    if (digit < 0 || digit > 9)
      return NON_DIGIT;
    digits[i] = digit;
  }
  return judgeDigits(digits);
}

export function isValid(text) {
  return judgeUnits(text, 0, text.length) === 0;
}

// The fault of every line, as validateLines gives them.
export function validateLines(input) {
  return typeof input === 'string' ? linesOfString(input) : linesOfBytes(input);
}

function linesOfString(text) {
  const faults = [];
  let start = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  while (start < text.length) {
    let lineEnd = text.indexOf('\n', start);
    const last = lineEnd < 0;
    if (last)
      lineEnd = text.length;
    const end = !last && lineEnd > start && text.charCodeAt(lineEnd - 1) === 13 ? lineEnd - 1 : lineEnd;
    faults.push(judgeUnits(text, start, end));
    start = lineEnd + 1;
  }
  return Uint8Array.from(faults);
}

function linesOfBytes(bytes) {
  let faults = new Uint8Array(1 << 16);
  let count = 0;
  let start = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf ? 3 : 0;
  while (start < bytes.length) {
    let lineEnd = bytes.indexOf(10, start);
    const last = lineEnd < 0;
    if (last)
      lineEnd = bytes.length;
    const end = !last && lineEnd > start && bytes[lineEnd - 1] === 13 ? lineEnd - 1 : lineEnd;
    if (count === faults.length) {
      const grown = new Uint8Array(2 * count);
      grown.set(faults);
      faults = grown;
    }
    faults[count++] = judgeBytes(bytes, start, end);
    start = lineEnd + 1;
  }
  return faults.slice(0, count);
}
