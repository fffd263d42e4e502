import { request } from '../api/client';
import type { Words } from '../ui/words';

// The health routes as the screens call them.

export interface HealthEvent {
  id: string;
  animal_id: string;
  event_type: string;
  date: string;
  withdrawal_end_date: string | null;
  notes: string | null;
  cost?: number | null;
  created_at?: string;
}

export interface Dose {
  id: string;
  animal_id: string;
  template_id: string | null;
  dose_number: number | null;
  date_given: string | null;
  next_due_date: string | null;
  lot_number: string | null;
  lot_id: string | null;
  route: string | null;
  status: string | null;
  administered_by: string | null;
  notes: string | null;
}

export interface Lot {
  id: string;
  template_id: string;
  lot_number: string;
  manufacturer: string | null;
  expiry_date: string;
  quantity_on_hand: number;
  standard_dose: string | null;
  cost?: number | null;
}

export interface Template {
  id: string;
  name: string;
  target_disease: string | null;
  dose_interval_days: number | null;
  is_core: boolean | null;
  primary_interval_days: number | null;
  min_age_days: number | null;
}

export interface Product {
  id: string;
  name: string;
  class: string | null;
  milk_withdrawal_days: number | null;
  meat_withdrawal_days: number | null;
}

export interface Campaign {
  id: string;
  template_id: string;
  target_group: string;
  planned_date: string;
  dose_number: number | null;
  frequency: string | null;
  lot_number: string | null;
  implemented: boolean | null;
  completed_date: string | null;
  notes: string | null;
}

export interface HealthAnimal {
  id: string;
  tag_id: string;
  sex: string | null;
  dob: string | null;
  life_stage: string | null;
  parity: number | null;
  status: string | null;
}

export interface BreedingEvent {
  id: string;
  animal_id: string;
  event_type: string;
  date: string;
  outcome: string | null;
  notes: string | null;
}

export interface SyncStep {
  id: string;
  instance_id: string;
  step_order: number | null;
  step_type: string | null;
  scheduled_date: string | null;
  completed_date: string | null;
  notes: string | null;
}

export interface HealthData {
  syncTemplates?: { id: string; name: string }[];
  syncInstances?: { id: string; animal_id: string; template_id: string | null; start_date: string | null; status: string | null }[];
  syncSteps?: SyncStep[];
  animals: HealthAnimal[];
  breeding: BreedingEvent[];
  health: HealthEvent[];
  vaccinations: Dose[];
  lots: Lot[];
  templates: Template[];
  products: Product[];
  campaigns: Campaign[];
}

export interface WithdrawalWarning {
  id: string;
  rule: 'WITHDRAWAL_MILK' | 'WITHDRAWAL_MEAT';
  animal_id: string;
  tag: string;
  title: Words;
  reason: Words;
  due_date: string;
  due_at: number;
  details: {
    drug: string | null;
    meat_safe_date: string | null;
    milk_days: number | null;
    meat_days: number | null;
    first_safe_milking_time?: string | null;
  };
}

export interface Withdrawals {
  warnings: WithdrawalWarning[];
  today: string;
  now: number;
  timezone: string;
}

export interface Timeline {
  animalId: string | null;
  health: { id: string; date: string; event_type: string; notes: string | null }[];
  breeding: { id: string; date: string; event_type: string; outcome: string | null; notes: string | null }[];
  vaccinations: {
    id: string;
    date_given: string;
    template_id: string | null;
    next_due_date: string | null;
    lot_number: string | null;
    notes: string | null;
  }[];
  templates: { id: string; name: string; target_disease: string | null }[];
}

export const getHealthData = () => request<HealthData>('GET', '/api/health/data');
export const getWithdrawals = (animalId?: string) =>
  request<Withdrawals>('GET', `/api/health/withdrawal${animalId ? `?animal_id=${encodeURIComponent(animalId)}` : ''}`);
export const getTimeline = (tag: string) =>
  request<Timeline>('GET', `/api/health/timeline?tag=${encodeURIComponent(tag)}`);

export interface RecordAnswer {
  ok: true;
  id: string;
  animal_tag: string;
  warnings?: string[] | null;
  status?: string;
  next_due_date?: string | null;
}

export const recordHealth = (body: Record<string, unknown>) => request<RecordAnswer>('POST', '/api/health-record', body);
export const addProduct = (body: Record<string, unknown>) => request<{ ok: true; id: string }>('POST', '/api/health/products', body);
export const addLot = (body: Record<string, unknown>) => request<{ ok: true; id: string }>('POST', '/api/health/lots', body);
export const vaccinate = (body: Record<string, unknown>) =>
  request<{ ok: true; id?: string; campaign_id?: string; given_count?: number }>('POST', '/api/vaccination', body);
