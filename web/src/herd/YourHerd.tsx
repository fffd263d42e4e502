import { useMemo, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { animalPath } from './AnimalList';
import type { Animal } from './herdApi';
import { Pager, pageOf } from '../ui/Pager';
import { composition, filterAnimals, sortByTag, UNSPECIFIED } from './rules';
import { useAnimals } from './useAnimals';
import { LIFE_STAGES, SEXES, STATUSES, breedLabel, labelFor } from './vocab';
import './herd.css';

type Column = 'tag_id' | 'sex' | 'life_stage' | 'status' | 'breed' | 'dob';
const COLUMNS: [Column, string][] = [
  ['tag_id', 'animals.page.tagId'],
  ['sex', 'animals.page.sex'],
  ['life_stage', 'animals.page.lifeStage'],
  ['status', 'animals.page.status'],
  ['breed', 'animals.page.breed'],
  ['dob', 'animals.page.dob'],
];

// Sorted by one column; empty values go last whichever way.
export function sortBy(animals: Animal[], column: Column, descending: boolean): Animal[] {
  if (column === 'tag_id') {
    const up = sortByTag(animals);
    return descending ? up.reverse() : up;
  }
  const sign = descending ? -1 : 1;
  return sortByTag(animals).sort((a, b) => {
    const x = a[column] ?? '';
    const y = b[column] ?? '';
    if (x === y) return 0;
    if (x === '') return 1;
    if (y === '') return -1;
    return x < y ? -sign : sign;
  });
}

function Counts({ title, rows }: { title: string; rows: [string, number][] }) {
  return (
    <Card title={title}>
      <dl class="herd-counts">
        {rows.map(([label, n]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{n}</dd>
          </div>
        ))}
      </dl>
    </Card>
  );
}

function Select({ label, value, onValue, options }: { label: string; value: string; onValue: (v: string) => void; options: [string, string][] }) {
  return (
    <select aria-label={label} value={value} onChange={(e) => onValue(e.currentTarget.value)}>
      {options.map(([v, text]) => <option key={v} value={v}>{text}</option>)}
    </select>
  );
}

function HerdTable({ animals }: { animals: Animal[] }) {
  const [text, setText] = useState('');
  const [sex, setSex] = useState('');
  const [stage, setStage] = useState<string | null>(null); // null: every stage
  const [status, setStatus] = useState('');
  const [sort, setSort] = useState<{ column: Column; descending: boolean }>({ column: 'tag_id', descending: false });
  const [page, setPage] = useState(0);
  const shown = useMemo(
    () => sortBy(filterAnimals(animals, { text, status, sex, stage: stage ?? undefined }), sort.column, sort.descending),
    [animals, text, sex, stage, status, sort],
  );
  const current = pageOf(shown, page);
  const filter = <T,>(set: (v: T) => void) => (v: T) => {
    set(v);
    setPage(0);
  };
  const stageValue = stage === null ? '*' : stage;
  return (
    <Card title={t('animals.herd.table')} class="herd-table-card">
      <div class="herd-filters" role="search">
        <input type="search" aria-label={t('animals.herd.filterText')} placeholder={t('animals.search')} value={text}
          onInput={(e) => filter(setText)(e.currentTarget.value)} />
        <Select label={t('animals.page.sex')} value={sex} onValue={filter(setSex)}
          options={[['', t('animals.herd.allSexes')], ...SEXES.map((s): [string, string] => [s, labelFor('sex', s)])]} />
        <Select label={t('animals.page.lifeStage')} value={stageValue} onValue={filter((v: string) => setStage(v === '*' ? null : v))}
          options={[['*', t('animals.herd.allStages')], ...LIFE_STAGES.map((s): [string, string] => [s, labelFor('stage', s)]), [UNSPECIFIED, t('animals.herd.unspecified')]]} />
        <Select label={t('animals.page.status')} value={status} onValue={filter(setStatus)}
          options={[['', t('animals.allStatuses')], ...STATUSES.map((s): [string, string] => [s, labelFor('status', s)])]} />
      </div>
      <div class="table-scroll">
        <table class="herd-table">
          <thead>
            <tr>
              {COLUMNS.map(([column, key]) => {
                const on = sort.column === column;
                return (
                  <th key={column} scope="col" aria-sort={on ? (sort.descending ? 'descending' : 'ascending') : 'none'}>
                    <button type="button" class="sort-button" aria-label={t('animals.herd.sortBy', { column: t(key) })}
                      onClick={() => setSort({ column, descending: on && !sort.descending })}>
                      {t(key)}
                      <span aria-hidden="true">{on ? (sort.descending ? ' ▼' : ' ▲') : ''}</span>
                    </button>
                  </th>
                );
              })}
            </tr>
          </thead>
          <tbody>
            {current.rows.map((a) => (
              <tr key={a.id}>
                <td><a href={hrefOf(animalPath(a.id))}>{a.tag_id}</a></td>
                <td>{labelFor('sex', a.sex)}</td>
                <td>{labelFor('stage', a.life_stage)}</td>
                <td>{labelFor('status', a.status)}</td>
                <td>{breedLabel(a.breed)}</td>
                <td>{a.dob ?? ''}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {shown.length === 0 && <p class="muted">{t(animals.length > 0 ? 'animals.noMatch' : 'animals.empty')}</p>}
      <Pager page={current.page} pages={current.pages} total={shown.length} onPage={setPage} />
    </Card>
  );
}

export function YourHerd() {
  const [load] = useAnimals();
  const animals = load.state === 'loaded' ? load.animals : [];
  const c = useMemo(() => composition(animals), [animals]);
  const link = <a class="button" href={hrefOf('/animals')}>{t('animals.herd.animals')}</a>;
  return (
    <div class="page herd">
      <PageHeader title={t('animals.herd.title')} description={t('animals.herd.subtitle')} actions={link} />
      {load.state === 'loading' && <Loading />}
      {load.state === 'failed' && <p class="error" role="alert">{load.message}</p>}
      {load.state === 'loaded' && (
        <>
          <div class="herd-totals">
            {(
              [
                ['animals.herd.all', c.all],
                ['animals.herd.females', c.females],
                ['animals.herd.males', c.males],
                ['animals.herd.active', c.active],
              ] as const
            ).map(([key, n]) => (
              <div class="total" key={key}>
                <span class="total-figure">{n}</span>
                <span class="total-label">{t(key)}</span>
              </div>
            ))}
          </div>
          <div class="cards">
            <Counts title={t('animals.herd.byStage')}
              rows={c.byStage.map(([s, n]) => [s === UNSPECIFIED ? t('animals.herd.unspecified') : labelFor('stage', s), n])} />
            <Counts title={t('animals.herd.bySex')} rows={c.bySex.map(([s, n]) => [labelFor('sex', s), n])} />
          </div>
          <HerdTable animals={animals} />
        </>
      )}
    </div>
  );
}
