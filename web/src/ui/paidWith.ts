import { request } from '../api/client';

// How something bought was paid, asked the same way wherever a purchase is
// typed (an animal bought, a treatment's cost): never assumed to be cash.
// Bought on credit, it is owed to a supplier, chosen from the farm's
// suppliers or added by name.

export type PaidHow = 'cash' | 'bank' | 'wallet' | 'credit' | 'own_money';

export interface PaidWith {
  how: PaidHow | ''; // '' until chosen
  supplier: string; // a supplier's id, 'new' for a name typed here, or ''
  newName: string;
}

export interface Supplier {
  id: string;
  name: string;
}

export const NOT_CHOSEN: PaidWith = { how: '', supplier: '', newName: '' };

// Why the payment cannot be saved yet (a catalogue key), or null.
export function paidWithProblem(p: PaidWith): string | null {
  if (p.how === '') return 'paidWith.why.how';
  if (p.how !== 'credit') return null;
  if (p.supplier === '') return 'paidWith.why.supplier';
  if (p.supplier === 'new' && p.newName.trim() === '') return 'paidWith.why.name';
  return null;
}

// Choosing another way drops a supplier chosen for credit.
export function withHow(p: PaidWith, how: PaidHow | ''): PaidWith {
  return how === 'credit' ? { ...p, how } : { how, supplier: '', newName: '' };
}

// The farm's suppliers, for credit; null when this person cannot read the
// people of the books (credit is then not offered).
export async function readSuppliers(): Promise<Supplier[] | null> {
  try {
    const a = await request<{ parties: { id: string; kind: string; name: string }[] }>('GET', '/api/finance/parties');
    return a.parties.filter((p) => p.kind === 'supplier').map(({ id, name }) => ({ id, name }));
  } catch {
    return null;
  }
}

// The supplier's id to send: a supplier typed by name is added first. The
// answer says what to keep, so saving again after a refusal makes no second
// supplier.
export async function supplierToSend(p: PaidWith): Promise<{ id: string | null; kept: PaidWith; added?: Supplier }> {
  if (p.how !== 'credit') return { id: null, kept: p };
  if (p.supplier !== 'new') return { id: p.supplier, kept: p };
  const made = await request<{ party: Supplier }>('POST', '/api/finance/parties', { kind: 'supplier', name: p.newName.trim() });
  const added = { id: made.party.id, name: made.party.name };
  return { id: added.id, kept: { ...p, supplier: added.id, newName: '' }, added };
}
