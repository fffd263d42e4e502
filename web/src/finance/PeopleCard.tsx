import { Card } from '../shell/Page';
import type { Party, PartyKind } from './financeApi';
import { ft } from './financeLang';
import { balanceText } from './money';

// People of kind "other" stay off the home; they are in the statements.
export const PEOPLE_GROUPS: [PartyKind, string][] = [
  ['buyer', 'finance.people.buyers'],
  ['supplier', 'finance.people.suppliers'],
  ['staff', 'finance.people.workers'],
  ['lender', 'finance.people.lenders'],
];

export function peopleGroups(parties: Party[]): { kind: PartyKind; title: string; people: Party[] }[] {
  return PEOPLE_GROUPS.map(([kind, title]) => ({ kind, title, people: parties.filter((p) => p.kind === kind) })).filter((g) => g.people.length > 0);
}

export function PeopleCard({ parties, onOpen }: { parties: Party[]; onOpen: (p: Party) => void }) {
  const groups = peopleGroups(parties);
  return (
    <Card title={ft('finance.people.title')} description={ft('finance.people.tapName')}>
      {groups.length === 0 && <p class="muted">{ft('finance.people.none')}</p>}
      {groups.map((g) => (
        <section key={g.kind} class="people-group">
          <h3>{ft(g.title)}</h3>
          <ul class="people-list">
            {g.people.map((p) => {
              const b = balanceText(p.balance);
              return (
                <li key={p.id}>
                  <button type="button" class="person-button" onClick={() => onOpen(p)}>
                    <span class="person-name">{p.name}</span>
                    <span class={`amount ${b.tone}`}>{b.text}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </Card>
  );
}
