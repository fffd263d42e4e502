import { request } from '../api/client';
import type { FunnelCounts } from './breedingRules';

// The breeding reads the core works out from every animal's events.

export interface BreedingStatus {
  status: string | null;
  calvings: number;
  last_calving: string | null;
  last_service: string | null;
  last_heat: string | null;
  services_since_calving: number;
  expected_calving: string | null;
  dry_off_by: string | null;
  dim: number | null;
  calving_interval_days: number | null;
  age_at_first_calving_months: number | null;
}

export interface HerdAnimalStatus extends BreedingStatus {
  animal_id: string;
  tag: string;
  stage: string;
}

export interface BreedingFigure {
  id: string;
  label: string;
  unit: string;
  value: number;
  n: number;
  minN: number;
  ok: number;
  alarm: number;
  good?: number;
  great?: number;
  state: string;
  direction: 'higher_better' | 'lower_better';
  trend?: { current: number; prior: number; change: number; up: boolean };
}

export interface BreedingAlert {
  label: string;
  // The catalogue key of the alert's words, when the core sends one.
  key?: string;
  severity: 'overdue' | 'warning';
  date: string;
  tag: string;
}

export interface HerdBreeding {
  today: string;
  timezone: string;
  vwp_days: number;
  animals: HerdAnimalStatus[];
  funnel: FunnelCounts;
  figures: BreedingFigure[];
  decomposition: { service_rate: number; conception_rate: number; pregnancy_rate: number; eligible: number };
  alerts: BreedingAlert[];
}

export interface Lactation {
  number: number | null;
  start: string;
  end: string;
  end_kind: 'calved_again' | 'in_progress' | 'left' | 'before_first';
  standard_days: number;
}

export interface AnimalBreeding extends BreedingStatus {
  animal_id: string;
  tag: string;
  today: string;
  fresh: boolean;
  past_vwp: boolean;
  predicted_calving: string | null;
  gestation_days: number;
  lactations: Lactation[];
}

export const getHerdBreeding = () => request<HerdBreeding>('GET', '/api/health/breeding');
export const getAnimalBreeding = (animalId: string) =>
  request<AnimalBreeding>('GET', `/api/health/breeding?animal_id=${encodeURIComponent(animalId)}`);
