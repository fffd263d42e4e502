import { beforeEach, describe, expect, it, vi } from 'vitest';
import { request } from '../api/client';
import { listRecords } from './milkApi';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const record = (id: string, date: string) => ({ id, animal_id: 'a', date, session: 'morning', volume_liters: 5 });

describe('listRecords', () => {
  beforeEach(() => vi.mocked(request).mockReset());

  it('follows the pages of a cut list to the end', async () => {
    vi.mocked(request)
      .mockResolvedValueOnce({ records: [record('1', '2025-12-12'), record('2', '2025-12-11')], truncated: true, next: '2025-12-11|2' })
      .mockResolvedValueOnce({ records: [record('3', '2025-12-11')], truncated: false, next: null });
    const got = await listRecords('2025-12-06', '2025-12-12');
    expect(got.records.map((r) => r.id)).toEqual(['1', '2', '3']);
    expect(vi.mocked(request).mock.calls).toEqual([
      ['GET', '/api/milk/records?since=2025-12-06&until=2025-12-12'],
      ['GET', '/api/milk/records?since=2025-12-06&until=2025-12-12&after=2025-12-11%7C2'],
    ]);
  });

  it('asks once when the list is whole', async () => {
    vi.mocked(request).mockResolvedValueOnce({ records: [record('1', '2025-12-12')], truncated: false, next: null });
    expect((await listRecords('2025-12-12')).records).toHaveLength(1);
    expect(vi.mocked(request)).toHaveBeenCalledTimes(1);
  });
});
