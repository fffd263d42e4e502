import type { Args } from '../i18n/message';

// The memos the program writes into the books are stored in English and
// stay so: they are part of the record. On screen they are read back in the
// reader's language when they have one of the program's own shapes; a memo
// a person typed, or one of another shape, shows as it was written.
type Shape = [RegExp, string, (m: RegExpMatchArray) => Args];

const SHAPES: Shape[] = [
  [/^Milk ([\d.]+) L at Rs ([\d.]+) to (.+)$/, 'milkTo', (m) => ({ litres: m[1], rate: m[2], buyer: m[3] })],
  [/^Milk ([\d.]+) L at Rs ([\d.]+)$/, 'milk', (m) => ({ litres: m[1], rate: m[2] })],
  [/^Milk delivered to (.+): ([\d.]+) L at Rs ([\d.]+)$/, 'delivered', (m) => ({ buyer: m[1], litres: m[2], rate: m[3] })],
  [/^Sold animal (.+)$/, 'sold', (m) => ({ tag: m[1] })],
  [/^Culled animal (.+)$/, 'culled', (m) => ({ tag: m[1] })],
  [/^Bought animal (.+)$/, 'bought', (m) => ({ tag: m[1] })],
  [/^Animal (.+) added \(born on farm\)$/, 'born', (m) => ({ tag: m[1] })],
  [/^Animal (.+) died$/, 'died', (m) => ({ tag: m[1] })],
  [/^Starting balances$/, 'starting', () => ({})],
  [/^Depreciation$/, 'depreciation', () => ({})],
  [/^Reversal of voucher (\d+)$/, 'reversal', (m) => ({ n: m[1] })],
];

// The labels an entry's memo begins with, then the person's name or a note.
const LABELS: Record<string, string> = {
  'Payment from': 'paymentFrom', 'Advance from': 'advanceFrom', 'Manure sold': 'manure', 'Other income': 'otherIncome',
  'Own money put in': 'ownMoney', 'Loan from': 'loanFrom', 'Paid supplier': 'paidSupplier', 'Loan repaid': 'loanRepaid',
  'Advance to worker': 'staffAdvance', "Owner's drawings": 'drawings', 'Wanda (concentrate)': 'wanda',
  'Khal and choker': 'khal', 'Fodder and bhusa': 'fodder', 'Vet and medicine': 'vet', 'Breeding and AI': 'breeding',
  Wages: 'wages', 'Diesel and fuel': 'diesel', Electricity: 'electricity', Repairs: 'repairs', Rent: 'rent',
  'Other expense': 'otherExpense',
};
// Longest first, so "Other income" is not read as "Other …".
const LABEL_ORDER = Object.keys(LABELS).sort((a, b) => b.length - a.length);

export function memoWords(memo: string, tr: (key: string, args?: Args) => string): string {
  for (const [shape, key, args] of SHAPES) {
    const m = memo.match(shape);
    if (m) return tr(`finance.memo.${key}`, args(m));
  }
  for (const label of LABEL_ORDER) {
    if (memo === label) return tr(`finance.memo.label.${LABELS[label]}`);
    if (memo.startsWith(`${label} `)) return `${tr(`finance.memo.label.${LABELS[label]}`)} ${memo.slice(label.length + 1)}`;
  }
  return memo;
}
