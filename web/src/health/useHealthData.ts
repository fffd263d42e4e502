import { useLoad } from '../ui/useLoad';
import { getHealthData, getWithdrawals, type HealthData, type Withdrawals } from './healthApi';

export interface HealthRead {
  data: HealthData;
  withdrawals: Withdrawals;
}

const readHealth = (): Promise<HealthRead> =>
  Promise.all([getHealthData(), getWithdrawals()]).then(([data, withdrawals]) => ({ data, withdrawals }));

// The health data and today's withdrawal warnings, loaded together; reload
// after a write. An answer that comes after a newer read was asked, or after
// the screen closed, is dropped, so a slow first read never draws over the
// record just saved.
export function useHealthData(fallback: string) {
  return useLoad(readHealth, fallback);
}
