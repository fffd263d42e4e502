import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { formatDay } from '../ui/dates';
import { farmToday } from '../ui/farmToday';
import { forgetSharedReads } from '../ui/sharedRead';
import { DailyJobs } from './HomeParts';
import { homeCards, homeFigures } from './homeSlots';
import { PageHeader } from './Page';
import { farm } from './startup';
import { ThemeSwitch } from './ThemeSwitch';

// "Wednesday 16 December 2026": today in the farm's zone (UTC when the zone
// is unknown), in the page's language.
export function todayText(now: Date, timeZone: string | null | undefined): string {
  return formatDay(farmToday(timeZone, now), { long: true, year: true });
}

export function Home() {
  // Before the tiles' reads start (their effects run before this screen's).
  useState(forgetSharedReads);
  const f = farm.value;
  return (
    <div class="page">
      <PageHeader title={f?.name || t('home.welcome')} description={todayText(new Date(), f?.timezone)} actions={<ThemeSwitch />} />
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
