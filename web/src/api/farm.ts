import { api } from './client';

export interface FarmDetails {
  name: string;
  timezone: string | null;
  country: string | null;
  role: string;
}

export interface FarmSections {
  feed_store: boolean;
  tmr: boolean;
}

export type SectionKey = keyof FarmSections;

export const getFarm = () => api.get<FarmDetails>('/api/farm');
export const saveFarm = (body: { name: string; timezone: string; country?: string }) =>
  api.patch<{ ok: true }>('/api/farm', body);
export const getSections = () => api.get<{ sections: FarmSections; canChange: boolean }>('/api/farm/sections');
export const setSection = (key: SectionKey, on: boolean) =>
  api.put<{ sections: FarmSections }>('/api/farm/sections', { [key]: on });
