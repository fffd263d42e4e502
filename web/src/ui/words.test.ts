import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../i18n/locale';
import { wordsText } from './words';

// The core sends keys and values; these are the sentences a farmer reads.
describe('a job told in words from the catalogue', () => {
  afterEach(() => setLocale('en'));
  it.each([
    [{ key: 'tasks.HEAT_WATCH.reason', values: { days: 1, dim: 40, vwp: '30' } },
      'Heat detected 1 day ago · DIM 40 · open, past VWP (30 d) · no service recorded'],
    [{ key: 'tasks.HEAT_WATCH.recordReason', values: { days: 0, dim: -1, age: 420, vwp: '60' } },
      'Heat detected today · age 420d · before VWP (60 d) — wait to breed'],
    [{ key: 'tasks.WITHDRAWAL_MILK.reason', values: { drug: 'Oxytet', date: '2025-12-15', time: '22:00' } },
      'Oxytet treated; first safe milking 2025-12-15 @ 22:00'],
    [{ key: 'tasks.WITHDRAWAL_MILK.reason', values: { drug: '', date: '2025-12-15', time: '' } },
      'treated; first safe milking 2025-12-15'],
    [{ key: 'tasks.WITHDRAWAL_MEAT.reason', values: { drug: 'Oxytet', date: '2026-01-09', days: '28' } },
      'Oxytet meat withdrawal ends 2026-01-09 (28d)'],
    [{ key: 'tasks.OPEN_PAST_VWP_NOT_BRED.reason', values: { dim: -1, vwp: '60', served: 12 } },
      'Open no calving · past VWP (60d) · last service 12d ago'],
    [{ key: 'tasks.VACCINE_LOW_STOCK.lowTitle', values: { vaccine: '', lot: 'L1', left: '8' } },
      '💉 Vaccine lot L1 low (8 left)'],
    [{ key: 'tasks.SYNC_STEP_DUE.title', values: { name: '', step: 'GnRH' } }, 'Sync: GnRH step overdue'],
    [{ key: 'tasks.DRY_OFF_DUE.reason', values: { date: '2026-03-01', days: 2, dim: -1, before: '60' } },
      'Due to dry-off 2026-03-01 (2d) — predicted calving in 60d'],
  ])('%j', (words, english) => {
    expect(wordsText(words)).toBe(english);
  });

  it('reads the same job in Urdu without English words', () => {
    setLocale('ur');
    const text = wordsText({ key: 'tasks.WITHDRAWAL_MILK.title', values: { tag: 'VM0002' } });
    expect(text).toContain('VM0002');
    expect(text.replace('VM0002', '')).not.toMatch(/[A-Za-z]/);
  });

  it('shows an old sentence as it came, and nothing for none', () => {
    expect(wordsText('⛔ C001: DO NOT ADD TO TANK')).toBe('⛔ C001: DO NOT ADD TO TANK');
    expect(wordsText(null)).toBe('');
  });
});
