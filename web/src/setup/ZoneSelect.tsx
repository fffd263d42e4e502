import type { Zone } from '../api/app';
import { t } from '../i18n/locale';
import { zoneLabel } from './countries';

// The placeholder option carries the current value, so the form keeps its
// zone while there is no country to offer zones from.
export function ZoneSelect({ zones, value, onValue }: { zones: Zone[]; value: string; onValue: (zone: string) => void }) {
  return (
    <select name="timezone" value={value} disabled={zones.length === 0} onChange={(e) => onValue(e.currentTarget.value)}>
      {zones.length === 0 ? (
        <option value={value}>{t('setup.chooseCountryFirst')}</option>
      ) : (
        zones.map((z) => (
          <option key={z.name} value={z.name}>
            {zoneLabel(z)}
          </option>
        ))
      )}
    </select>
  );
}
