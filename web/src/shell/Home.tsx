import { useEffect, useState } from 'preact/hooks';
import { forgetSharedReads } from '../ui/sharedRead';
import { DailyJobs } from './HomeParts';
import { homeCards, homeFigures } from './homeSlots';
import { Card, PageHeader, Tag } from './Page';
import { farm, status } from './startup';
import { ThemeSwitch } from './ThemeSwitch';
import { info, kindTag, loadAppInfo, shortClientId, storedIn } from './thisComputer';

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
      <div class="cards">
        {homeCards.map(({ show: C }, i) => (
          <C key={i} />
        ))}
        <ThisComputer />
      </div>
    </div>
  );
}
