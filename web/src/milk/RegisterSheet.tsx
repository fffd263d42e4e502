import { t } from '../i18n/locale';
import type { Animal } from '../herd/herdApi';
import { listedAnimals } from './rules';

// The paper register a milker fills in by hand; only printed (see milk.css).
export function RegisterSheet({ animals }: { animals: Animal[] }) {
  const { shown } = listedAnimals(animals, false);
  return (
    <section class="milk-register" aria-hidden="true">
      <h1>{t('milk.sheet.title')}</h1>
      <p>{t('milk.sheet.hint')}</p>
      <p>{t('milk.sheet.date')}</p>
      <table>
        <thead>
          <tr>
            <th>{t('milk.sheet.tag')}</th>
            <th>{t('milk.sheet.morning')}</th>
            <th>{t('milk.sheet.afternoon')}</th>
            <th>{t('milk.sheet.evening')}</th>
          </tr>
        </thead>
        <tbody>
          {shown.map((a) => (
            <tr key={a.id}>
              <td>{a.tag_id}</td>
              <td />
              <td />
              <td />
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}
