import { useState } from 'preact/hooks';
import { isDesktop } from '../host/bridge';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { downloadBlob } from '../ui/download';
import { downloadFarmData } from './exportApi';
import { ExportProgress } from './ExportProgress';
import { downloadFailure, downloadSaid, FALLBACK_NAME, type Said } from './rules';
import './export.css';

// Settings, for the owner: the whole farm in one ZIP file.
export function FarmDataCard() {
  const [running, setRunning] = useState(false);
  const [said, setSaid] = useState<Said[]>([]);

  const download = async () => {
    if (running) return;
    setRunning(true);
    setSaid([]);
    try {
      const data = await downloadFarmData();
      const inBrowser = !isDesktop();
      if (inBrowser) downloadBlob(data.name ?? FALLBACK_NAME, data.bytes);
      setSaid(downloadSaid(data, inBrowser));
    } catch (e) {
      setSaid([{ ok: false, text: downloadFailure(e) }]);
    } finally {
      setRunning(false);
    }
  };

  return (
    <Card title={t('export.farmData.title')} description={t('export.farmData.description')}>
      <ul class="export-points">
        <li>{t('export.farmData.pointFile')}</li>
        <li>{t('export.farmData.pointOwner')}</li>
        <li>{t('export.farmData.pointSafe')}</li>
      </ul>
      <div class="actions">
        <button type="button" class="primary" disabled={running} onClick={() => void download()}>
          {t('export.farmData.button')}
        </button>
      </div>
      <ExportProgress running={running ? 'download' : null} />
      {said.map((s) => (
        <p key={s.text} class={`${s.ok ? 'success' : 'error'} export-path`} role={s.ok ? 'status' : 'alert'}>
          {s.text}
        </p>
      ))}
    </Card>
  );
}
