import { bookDate } from './bookDates';
import type { StatementRow } from './financeApi';
import { ft } from './financeLang';
import { rs } from './money';

export const SHOWN_ROWS = 8;

// A phone number as WhatsApp wants it: country code and number, digits only.
// "+92…", "0092…" and a local "03…" all come out as "923…". Fewer than 10 or
// more than 15 digits is no number at all.
export function waNumber(typed: string | null | undefined): string | null {
  let s = (typed ?? '').replace(/[^0-9+]/g, '');
  if (s.startsWith('+')) s = s.slice(1);
  else if (s.startsWith('00')) s = s.slice(2);
  else if (s.startsWith('0')) s = `92${s.slice(1)}`;
  return /^[0-9]{10,15}$/.test(s) ? s : null;
}

// The statement text sent to the person, in the finance screens' language:
// the farm, the account, the last few entries oldest first, then what stands
// between them and the farm. Its dates carry their year.
export function statementText(farmName: string, partyName: string, day: string, rows: StatementRow[], balance: number): string {
  const lines = [farmName, ft('finance.share.account', { name: partyName }), ft('finance.share.asAt', { date: bookDate(day, true) }), ''];
  if (rows.length > SHOWN_ROWS) lines.push(ft('finance.share.lastRows', { n: SHOWN_ROWS }));
  for (const r of rows.slice(-SHOWN_ROWS)) {
    lines.push(`${bookDate(r.date, true)}: ${r.memo ?? ft('finance.entry')} ${r.change > 0 ? '+' : '-'} ${rs(Math.abs(r.change))}`);
  }
  if (rows.length > 0) lines.push('');
  if (balance > 0) lines.push(ft('finance.share.toPay', { amount: rs(balance) }));
  else if (balance < 0) lines.push(ft('finance.share.weOwe', { amount: rs(-balance) }));
  else lines.push(ft('finance.share.nothingOwed'));
  return lines.join('\n');
}

// The click-to-chat address; without a number WhatsApp asks whom to send to.
export function whatsappLink(phone: string | null | undefined, text: string): string {
  return `https://wa.me/${waNumber(phone) ?? ''}?text=${encodeURIComponent(text)}`;
}
