import { t } from '../i18n/locale';

// Long lists are shown a page at a time, so a herd of thousands draws as fast
// as one of fifty and every row stays reachable by keyboard.
export const PAGE_SIZE = 50;

export function pageOf<T>(items: T[], page: number): { rows: T[]; page: number; pages: number } {
  const pages = Math.max(1, Math.ceil(items.length / PAGE_SIZE));
  const p = Math.min(Math.max(0, page), pages - 1);
  return { rows: items.slice(p * PAGE_SIZE, (p + 1) * PAGE_SIZE), page: p, pages };
}

export function Pager({ page, pages, total, onPage }: { page: number; pages: number; total: number; onPage: (p: number) => void }) {
  if (pages <= 1) return null;
  const from = page * PAGE_SIZE + 1;
  const to = Math.min(total, (page + 1) * PAGE_SIZE);
  return (
    <nav class="pager" aria-label={t('animals.pages.label')}>
      <button type="button" disabled={page === 0} onClick={() => onPage(page - 1)}>{t('animals.pages.previous')}</button>
      <span aria-live="polite">{t('animals.pages.shown', { from, to, total })}</span>
      <button type="button" disabled={page >= pages - 1} onClick={() => onPage(page + 1)}>{t('animals.pages.next')}</button>
    </nav>
  );
}
