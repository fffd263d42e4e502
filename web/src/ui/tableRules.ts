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

export function tagMatches(tag: string | null | undefined, search: string): boolean {
  const s = search.trim().toLowerCase();
  return s === '' || (tag ?? '').toLowerCase().includes(s);
}

// Every cell in double quotes with inner quotes doubled, one row a line.
export function csvText(headers: string[], rows: string[][]): string {
  const line = (cells: string[]) => cells.map((c) => `"${c.replace(/"/g, '""')}"`).join(',');
  return [line(headers), ...rows.map(line)].join('\n');
}

