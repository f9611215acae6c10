// A web developer's use of cnp-tools, installed from its packed .tgz:
// type-checked by tsc against the package's types, then run by node. A
// wrong use marked @ts-expect-error must be refused by the types.
import {
  FAULTS, check, compact, counties, decode, generate, init, isValid, validateColumn, validateLines,
} from 'cnp-tools';
import type { CheckResult, ColumnResult, Decoded, Fault, LinesResult } from 'cnp-tools';

function expect(condition: boolean, what: string): void {
  if (!condition)
    throw new Error(`consumer: ${what}`);
}

await init();

// A form field: the value as typed, compacted, judged, the reason shown.
function fieldError(typed: string): string | null {
  const verdict: CheckResult = check(compact(typed), { language: 'ro' });
  return verdict.valid ? null : verdict.reason;
}
expect(fieldError('1 800101 221144') === null, 'a spaced CNP is valid once compacted');
expect(fieldError('1800101221145') === 'Cifra de control este 5, dar ar trebui sa fie 4.', 'the Romanian reason');
expect(isValid('1800101221144') && !isValid('1800101221145'), 'isValid');

const decoded: Decoded = decode('6010720709549');
const county: string | null = decoded.county;
expect(county === 'Orice judet' && decoded.birth_date === '2001-07-20', 'decode');

const fault: Fault = check('0000000000000').fault;
expect(FAULTS.indexOf(fault) === 3, 'the fault\'s number');

const made: string[] = generate({ n: 2, sex: 'F', born: new Date(1990, 4, 17), county: 'CJ', seed: 5 });
expect(made.length === 2 && made.every((text) => text.startsWith('290051712')), 'generate');
expect(counties().length === 48, 'counties');

const lines: LinesResult = validateLines(new TextEncoder().encode('1800101221144\n1800101221145\n'));
expect(lines.faults[1] === FAULTS.indexOf('control_digit'), 'validateLines');

const column: ColumnResult = validateColumn('nume;CNP\nPop;1800101221145\n', { column: 'CNP' });
expect(column.delimiter === ';' && column.rows[0]?.row === 2, 'validateColumn');

// Uses the types refuse; never run.
export function wrongUses(): void {
  // @ts-expect-error a CNP is a string, not a number
  isValid(1800101221144);
  // @ts-expect-error reasons are in 'ro' or 'en'
  check('1800101221144', { language: 'fr' });
  // @ts-expect-error the column is required
  validateColumn('id,cnp\n', {});
  // @ts-expect-error n is a number
  generate({ n: [3] });
}

console.log('consumer: every call answered');
