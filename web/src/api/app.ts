import { api } from './client';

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

export interface AppStatus {
  phase: Phase;
  message: string | null;
  farm: FarmOfThisPc | null;
  report: DatabaseReport | null;
  version: string;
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
export const createFarm = (farm: NewFarm) => api.post<FarmOfThisPc>('/api/app/farm', farm);
