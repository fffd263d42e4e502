import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { getHealthData, getWithdrawals, type HealthData, type Withdrawals } from './healthApi';

export type HealthLoad =
  | { state: 'loading' }
  | { state: 'failed'; message: string }
  | { state: 'loaded'; data: HealthData; withdrawals: Withdrawals };

// The health data and today's withdrawal warnings, loaded together; reload
// after a write.
export function useHealthData(fallback: string): [HealthLoad, () => void] {
  const [load, setLoad] = useState<HealthLoad>({ state: 'loading' });
  const [version, setVersion] = useState(0);
  useEffect(() => {
    Promise.all([getHealthData(), getWithdrawals()]).then(
      ([data, withdrawals]) => setLoad({ state: 'loaded', data, withdrawals }),
      (e: unknown) => setLoad({ state: 'failed', message: messageOf(e, fallback) }),
    );
  }, [version]);
  return [load, () => setVersion((v) => v + 1)];
}
