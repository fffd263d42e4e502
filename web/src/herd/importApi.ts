import { ApiError, postForm, request } from '../api/client';

// The routes that read a spreadsheet file on this computer: importing
// animals, and checking a milk file before the milk screen saves it.

export interface AnimalImportResult {
  ok: boolean;
  imported: number;
  duplicates: number;
  errors: string[];
}

export interface MilkImportRecord {
  animal_id: string;
  date: string;
  session: string;
  litres: number;
  fat_pct: number | null;
  protein_pct: number | null;
  scc: number | null;
}

export interface MilkFileCheck {
  records: MilkImportRecord[];
  errors: string[];
}

export interface MilkSaved {
  ok: true;
  added: number;
  replaced: number;
}

function formWith(file: File, fields: Record<string, string> = {}): FormData {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) form.append(name, value);
  form.append('file', file, file.name);
  return form;
}

// Every row refused is a 400 whose answer holds the rows' messages and no
// `error` text: it is a result to show, not a failure.
function rowRefusals(e: unknown): string[] | null {
  if (!(e instanceof ApiError) || e.status !== 400) return null;
  const b = e.body as { errors?: unknown } | null;
  return b && Array.isArray(b.errors) ? b.errors.filter((x): x is string => typeof x === 'string') : null;
}

export async function importAnimals(file: File): Promise<AnimalImportResult> {
  try {
    return await postForm<AnimalImportResult>('/api/animals/import', formWith(file));
  } catch (e) {
    const errors = rowRefusals(e);
    if (errors) return { ok: false, imported: 0, duplicates: 0, errors };
    throw e;
  }
}

export const checkMilkFile = (file: File, defaultDate: string) =>
  postForm<MilkFileCheck>('/api/milk/import/check', formWith(file, { default_date: defaultDate }));

// One batch through the milk save; only the columns a record has are sent,
// so a file without fat keeps the fat already recorded.
export function saveMilkBatch(records: MilkImportRecord[]): Promise<MilkSaved> {
  const rows = records.map((r) => {
    const row: Record<string, string | number> = { animal_id: r.animal_id, date: r.date, session: r.session, litres: r.litres };
    if (r.fat_pct !== null) row.fat_pct = r.fat_pct;
    if (r.protein_pct !== null) row.protein_pct = r.protein_pct;
    if (r.scc !== null) row.scc = r.scc;
    return row;
  });
  return request<MilkSaved>('PUT', '/api/milk/records', { rows });
}
