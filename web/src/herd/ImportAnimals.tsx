import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { seesMoney } from './access';
import { Dialog } from '../ui/Dialog';
import { importAnimals, type AnimalImportResult } from './importApi';

export const SAMPLE_ANIMALS = '/sample-animals.csv';

function Explanation({ money }: { money: boolean }) {
  return (
    <div class="import-help">
      <p>
        {t('imports.animals.intro')} <strong>tag_id</strong> {t('imports.animals.required')}{' '}
        {t('imports.animals.columns')} {money && 'purchase_price, '}notes.
      </p>
      <p>
        {t('imports.animals.parents')} <strong>{t('imports.animals.parentsTags')}</strong>
        {t('imports.animals.parentsFile')}
        {money && ` ${t('imports.animals.purchase')}`}
      </p>
      <p>{t('imports.animals.active')}</p>
    </div>
  );
}

function Result({ result }: { result: AnimalImportResult }) {
  return (
    <div class="import-result" role="status">
      <p>
        <strong>{t('imports.animals.imported', { count: result.imported })}</strong>
        {result.duplicates > 0 && <> · {t('imports.animals.duplicates', { count: result.duplicates })}</>}
      </p>
      {result.errors.length > 0 && (
        <ul class="import-messages">
          {result.errors.map((m, i) => <li key={i}>{m}</li>)}
        </ul>
      )}
    </div>
  );
}

// "Import Records": a CSV or Excel file of animals, read and checked by the
// core; what was not imported is listed row by row.
export function ImportAnimalsDialog({ onClose, onImported }: { onClose: () => void; onImported: () => void }) {
  const [file, setFile] = useState<File | null>(null);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<AnimalImportResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const submit = async (e: Event) => {
    e.preventDefault();
    if (!file || busy) return;
    setBusy(true);
    setError(null);
    setResult(null);
    try {
      const answer = await importAnimals(file);
      setResult(answer);
      if (answer.imported > 0) onImported();
    } catch (err) {
      setError(messageOf(err, t('imports.animals.failed')));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog title={t('imports.animals.title')} onClose={onClose}>
      <form onSubmit={submit}>
        <Explanation money={seesMoney.value} />
        {!file && (
          <p>
            <a href={SAMPLE_ANIMALS} download="sample-animals.csv">{t('imports.animals.sample')}</a>
          </p>
        )}
        <label class="field">
          <span class="field-label">{t('imports.animals.choose')}</span>
          <input type="file" name="file" accept=".csv,.xlsx,.xls,text/csv"
            onChange={(e) => { setFile(e.currentTarget.files?.[0] ?? null); setResult(null); setError(null); }} />
        </label>
        {error && <p class="error" role="alert">{error}</p>}
        {result && <Result result={result} />}
        <div class="actions">
          <button type="button" onClick={onClose}>{result ? t('imports.close') : t('animals.cancel')}</button>
          <button type="submit" class="primary" disabled={!file || busy}>
            {busy ? t('imports.animals.importing') : t('imports.animals.import')}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
