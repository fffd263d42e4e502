import type { ComponentChildren } from 'preact';
import { t } from '../i18n/locale';
import { atLeast, type Area, type Level } from './gate';
import { person } from '../ui/person';
import { hrefOf } from './router';

export type HintTone = 'good' | 'bad' | 'late' | undefined;

// One figure on Home: a label, the number, and a short hint under it.
export function FigureTile(props: { label: string; value: string; hint?: ComponentChildren; class?: string; href?: string }) {
  return (
    <section class={`card figure-tile ${props.class ?? ''}`}>
      <h2 class="figure-label">{props.href ? <a href={hrefOf(props.href)}>{props.label}</a> : props.label}</h2>
      <p class="figure-value">{props.value}</p>
      {props.hint !== undefined && <p class="figure-hint muted">{props.hint}</p>}
    </section>
  );
}

// The day's usual work, each only for a person whose access allows it.
// `label` is a catalogue key.
const DAILY_JOBS: { label: string; path: string; area: Area; level: Level }[] = [
  { label: 'home.jobs.recordMilk', path: '/milk', area: 'milk', level: 'record' },
  { label: 'home.jobs.milkMoney', path: '/finance', area: 'finance', level: 'view' },
  { label: 'home.jobs.health', path: '/health', area: 'health', level: 'view' },
  { label: 'home.jobs.addAnimal', path: '/animals', area: 'herd', level: 'manage' },
];

export function DailyJobs() {
  const jobs = DAILY_JOBS.filter((j) => atLeast(person.value.access[j.area], j.level));
  if (jobs.length === 0) return null;
  return (
    <nav class="daily-jobs" aria-label={t('home.jobs.label')}>
      {jobs.map((j) => (
        <a key={j.path} class="button" href={hrefOf(j.path)}>
          {t(j.label)}
        </a>
      ))}
    </nav>
  );
}
