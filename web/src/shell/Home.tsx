import { useState } from 'preact/hooks';
import { forgetSharedReads } from '../ui/sharedRead';
import { DailyJobs } from './HomeParts';
import { homeCards, homeFigures } from './homeSlots';
import { PageHeader } from './Page';
import { farm } from './startup';
import { ThemeSwitch } from './ThemeSwitch';

export function todayText(now: Date, timeZone: string | null | undefined): string {
  const opts: Intl.DateTimeFormatOptions = { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' };
  try {
    return new Intl.DateTimeFormat('en-GB', { ...opts, timeZone: timeZone || 'UTC' }).format(now);
  } catch {
    // Not a zone the platform knows: the UTC date.
    return new Intl.DateTimeFormat('en-GB', { ...opts, timeZone: 'UTC' }).format(now);
  }
}

export function Home() {
  // Before the tiles' reads start (their effects run before this screen's).
  useState(forgetSharedReads);
  const f = farm.value;
  return (
    <div class="page">
      <PageHeader title={f?.name || 'Welcome'} description={todayText(new Date(), f?.timezone)} actions={<ThemeSwitch />} />
      <DailyJobs />
      <div class="home-figures">
        {homeFigures.map(({ show: C }, i) => (
          <C key={i} />
        ))}
      </div>
      <div class="cards home-cards">
        {homeCards.map(({ show: C }, i) => (
          <C key={i} />
        ))}
      </div>
    </div>
  );
}
