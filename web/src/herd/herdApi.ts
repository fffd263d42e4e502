import { request } from '../api/client';

// The register's routes as the screens call them. Ids go into paths encoded,
// so a typed or pasted id can never reach another route.

export interface Animal {
  id: string;
  farm_id: string;
  tag_id: string;
  breed: string | null;
  sex: string;
  life_stage: string | null;
  dob: string | null;
  status: string;
  parity: number | null;
  notes: string | null;
  created_at: string;
}

export interface AnimalDetail extends Animal {
  sire_id: string | null;
  dam_id: string | null;
  sire: { tag_id: string } | null;
  dam: { tag_id: string } | null;
}

export interface Weight {
  id: string;
  date: string;
  kg: number;
  method: string;
  // The core's gain against the next older weight (it also sees the one
  // older than the oldest shown); null when there is none.
  gain_g_per_day?: number | null;
}

export interface MoneyEntry {
  id: string;
  date: string;
  kind: string;
  memo: string | null;
  amount: number;
  reversed: boolean;
  is_reversal: boolean;
}

export interface AnimalMoney {
  entries: MoneyEntry[];
  value: number;
}

export interface NewAnimal {
  tag_id: string;
  breed: string;
  sex: string;
  life_stage: string;
  dob?: string;
  parity?: string;
  sire_id?: string;
  dam_id?: string;
  notes?: string;
  purchase_price?: string;
  paid_from?: string;
  supplier_id?: string;
}

export type AnimalChange = Partial<Pick<Animal, 'tag_id' | 'breed' | 'sex' | 'life_stage' | 'status'>>;

export interface ExitBody {
  event: string;
  amount?: string;
  reason?: string;
  date?: string;
}

const one = (id: string) => `/api/animal/${encodeURIComponent(id)}`;

export const listAnimals = () => request<{ animals: Animal[] }>('GET', '/api/animals?status=all');
export const listActiveAnimals = () => request<{ animals: Animal[] }>('GET', '/api/animals?status=active');
export const getAnimal = (id: string) => request<{ animal: AnimalDetail }>('GET', one(id));
export const addAnimal = (body: NewAnimal) =>
  request<{ ok: true; animal_id: string; farm_id: string }>('POST', '/api/animals', body);
export const changeAnimal = (id: string, body: AnimalChange) =>
  request<{ ok: true; animal_id: string; animal: Animal }>('PATCH', one(id), body);
export const deleteAnimal = (id: string) =>
  request<{ ok: true; animal_id: string; removed: Record<string, number> }>('DELETE', one(id));
export const getWeights = (id: string) => request<{ weights: Weight[] }>('GET', `${one(id)}/weight`);
export const addWeight = (id: string, body: { date: string; kg: string; method: string }) =>
  request<{ ok: true; id: string }>('POST', `${one(id)}/weight`, body);
export const recordExit = (id: string, body: ExitBody) =>
  request<{ ok: true; animal_id: string; status: string }>('POST', `${one(id)}/event`, body);
export const getAnimalMoney = (id: string) =>
  request<AnimalMoney>('GET', `/api/finance/animal/${encodeURIComponent(id)}`);
