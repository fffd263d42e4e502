// One rule for the numbers people type into forms, so every money field
// reads "25,000" the same way and a field that cannot be read says why.
//
// An amount of money: a comma only groups thousands, either as in 25,000 and
// 2,500,000 or as Pakistan writes lakhs, 25,00,000; the point is the only
// decimal mark. "7,25" is not an amount: read as 725 or 7.25 it would be a
// guess, so it is refused with the reason.
//
// A quantity (litres, kilograms): a lone comma followed by one or two digits
// is the decimal mark, as many scales and phones write it ("7,25" is 7.25);
// a comma followed by three digits groups thousands, as in an amount.
//
// Both take the digits of the Urdu keyboard (۰۱۲…۹, and the Arabic ٠١٢…٩ with
// their own point ٫ and group mark ٬), an "Rs" in front of an amount, and
// blanks around the number. The answer carries the number and its plain text
// ("25000", "7.25") to send, since a route reads digits and a point only.

export type NumberProblem = 'notNumber' | 'comma' | 'decimals';
export type TypedNumber =
  | { kind: 'empty' }
  | { kind: 'ok'; value: number; text: string }
  | { kind: 'bad'; problem: NumberProblem };

const URDU_ZERO = 0x06f0;
const ARABIC_ZERO = 0x0660;

// Urdu and Arabic digits to 0-9; the Arabic decimal and group marks to the
// point and the comma.
function westernDigits(s: string): string {
  return s.replace(/[\u06f0-\u06f9\u0660-\u0669\u066b\u066c]/g, (c) => {
    const code = c.charCodeAt(0);
    if (code === 0x066b) return '.';
    if (code === 0x066c) return ',';
    return String(code - (code >= URDU_ZERO ? URDU_ZERO : ARABIC_ZERO));
  });
}

// Whole part with its commas: plain digits, groups of three, or lakh groups
// (pairs, then a last group of three).
const GROUPED_WHOLE = /^(\d+|\d{1,3}(,\d{3})+|\d{1,2}(,\d{2})+,\d{3})$/;

function read(text: string, decimals: number, commaMayBePoint: boolean, moneyPrefix: boolean): TypedNumber {
  let s = westernDigits(text).trim();
  if (moneyPrefix) s = s.replace(/^rs\.?\s*/i, '');
  if (s === '') return { kind: 'empty' };
  if (commaMayBePoint && /^\d+,\d{1,2}$/.test(s)) s = s.replace(',', '.');
  const m = /^([\d,]*)(?:\.(\d*))?$/.exec(s);
  if (!m || !/\d/.test(s)) return { kind: 'bad', problem: 'notNumber' };
  const whole = m[1] ?? '';
  const fraction = m[2] ?? '';
  if (whole.includes(',') && !GROUPED_WHOLE.test(whole)) return { kind: 'bad', problem: 'comma' };
  if (fraction.length > decimals) return { kind: 'bad', problem: 'decimals' };
  const plain = `${whole.replace(/,/g, '') || '0'}${fraction ? `.${fraction}` : ''}`;
  const value = Number(plain);
  if (!Number.isFinite(value)) return { kind: 'bad', problem: 'notNumber' };
  return { kind: 'ok', value, text: plain.replace(/^0+(?=\d)/, '') };
}

// Rupees, at most two decimals (paisa) unless said otherwise.
export function readAmount(text: string, decimals = 2): TypedNumber {
  return read(text, decimals, false, true);
}

// Litres or kilograms, at most two decimals unless said otherwise.
export function readQuantity(text: string, decimals = 2): TypedNumber {
  return read(text, decimals, true, false);
}

// The number, 0 when empty, NaN when it cannot be read: for sums that a form
// shows while the person types.
export function valueOf(t: TypedNumber): number {
  return t.kind === 'ok' ? t.value : t.kind === 'empty' ? 0 : Number.NaN;
}

// The catalogue key of a problem's sentence; the sentence takes the field's
// label as {field} (and {n}, the decimals allowed).
export function problemKey(p: NumberProblem, kind: 'amount' | 'quantity'): string {
  if (p === 'comma') return kind === 'amount' ? 'number.commaAmount' : 'number.commaQuantity';
  return `number.${p}`;
}
