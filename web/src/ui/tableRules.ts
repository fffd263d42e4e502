// Rules of the sortable tables: search, sort order and the CSV text.

export type Cell = string | number | null;
export interface SortState {
  column: number;
  descending: boolean;
}

// A click sorts a new column descending; the same column again flips it.
export function nextSort(current: SortState | null, column: number): SortState {
  if (current && current.column === column) return { column, descending: !current.descending };
  return { column, descending: true };
}

export function sortRows<R>(rows: R[], sort: SortState | null, valueOf: (row: R, column: number) => Cell): R[] {
  if (!sort) return rows;
  const dir = sort.descending ? -1 : 1;
  return [...rows].sort((a, b) => {
    const x = valueOf(a, sort.column);
    const y = valueOf(b, sort.column);
    if (x === y) return 0;
    if (x === null) return 1;
    if (y === null) return -1;
    if (typeof x === 'number' && typeof y === 'number') return (x - y) * dir;
    return String(x).localeCompare(String(y), 'en', { numeric: true }) * dir;
  });
}

// A tag as a search compares it: without case and without its separators
// (a hyphen, a blank, a point, a slash, an underscore), so "PK-0121",
// "pk 0121" and "PK0121" find the same animal.
export function tagKey(text: string): string {
  return text.toLowerCase().replace(/[\s\-_./]/g, '');
}

export function tagMatches(tag: string | null | undefined, search: string): boolean {
  const s = search.trim().toLowerCase();
  if (s === '' || (tag ?? '').toLowerCase().includes(s)) return true;
  const key = tagKey(s);
  return key !== '' && tagKey(tag ?? '').includes(key);
}

// Every cell in double quotes with inner quotes doubled, one row a line.
export function csvText(headers: string[], rows: string[][]): string {
  const line = (cells: string[]) => cells.map((c) => `"${c.replace(/"/g, '""')}"`).join(',');
  return [line(headers), ...rows.map(line)].join('\n');
}

