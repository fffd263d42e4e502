import { api } from './client';
import { currentLockMinutes } from '../auth/lockMinutes';
import type { Person, Role } from '../shell/gate';

export type Phase = 'setup' | 'ready' | 'error';

export interface FarmOfThisPc {
  farmId: string;
  userId: string;
  name: string;
  timezone: string | null;
}

export interface DatabaseReport {
  ready: boolean;
  animals: number;
  tables: number;
  clientId: string;
  storage: 'file' | 'opfs' | 'idb';
}

export interface SignedInPerson {
  userId: string;
  farmId: string;
  name: string;
  loginId: string;
  role: Role;
  access: Person['access'];
}

export interface AppStatus {
  phase: Phase;
  message: string | null;
  farm: FarmOfThisPc | null;
  report: DatabaseReport | null;
  version: string;
  // Who is signed in on this computer, and whether the farm has logins at
  // all; a core without logins leaves both out.
  person?: SignedInPerson | null;
  loginsExist?: boolean;
}

export interface Zone {
  name: string;
  offset: string;
}

export interface Country {
  code: string;
  name: string;
  zones: Zone[];
}

export interface NewFarm {
  name: string;
  country?: string;
  timezone?: string;
  login?: { name: string; loginId: string; password: string };
}

export const appStatus = () => api.get<AppStatus>('/api/app/status');
export const countries = () => api.get<Country[]>('/api/app/countries');
// Whatever signs a person in tells the core the idle lock's minutes, so the
// core ends the session as the page's lock would.
export const createFarm = (farm: NewFarm) =>
  api.post<FarmOfThisPc>('/api/app/farm', { ...farm, lock_minutes: currentLockMinutes() });
export const signIn = (loginId: string, password: string) =>
  api.post<{ person: SignedInPerson }>('/api/app/sign-in', { login_id: loginId, password, lock_minutes: currentLockMinutes() });
// The page saw input: the core restarts the idle lock's minutes.
export const reportActivity = () => api.post<{ ok: true }>('/api/app/activity');
export const signOut = () => api.post<{ ok: true }>('/api/app/sign-out');
export const changePassword = (current: string, next: string) => api.post<{ ok: true }>('/api/app/password', { current, next });
