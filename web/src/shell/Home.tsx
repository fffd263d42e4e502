import type { ComponentType } from 'preact';
import { useEffect } from 'preact/hooks';
import { Card, PageHeader, Tag } from './Page';
import { farm, status } from './startup';
import { ThemeSwitch } from './ThemeSwitch';
import { info, kindTag, loadAppInfo, shortClientId, storedIn } from './thisComputer';

// Subsystems add their Home pieces here with a place number, so Home keeps
// one order whichever module registers first: figure tiles in a row (milk
// today 10, animals 20, money 30, jobs 40), then cards (to do 10, do not sell
// 20, the milk week 30, this month 40), then "This computer".
type Slot = { place: number; show: ComponentType };
const figures: Slot[] = [];
const cards: Slot[] = [];

function addTo(list: Slot[], place: number, show: ComponentType): void {
  list.push({ place, show });
  list.sort((a, b) => a.place - b.place);
}

export const addHomeFigure = (place: number, show: ComponentType) => addTo(figures, place, show);
export const addHomeCard = (place: number, show: ComponentType) => addTo(cards, place, show);

export function todayText(now: Date, timeZone: string | null | undefined): string {
  const opts: Intl.DateTimeFormatOptions = { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' };
  try {
    return new Intl.DateTimeFormat('en-GB', { ...opts, timeZone: timeZone || 'UTC' }).format(now);
  } catch {
    // Not a zone the platform knows: the UTC date.
    return new Intl.DateTimeFormat('en-GB', { ...opts, timeZone: 'UTC' }).format(now);
  }
}

function ThisComputer() {
  useEffect(loadAppInfo, []);
  const i = info.value;
  const report = status.value?.report ?? null;
  return (
    <Card title="This computer" class="this-computer">
      <p>
        {i ? `Velmora ${i.version} on ${i.os} ${i.arch}` : 'Velmora …'} <Tag>{kindTag()}</Tag>
      </p>
      {report && (
        <p>
          Local database ready · {report.tables} tables · stored in {storedIn(report)} · {shortClientId(report)}
        </p>
      )}
      <p>Standalone: nothing leaves this computer.</p>
    </Card>
  );
}

export function Home() {
  const f = farm.value;
  return (
    <div class="page">
      <PageHeader title={f?.name || 'Welcome'} description={todayText(new Date(), f?.timezone)} actions={<ThemeSwitch />} />
      <div class="home-figures">
        {figures.map(({ show: C }, i) => (
          <C key={i} />
        ))}
      </div>
      <div class="cards">
        {cards.map(({ show: C }, i) => (
          <C key={i} />
        ))}
        <ThisComputer />
      </div>
    </div>
  );
}
