import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { changeOf, stateWords, sampleText, screenState, targetText, valueText, windowBadge, type Figure } from './figures';

// One health figure: its window, value and state, sample, change and target;
// the information button tells what it counts and where it comes from.
export function FigureCard({ figure: f }: { figure: Figure }) {
  const [info, setInfo] = useState(false);
  const state = screenState(f);
  const change = changeOf(f, state);
  const target = targetText(f);
  const infoId = `figure-info-${f.id.replace(/\W/g, '-')}`;
  return (
    <div class={`figure-card state-${state}`} data-figure={f.id}>
      <div class="figure-card-head">
        <span class="figure-label">{f.label}</span>
        <button type="button" class="info-button" aria-expanded={info} aria-controls={infoId} aria-label={t('health.figure.about', { label: f.label })} onClick={() => setInfo(!info)}>
          <svg viewBox="0 0 24 24" width="18" height="18" aria-hidden="true" focusable="false">
            <path d="M12 21a9 9 0 1 0 0-18 9 9 0 0 0 0 18zM12 11v6M12 7.5v.5" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" />
          </svg>
        </button>
      </div>
      <span class="badge window-badge">{windowBadge(f.window, f.n, f.minN ?? 0)}</span>
      {info && (
        <div id={infoId} class="figure-info">
          <p>{f.definition}</p>
          <p>{t('health.figure.formula', { text: f.formula })}</p>
          <p>{t('health.figure.sampleInfo', { n: f.n, basis: f.denominatorLabel })}</p>
          <p>{t('health.figure.source', { text: f.source })}</p>
          <p>{t('health.figure.windowInfo', { text: windowBadge(f.window, f.n, f.minN ?? 0) })}</p>
        </div>
      )}
      <p class="figure-value figure-card-value">
        {valueText(f, state)} <span class={`state-word state-${state}`}>{stateWords(state)}</span>
      </p>
      <p class="muted">{sampleText(f, state)}</p>
      {(state === 'no_data' || state === 'insufficient_data') && f.reason && <p class="muted figure-reason">{f.reason}</p>}
      {f.series && f.series.length >= 2 && <TrendLine points={f.series} />}
      {change && <p class={`figure-change change-${change.tone}`}>{change.text}</p>}
      {target && <p class="muted">{target}</p>}
    </div>
  );
}

function TrendLine({ points }: { points: number[] }) {
  const lo = Math.min(...points);
  const span = Math.max(...points) - lo || 1;
  const step = 100 / (points.length - 1);
  const d = points.map((p, i) => `${(i * step).toFixed(1)},${(28 - ((p - lo) / span) * 24).toFixed(1)}`).join(' ');
  return (
    <svg class="trend-line" viewBox="0 0 100 30" preserveAspectRatio="none" aria-hidden="true">
      <polyline points={d} fill="none" stroke="currentColor" stroke-width="2" vector-effect="non-scaling-stroke" />
    </svg>
  );
}

export function FigureGrid({ figures }: { figures: Figure[] }) {
  return (
    <div class="figure-grid">
      {figures.map((f) => (
        <FigureCard key={f.id} figure={f} />
      ))}
    </div>
  );
}
