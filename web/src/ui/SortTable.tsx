import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Pager, pageOf } from './Pager';
import { csvText, nextSort, sortRows, tagMatches, type Cell, type SortState } from './tableRules';
import { downloadText } from './download';

export interface Column<R> {
  label: string;
  value: (row: R) => Cell; // sorts, and is written to the CSV
  show?: (row: R) => ComponentChildren; // drawn; the value's text when absent
}

// A table with a search box on one text of each row, sortable columns
// (descending first), "Clear" and a CSV of the rows as shown. A `paged`
// table draws its rows a page at a time; the CSV still holds them all.
export function SortTable<R>(props: {
  label: string;
  rows: R[];
  columns: Column<R>[];
  searchOf: (row: R) => string;
  searchHint: string;
  csvName: string;
  keyOf: (row: R) => string;
  paged?: boolean;
}) {
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(0);
  const [sort, setSort] = useState<SortState | null>(null);
  const shown = sortRows(
    props.rows.filter((r) => tagMatches(props.searchOf(r), search)),
    sort,
    (r, c) => props.columns[c]!.value(r),
  );
  const current = props.paged ? pageOf(shown, page) : { rows: shown, page: 0, pages: 1 };
  const text = (v: Cell) => (v === null ? '—' : String(v));
  const csv = () =>
    downloadText(
      props.csvName,
      csvText(
        props.columns.map((c) => c.label),
        shown.map((r) => props.columns.map((c) => text(c.value(r)))),
      ),
    );
  return (
    <div class="sort-table">
      <div class="table-tools">
        <input
          type="search"
          aria-label={props.searchHint}
          placeholder={props.searchHint}
          value={search}
          onInput={(e) => {
            setSearch(e.currentTarget.value);
            setPage(0);
          }}
        />
        <button
          type="button"
          onClick={() => {
            setSearch('');
            setSort(null);
            setPage(0);
          }}
        >
          {t('tables.clear')}
        </button>
        <button type="button" onClick={csv}>
          {t('tables.csv')}
        </button>
      </div>
      <div class="table-scroll">
        <table aria-label={props.label}>
          <thead>
            <tr>
              {props.columns.map((c, i) => (
                <th key={c.label} aria-sort={sort?.column === i ? (sort.descending ? 'descending' : 'ascending') : undefined}>
                  <button type="button" class="th-sort" onClick={() => setSort(nextSort(sort, i))}>
                    {c.label}
                    {sort?.column === i ? (sort.descending ? ' ▼' : ' ▲') : ''}
                  </button>
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {current.rows.map((r) => (
              <tr key={props.keyOf(r)}>
                {props.columns.map((c) => (
                  <td key={c.label}>{c.show ? c.show(r) : text(c.value(r))}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {shown.length === 0 && <p class="muted">{t('tables.noMatch')}</p>}
      <Pager page={current.page} pages={current.pages} total={shown.length} onPage={setPage} />
    </div>
  );
}
