import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, PageHeader } from '../shell/Page';
import { countRecords, exportRecords, type ExportedRecords, type RecordCounts } from './exportApi';
import { ExportProgress } from './ExportProgress';
import { leftOut, recordsFailure, thousands, titleOf } from './rules';
import './export.css';

type Counting = { state: 'counting' } | { state: 'failed'; message: string } | { state: 'counted'; counts: RecordCounts };

function WhatIsExported({ counts }: { counts: RecordCounts }) {
  return (
    <Card title={t('export.records.whatTitle')}>
      <table class="export-table">
        <thead>
          <tr>
            <th scope="col">{t('export.records.colWhat')}</th>
            <th scope="col">{t('export.records.colCount')}</th>
            <th scope="col">{t('export.records.colFile')}</th>
          </tr>
        </thead>
        <tbody>
          {counts.tables.map((c) => (
            <tr key={c.table} class={leftOut(c) ? 'left-out' : ''}>
              <td>{titleOf(c.table)}</td>
              {leftOut(c) ? (
                <td colSpan={2}>{t('export.records.leftOut')}</td>
              ) : (
                <>
                  <td class="count">{thousands(c.count)}</td>
                  <td>{c.file}</td>
                </>
              )}
            </tr>
          ))}
        </tbody>
      </table>
      <p class="muted">{t('export.records.whatTotal', { count: thousands(counts.total), n: counts.total })}</p>
    </Card>
  );
}

function Saved({ made }: { made: ExportedRecords }) {
  return (
    <div role="status">
      <p class="success export-path">{t('export.records.saved', { n: made.files.length, path: made.path })}</p>
      <p class="muted">{t('export.records.savedHelp', { folder: made.folder, count: thousands(made.total), n: made.total })}</p>
    </div>
  );
}

export function ExportRecords() {
  const [counting, setCounting] = useState<Counting>({ state: 'counting' });
  const [running, setRunning] = useState(false);
  const [made, setMade] = useState<ExportedRecords | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  const count = async () => {
    try {
      setCounting({ state: 'counted', counts: await countRecords() });
    } catch (e) {
      setCounting({ state: 'failed', message: e instanceof Error ? e.message : String(e) });
    }
  };
  useEffect(() => {
    void count();
  }, []);

  const run = async () => {
    if (running) return;
    setRunning(true);
    setMade(null);
    setFailure(null);
    try {
      const done = await exportRecords();
      setMade(done);
      setCounting({ state: 'counted', counts: { tables: done.tables, total: done.total, money: counting.state === 'counted' && counting.counts.money } });
    } catch (e) {
      setFailure(recordsFailure(e));
    } finally {
      setRunning(false);
    }
  };

  const ready = counting.state === 'counted';
  return (
    <div class="page export-records">
      <PageHeader title={t('export.records.title')} description={t('export.records.description')} />
      <div class="cards">
        <Card>
          <p>{t('export.records.explain')}</p>
          <div class="actions">
            <button type="button" class="primary" disabled={!ready || running} onClick={() => void run()}>
              {t('export.records.button')}
            </button>
          </div>
          {!ready && counting.state === 'counting' && <p class="muted">{t('export.records.waitForCounts')}</p>}
          <ExportProgress running={running ? 'records' : null} />
          {made && <Saved made={made} />}
          {failure && (
            <p class="error" role="alert">
              {failure}
            </p>
          )}
        </Card>
        {counting.state === 'failed' && (
          <Card>
            <p class="error" role="alert">
              {t('export.records.countFailed', { message: counting.message })}
            </p>
          </Card>
        )}
        {counting.state === 'counted' && <WhatIsExported counts={counting.counts} />}
      </div>
    </div>
  );
}
