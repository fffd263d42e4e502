import { useState } from 'preact/hooks';
import { ApiError } from '../api/client';
import { checkMilkFile, saveMilkBatch, type MilkImportRecord, type MilkSaved } from '../herd/importApi';
import { t } from '../i18n/locale';

// "Import from Excel or CSV file" on the milk screen: the core reads the
// file and checks every row against the farm's active animals; the records
// are then saved through the milk save in batches, so a farm's whole milk
// book goes in without one request growing too large.

export const SAMPLE_MILK = '/samples/milk_records_sample.csv';
export const BATCH_SIZE = 500;
export const MESSAGES_SHOWN = 20;

// What the file's ending says about reading it: CSV and text, or a workbook.
export function fileKindOf(name: string): { kind: 'text' | 'workbook' } | { kind: 'unknown'; ending: string } {
  const dot = name.lastIndexOf('.');
  const ending = dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  if (ending === 'csv' || ending === 'txt') return { kind: 'text' };
  if (ending === 'xlsx' || ending === 'xls') return { kind: 'workbook' };
  return { kind: 'unknown', ending };
}

export function batchesOf<T>(items: readonly T[], size = BATCH_SIZE): T[][] {
  const out: T[][] = [];
  for (let i = 0; i < items.length; i += size) out.push(items.slice(i, i + size));
  return out;
}

// Why a batch failed, in the person's words.
export function refusalText(e: unknown): string {
  if (e instanceof ApiError) {
    if (e.status === 401) return t('imports.milk.signedOut');
    if (e.status === 0) return t('imports.milk.noAnswer');
    if (e.fromServer) return e.message;
  }
  return t('imports.milk.saveFailed');
}

// Whether a failed batch may have been saved all the same: no answer came,
// or the server failed while it worked.
const mayHaveSaved = (e: unknown) => !(e instanceof ApiError) || e.status === 0 || e.status >= 500;

export function failureText(e: unknown, saved: number, total: number, batch: number): string {
  const rest = mayHaveSaved(e) ? t('imports.milk.restUnsure', { batch }) : t('imports.milk.restNot');
  return `${refusalText(e)} ${t('imports.milk.savedBefore', { saved, total })}${rest}${t('imports.milk.again')}`;
}

export interface SaveOutcome {
  added: number;
  replaced: number;
  saved: number;
  failure: string | null;
}

// Batches in order; a batch refused with 409 (a milking written meanwhile)
// is sent once more. The first failure stops the import; what was saved
// before it stays saved.
export async function saveInBatches(
  records: readonly MilkImportRecord[],
  save: (batch: MilkImportRecord[]) => Promise<MilkSaved>,
  onProgress: (saved: number) => void,
): Promise<SaveOutcome> {
  const out: SaveOutcome = { added: 0, replaced: 0, saved: 0, failure: null };
  for (const batch of batchesOf(records)) {
    let answer: MilkSaved;
    try {
      try {
        answer = await save(batch);
      } catch (e) {
        if (!(e instanceof ApiError) || e.status !== 409) throw e;
        answer = await save(batch);
      }
    } catch (e) {
      out.failure = failureText(e, out.saved, records.length, batch.length);
      return out;
    }
    out.added += answer.added;
    out.replaced += answer.replaced;
    out.saved += batch.length;
    onProgress(out.saved);
  }
  return out;
}

type State =
  | { step: 'idle' }
  | { step: 'checking' }
  | { step: 'saving'; saved: number | null; total: number }
  | { step: 'done'; imported: number; replaced: number; messages: string[]; failure: string | null }
  | { step: 'failed'; message: string };

function Messages({ messages }: { messages: string[] }) {
  if (messages.length === 0) return null;
  const more = messages.length - MESSAGES_SHOWN;
  return (
    <ul class="import-messages">
      {messages.slice(0, MESSAGES_SHOWN).map((m, i) => <li key={i}>{m}</li>)}
      {more > 0 && <li>{t('imports.milk.more', { count: more })}</li>}
    </ul>
  );
}

function Outcome({ state }: { state: State }) {
  switch (state.step) {
    case 'checking':
      return <p role="status">{t('imports.milk.reading')}</p>;
    case 'saving':
      return (
        <div role="status">
          <progress max={state.total} value={state.saved ?? undefined} />
          <p>
            {state.saved === null
              ? t('imports.milk.saving', { total: state.total })
              : t('imports.milk.progress', { saved: state.saved, total: state.total })}{' '}
            {t('imports.milk.keepOpen')}
          </p>
        </div>
      );
    case 'done':
      return (
        <div class="import-result" role={state.failure ? 'alert' : 'status'}>
          {state.failure && <p class="error">{state.failure}</p>}
          <p>
            <strong>{t('imports.milk.imported', { count: state.imported })}</strong>
            {state.replaced > 0 && <> · {t('imports.milk.replaced', { count: state.replaced })}</>}
          </p>
          <Messages messages={state.messages} />
        </div>
      );
    case 'failed':
      return <p class="error" role="alert">{state.message}</p>;
    default:
      return null;
  }
}

export function MilkImportCard({ defaultDate, onSaved }: { defaultDate: string; onSaved: () => void }) {
  const [file, setFile] = useState<File | null>(null);
  const [state, setState] = useState<State>({ step: 'idle' });
  const busy = state.step === 'checking' || state.step === 'saving';

  const run = async () => {
    if (!file || busy) return;
    const kind = fileKindOf(file.name);
    if (kind.kind === 'unknown') return setState({ step: 'failed', message: t('imports.milk.badType', { ending: kind.ending }) });
    setState({ step: 'checking' });
    let checked;
    try {
      checked = await checkMilkFile(file, defaultDate);
    } catch (e) {
      const noReader = e instanceof ApiError && e.status === 501 && kind.kind === 'workbook';
      return setState({ step: 'failed', message: noReader ? t('imports.milk.noReader') : refusalText(e) });
    }
    const total = checked.records.length;
    setState({ step: 'saving', saved: null, total });
    const outcome = await saveInBatches(checked.records, saveMilkBatch, (saved) => setState({ step: 'saving', saved, total }));
    setState({ step: 'done', imported: outcome.added + outcome.replaced, replaced: outcome.replaced, messages: checked.errors, failure: outcome.failure });
    if (outcome.saved > 0) onSaved();
  };

  return (
    <section class="card milk-import" aria-labelledby="milk-import-title">
      <h2 id="milk-import-title">{t('imports.milk.title')}</h2>
      <p>{t('imports.milk.help')}</p>
      <p>
        <a href={SAMPLE_MILK} download="milk_records_sample.csv">{t('imports.milk.sample')}</a>
      </p>
      <label class="field">
        <span class="field-label">{t('imports.milk.choose')}</span>
        <input type="file" name="milk-file" accept=".csv,.txt,.xlsx,.xls" disabled={busy}
          onChange={(e) => { setFile(e.currentTarget.files?.[0] ?? null); setState({ step: 'idle' }); }} />
      </label>
      <div class="actions">
        <button type="button" class="primary" disabled={!file || busy} onClick={run}>{t('imports.milk.import')}</button>
      </div>
      <Outcome state={state} />
    </section>
  );
}
