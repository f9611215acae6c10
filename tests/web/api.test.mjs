// The npm package's calls, as a JavaScript developer makes them in Node:
// tables of inputs with the answers the library's headers give, sizes 0 to
// 3, each kind of error. Agreement with cnp on many inputs is
// agreement.test.mjs's.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';

import { loadPackage, runCnp } from './helpers.mjs';

const cnp = await loadPackage();
// A workbook's file, which cnp reads with libzip and libxml2, neither of
// which the module holds.
const workbookRefusal =
  'a workbook (xlsx, ods or xls), which is not read here: save its sheet as CSV (UTF-8) and check that file';
const bytes = (text) => new TextEncoder().encode(text);

function utf16(text, order) {
  const units = new Uint8Array(2 + 2 * text.length);
  const view = new DataView(units.buffer);
  view.setUint16(0, 0xfeff, order === 'le');
  for (let i = 0; i < text.length; ++i)
    view.setUint16(2 + 2 * i, text.charCodeAt(i), order === 'le');
  return units;
}

describe('before init', () => {
  it('every call throws until init() is awaited', { timeout: 20000 }, () => {
    const node = pathToFileURL(join(process.env.CNP_WEB_PACKAGE, 'node.js')).href;
    const script = `import(${JSON.stringify(node)}).then((cnp) => {
      try { cnp.isValid('1800101221144'); console.log('answered'); } catch (error) { console.log(error.message); }
    });`;
    const said = execFileSync(process.execPath, ['--input-type=module', '-e', script], { timeout: 15000 }).toString();
    assert.match(said, /call await init\(\) once/);
  });

  it('a module that was not found is named, and init() may be called again', { timeout: 20000 }, () => {
    const node = pathToFileURL(join(process.env.CNP_WEB_PACKAGE, 'node.js')).href;
    const script = `import(${JSON.stringify(node)}).then(async (cnp) => {
      await cnp.init({ wasm: new Response('', { status: 404, statusText: 'Not Found' }) }).catch((error) => console.log(error.message));
      await cnp.init();
      console.log(cnp.isValid('1800101221144'));
    });`;
    const said = execFileSync(process.execPath, ['--input-type=module', '-e', script], { timeout: 15000 }).toString();
    assert.equal(said, 'cnp-tools: the module fetched: 404 Not Found\ntrue\n');
  });

  it('init() loaded once gives the same promise', async () => {
    const first = cnp.init();
    assert.equal(cnp.init(), first);
    await first;
  });
});

describe('isValid', () => {
  const table = [
    ['1800101221144', true],
    ['1800101221145', false],        // control digit 4 expected
    ['8000229400014', true],         // no century: 29 February of year 00 exists in 2000
    ['6010720709549', true],         // county code 70
    ['', false],
    ['1', false],
    ['18', false],
    ['180', false],
    ['180010122114', false],         // 12 digits
    ['18001012211440', false],       // 14 digits
    ['1 800101 221144', false],      // separators are not removed
    ['1800101221144\n', false],
    ['１８００１０１２２１１４４', false],  // full-width digits
  ];
  for (const [text, valid] of table) {
    it(`${JSON.stringify(text)} is ${valid ? 'valid' : 'invalid'}`, () => assert.equal(cnp.isValid(text), valid));
  }

  it('a text that is no string is a TypeError', () => {
    for (const wrong of [1800101221144, null, undefined, bytes('1800101221144'), ['1800101221144']])
      assert.throws(() => cnp.isValid(wrong), TypeError);
  });

  it('a text longer than any buffer is judged', () => {
    assert.equal(cnp.isValid('1'.repeat(100000)), false);
    assert.equal(cnp.isValid('ă'.repeat(100000)), false);
  });
});

describe('check', () => {
  const table = [
    ['1800101221144', 'en', { valid: true, fault: 'none', reason: null }],
    ['1800101221145', 'en', { valid: false, fault: 'control_digit', reason: 'control digit is 5, expected 4' }],
    ['18001012211', 'en', { valid: false, fault: 'length', reason: 'expected 13 characters, got 11' }],
    ['1750431221141', 'en', { valid: false, fault: 'day', reason: '31 April 1975 does not exist' }],
    ['1750431221141', 'ro',
      { valid: false, fault: 'day', reason: 'Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.' }],
  ];
  for (const [text, language, expected] of table) {
    it(`${text} in ${language}`, () => assert.deepEqual(cnp.check(text, { language }), expected));
  }

  const faults = [
    ['', 'length'],
    ['18001O1221144', 'non_digit'],
    ['0000000000000', 'first_digit_zero'],
    ['1801301221144', 'month'],
    ['1800100221144', 'day'],
  ];
  for (const [text, fault] of faults) {
    it(`${JSON.stringify(text)}: ${fault}, with a reason in each language`, () => {
      const english = cnp.check(text);
      const romanian = cnp.check(text, { language: 'ro' });
      assert.equal(english.fault, fault);
      assert.equal(romanian.fault, fault);
      assert.ok(english.reason.length > 0 && romanian.reason.length > 0);
      assert.notEqual(english.reason, romanian.reason);
    });
  }

  it('English is the default language', () => {
    assert.equal(cnp.check('1800101221145').reason, 'control digit is 5, expected 4');
  });

  it('a language other than ro and en is a RangeError, options that are no object a TypeError', () => {
    assert.throws(() => cnp.check('1800101221144', { language: 'fr' }), RangeError);
    assert.throws(() => cnp.check('1800101221144', 'ro'), TypeError);
  });

  it('FAULTS names the faults in the order the rules are checked', () => {
    assert.deepEqual(cnp.FAULTS, ['none', 'length', 'non_digit', 'first_digit_zero', 'month', 'day', 'control_digit']);
  });
});

describe('decode', () => {
  const nulls = {
    sex: null, sex_text: null, birth_date: null, year: null, month: null, month_name: null, day: null,
    county_code: null, county: null, registry_number: null, control_digit: null, year_of_century: null,
  };
  const table = [
    ['1800101221144', {
      cnp: '1800101221144', valid: true, reason: null, sex: 'M', sex_text: 'Masculin', birth_date: '1980-01-01',
      year: 1980, month: 1, month_name: 'Ianuarie', day: 1, county_code: 22, county: 'Iasi', registry_number: 114,
      control_digit: 4, year_of_century: 80,
    }],
    ['180010122114', { cnp: '180010122114', valid: false, reason: 'expected 13 characters, got 12', ...nulls }],
  ];
  for (const [text, expected] of table) {
    it(`${text}: every field of the schema`, () => assert.deepEqual(cnp.decode(text), expected));
  }

  const fields = [
    ['1800101491144', { county_code: 49, county: null }],
    ['6010720709549', { valid: true, sex: 'F', birth_date: '2001-07-20', county_code: 70, county: 'Orice judet' }],
    ['7050101400017', { sex: 'M', birth_date: null, year: null, month: 1, day: 1, year_of_century: 5, county: 'Bucuresti' }],
    ['9800101221144', { sex: null, sex_text: null, year: null }],
    ['1800101221145', { valid: false, reason: 'control digit is 5, expected 4', control_digit: 5 }],
  ];
  for (const [text, expected] of fields) {
    it(`${text}: ${Object.keys(expected).join(', ')}`, () => {
      const decoded = cnp.decode(text);
      for (const [key, value] of Object.entries(expected))
        assert.equal(decoded[key], value, key);
    });
  }

  it('the reason in Romanian', () => {
    assert.equal(cnp.decode('1750431221141', { language: 'ro' }).reason,
      'Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.');
  });
});

describe('compact', () => {
  const table = [
    ['1 800101 221144', '1800101221144'],
    ['180-01-01\t22-1144', '1800101221144'],
    ['1800101221144\u00A0', '1800101221144'],
    ['1\u20138', '18'],
    ['18001O1221144', '18001O1221144'],
    ['', ''],
  ];
  for (const [text, compacted] of table) {
    it(JSON.stringify(text), () => assert.equal(cnp.compact(text), compacted));
  }
});

describe('counties', () => {
  it('the 48 counties of the table in code order, with their plates', () => {
    const counties = cnp.counties();
    assert.equal(counties.length, 48);
    assert.deepEqual(counties[0], { code: 1, name: 'Alba', abbreviation: 'AB' });
    assert.deepEqual(counties.find((county) => county.code === 12), { code: 12, name: 'Cluj', abbreviation: 'CJ' });
    assert.deepEqual(counties.at(-1).code, 52);
  });
});

describe('generate', () => {
  const today = '2024-06-15';

  it('a seed and a reference day give the library\'s CNPs', () => {
    assert.deepEqual(cnp.generate({ seed: 1, today }), ['1640427382695']);
    assert.deepEqual(cnp.generate({ n: 3, seed: 9, today }), cnp.generate({ n: 3, seed: 9, today }));
    assert.notDeepEqual(cnp.generate({ n: 3, seed: 9, today }), cnp.generate({ n: 3, seed: 10, today }));
  });

  for (const n of [0, 1, 2, 3]) {
    it(`n ${n}: ${n} valid CNPs`, () => {
      const made = cnp.generate({ n, today });
      assert.equal(made.length, n);
      assert.ok(made.every((text) => cnp.isValid(text)));
    });
  }

  it('the chosen sex, birth date and county', () => {
    for (const made of cnp.generate({ n: 20, sex: 'F', born: '1990-05-17', county: 12 }))
      assert.match(made, /^290051712\d{4}$/);
    for (const made of cnp.generate({ n: 20, sex: 'm', county: 'CJ', born: new Date(1990, 4, 17) }))
      assert.match(made, /^190051712\d{4}$/);
    for (const made of cnp.generate({ n: 5, county: 'B', today }))
      assert.equal(made.slice(7, 9), '40');
    for (const made of cnp.generate({ n: 5, born: [1990, '1990-01-31'] }))
      assert.match(made, /^[12]900(1[0-9]|2[0-9]|3[01]|0[1-9])/);
  });

  it('an age counts back from the reference day', () => {
    for (const made of cnp.generate({ n: 50, age: 18, today })) {
      const born = cnp.decode(made).birth_date;
      assert.ok(born > '2005-06-15' && born <= '2006-06-15', born);
    }
    for (const made of cnp.generate({ n: 50, age: [18, 20], today: new Date(2024, 5, 15) })) {
      const born = cnp.decode(made).birth_date;
      assert.ok(born > '2003-06-15' && born <= '2006-06-15', born);
    }
  });

  it('unique: as many distinct CNPs as the options allow, and not one more', () => {
    const options = { sex: 'M', born: '2000-01-01', county: 1, unique: true };
    const made = cnp.generate({ ...options, n: 999 });
    assert.equal(new Set(made).size, 999);
    assert.throws(() => cnp.generate({ ...options, n: 1000 }), {
      name: 'RangeError',
      message: 'generate: unique: these options allow 999 distinct CNPs, fewer than the 1000 asked for',
      option: 'unique',
      value: '',
    });
  });

  // The table of refused options that every surface checks: the option and
  // its value as the library read them, then its words.
  it('refuses what every surface refuses, in the same words', () => {
    const table = readFileSync(join(new URL('.', import.meta.url).pathname, '..',
      'refused_generator_options.tsv'), 'utf8');
    const [names, ...rows] = table.split('\n').filter((line) => line !== '' && !line.startsWith('#'))
      .map((line) => line.split('\t'));
    assert.ok(rows.length >= 25);
    // n and seed as the whole numbers they are, past 2^53 too.
    const given = (option, value) => (option === 'unique' ? true : ['n', 'seed'].includes(option) ? BigInt(value) : value);
    for (const fields of rows) {
      const row = Object.fromEntries(names.map((name, i) => [name, fields[i] ?? '']));
      const options = { n: 1, seed: 1 };
      for (const pair of row.with.split(' ').filter(Boolean)) {
        const at = pair.indexOf('=');
        options[pair.slice(0, at)] = given(pair.slice(0, at), pair.slice(at + 1));
      }
      options[row.option] = given(row.option, row.value);
      const value = row.option === 'unique' ? '' : row.value;
      assert.throws(() => cnp.generate(options), {
        name: 'RangeError',
        message: `generate: ${row.option}${value === '' ? '' : ` ${value}`}: ${row.refusal}`,
        option: row.option, value, refusal: row.refusal,
      }, JSON.stringify(row));
    }
  });

  // What only JavaScript can give: numbers that are no whole numbers,
  // ranges as arrays, Dates.
  const refused = [
    [{ n: 1.5 }, 'generate: n 1.5: expected a whole number of CNPs, 0 to 18446744073709551615'],
    [{ seed: 2 ** 32 }, 'generate: seed 4294967296: expected a whole number 0 to 4294967295'],
    [{ age: [5, 3], today: '2024-06-15' }, 'generate: age 5..3: the range ends before it starts'],
    [{ county: 49 }, 'generate: county 49: no such county code (1 to 46, 51, 52 or 70)'],
    [{ born: new Date(NaN) }, 'generate: born: an invalid Date'],
  ];
  for (const [options, message] of refused) {
    it(`${JSON.stringify(options)} is a RangeError`, () => assert.throws(() => cnp.generate(options), { name: 'RangeError', message }));
  }

  it('options of the wrong type are TypeErrors', () => {
    for (const options of ['n=3', { seed: {} }, { unique: 'yes' }, { born: {} }, { county: true }])
      assert.throws(() => cnp.generate(options), TypeError);
  });

  it('more CNPs than the memory holds is a RangeError, at once', { timeout: 10000 }, () => {
    assert.throws(() => cnp.generate({ n: 1e12 }), { name: 'RangeError', message: /not enough memory/ });
  });
});

describe('validateLines', () => {
  const table = [
    ['', []],
    ['1800101221144', [0]],
    ['1800101221144\n', [0]],
    ['1800101221144\r\n1800101221145', [0, 6]],
    ['1800101221144\n18001012211\n18001O1221144\n', [0, 1, 2]],
    ['\n', [1]],
    ['\uFEFF1800101221144\n', [0]],
    ['1800101221144\r', [1]],             // a CR that ends the input ends no line
    ['1 800101 221144', [1]],
  ];
  for (const [text, faults] of table) {
    it(`${JSON.stringify(text)} as a string and as bytes`, () => {
      for (const input of [text, bytes(text), bytes(text).buffer]) {
        const result = cnp.validateLines(input);
        assert.ok(result.faults instanceof Uint8Array);
        assert.deepEqual([...result.faults], faults);
        assert.equal(result.lines, faults.length);
        assert.equal(result.valid, faults.filter((fault) => fault === 0).length);
        assert.equal(result.invalid, faults.filter((fault) => fault !== 0).length);
      }
    });
  }

  it('counts by fault', () => {
    const result = cnp.validateLines('1800101221145\n1800101221145\n180\n1800101221144\n');
    assert.deepEqual(result.byFault,
      { length: 1, non_digit: 0, first_digit_zero: 0, month: 0, day: 0, control_digit: 2 });
  });

  it('compact: each line without its separators', () => {
    assert.deepEqual([...cnp.validateLines('1 800101 221144\n180-01-01\t22-1144\n', { compact: true }).faults], [0, 0]);
  });

  it('UTF-16 text, either byte order, read as cnp reads it', () => {
    for (const order of ['le', 'be'])
      assert.deepEqual([...cnp.validateLines(utf16('1800101221144\r\n1800101221145\r\n', order)).faults], [0, 6]);
  });

  it('a line of 3 MiB is one line of the wrong length', { timeout: 20000 }, () => {
    const result = cnp.validateLines(`1800101221144\n${'7'.repeat(3 << 20)}\n1800101221144\n`);
    assert.deepEqual([...result.faults], [0, 1, 0]);
  });

  it('a workbook is a RangeError that says to save its sheet as CSV', () => {
    const workbook = readFileSync(join(new URL('.', import.meta.url).pathname, '..', 'readme', 'registru.xlsx'));
    for (const bytes of [workbook, new Uint8Array([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 0])]) {
      assert.throws(() => cnp.validateLines(bytes), {
        name: 'RangeError',
        message: `validateLines: ${workbookRefusal}`,
      });
    }
  });

  it('input that is no text or bytes is a TypeError', () => {
    for (const wrong of [42, null, ['1800101221144']])
      assert.throws(() => cnp.validateLines(wrong), TypeError);
  });
});

describe('validateColumn', () => {
  const control = { length: 0, non_digit: 0, first_digit_zero: 0, month: 0, day: 0, control_digit: 1 };

  it('a column by its header name: counts, rows to correct, the header', () => {
    assert.deepEqual(cnp.validateColumn('id,CNP\n1,1800101221144\n2,1800101221145\n', { column: 'CNP' }), {
      header: ['id', 'CNP'], column: 2, delimiter: ',',
      checked: 2, valid: 1, invalid: 1, blank: 0, faulty: 0, byFault: control,
      rows: [{ row: 3, cnp: '1800101221145', fault: 'control_digit', reason: 'control digit is 5, expected 4' }],
      messages: [],
    });
  });

  const found = [
    ['Cod numeric personal;nume\n1800101221144;Pop\n', 'COD_NUMERIC_PERSONAL', 1, ';'],
    ['nume\tcnp\nPop\t1800101221144\n', 2, 2, '\t'],
    ['nume,cnp\n"Pop, Ion",1800101221144\n', 'cnp', 2, ','],
    ['nume|cnp\nPop|1800101221144\n', ' CNP ', 2, '|'],
  ];
  for (const [text, column, number, delimiter] of found) {
    it(`column ${JSON.stringify(column)} of ${JSON.stringify(text.split('\n')[0])}`, () => {
      const result = cnp.validateColumn(bytes(text), { column });
      assert.equal(result.column, number);
      assert.equal(result.delimiter, delimiter);
      assert.equal(result.valid, 1);
    });
  }

  it('blank cells are blank, or invalid when asked', () => {
    const text = 'nume,cnp\nA,\nB, \nC,1800101221144\n';
    const result = cnp.validateColumn(text, { column: 'cnp' });
    assert.deepEqual([result.checked, result.valid, result.invalid, result.blank], [3, 1, 0, 2]);
    const strict = cnp.validateColumn(text, { column: 'cnp', blankInvalid: true });
    assert.deepEqual([strict.checked, strict.valid, strict.invalid, strict.blank], [3, 1, 2, 0]);
  });

  it('records without the cell are faulty, with cnp\'s words', () => {
    const result = cnp.validateColumn('id,nume,cnp\n1,A\n2,B,1800101221144\n"3,C,1800101221144\n', { column: 'cnp' });
    assert.equal(result.faulty, 2);
    assert.deepEqual(result.rows, [
      { row: 2, cnp: null, fault: null, reason: '2 fields, no column 3' },
      { row: 4, cnp: null, fault: null, reason: 'quoted field not closed before the end of the input' },
    ]);
    assert.deepEqual(result.messages,
      ['row 2: 2 fields, no column 3', 'row 4: quoted field not closed before the end of the input']);
  });

  it('without a header, with lines above it, with reasons in Romanian', () => {
    const bare = cnp.validateColumn('1800101221144\n1800101221145\n', { column: 1, header: false });
    assert.deepEqual([bare.header, bare.checked, bare.rows[0].row], [null, 2, 2]);
    const titled = cnp.validateColumn('Raport\nid,cnp\n1,1800101221145\n', { column: 'cnp', skipRows: 1, language: 'ro' });
    assert.deepEqual(titled.rows,
      [{ row: 3, cnp: '1800101221145', fault: 'control_digit', reason: 'Cifra de control este 5, dar ar trebui sa fie 4.' }]);
  });

  it('Excel\'s Unicode text: UTF-16 with tabs', () => {
    const result = cnp.validateColumn(utf16('nume\tCNP\r\nPop\t1800101221144\r\n', 'le'), { column: 'cnp' });
    assert.deepEqual([result.delimiter, result.valid], ['\t', 1]);
  });

  const refused = [
    ['id,nume\n1,A\n', { column: 'CNP' }, /^validateColumn: no column "CNP" in the header \(row 1\)/],
    ['id,cnp\n', { column: 0 }, /^validateColumn: --column 0: columns are counted from 1$/],
    ['id,cnp\n', { column: 'cnp', delimiter: ':' }, /--delimiter :: expected , or ; or tab or \|/],
    ['PK\u0003\u0004 not text', { column: 1 }, `validateColumn: ${workbookRefusal}`],
  ];
  for (const [text, options, message] of refused) {
    it(`${JSON.stringify(options)} on ${JSON.stringify(text)} is a RangeError`, () =>
      assert.throws(() => cnp.validateColumn(text, options), { name: 'RangeError', message }));
  }

  it('no column, or options that are no object, are TypeErrors', () => {
    assert.throws(() => cnp.validateColumn('id,cnp\n'), TypeError);
    assert.throws(() => cnp.validateColumn('id,cnp\n', {}), TypeError);
    assert.throws(() => cnp.validateColumn(42, { column: 1 }), TypeError);
  });

  it('an unclosed quote repeated on every line is read as cnp reads it, in time', { timeout: 20000 }, () => {
    const text = `id,cnp\n${'1,"1800101221144\n'.repeat(50001)}`;
    const result = cnp.validateColumn(text, { column: 'cnp' });
    const summary = JSON.parse(runCnp(['validate', '--column', 'cnp', '--summary', '--format', 'json', '--quiet', '-'], text, [2]));
    const counts = (of) => [of.checked, of.valid, of.invalid, of.blank, of.faulty];
    assert.deepEqual(counts(result), counts(summary));
    assert.ok(result.faulty > 0);
  });
});
