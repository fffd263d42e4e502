import { t as tr } from '../i18n/locale';
import type { Dose, HealthAnimal, Lot, Template } from './healthApi';
import { addDays, daysBetween } from './rules';

// What the vaccination screens work out themselves: the course's next dose,
// lot alerts, due doses and coverage per disease.

export interface ProtocolShape {
  primaryDoses: number;
  primaryInterval: number | null;
  boosterInterval: number | null;
}

function namesFmd(t: Pick<Template, 'name' | 'target_disease'>): boolean {
  const name = (t.name || t.target_disease || '').toLowerCase();
  return name.includes('foot-and-mouth') || name.includes('fmd');
}

export function protocolShape(t: Template): ProtocolShape {
  const shape: ProtocolShape = namesFmd(t)
    ? { primaryDoses: 2, primaryInterval: 21, boosterInterval: 150 }
    : { primaryDoses: 1, primaryInterval: 0, boosterInterval: null };
  if (typeof t.primary_interval_days === 'number') shape.primaryInterval = t.primary_interval_days;
  return shape;
}

// The date the next dose falls due after dose `dose` given on `date`; ''
// when the course has none. A dose below 1 counts as 1.
export function nextDue(t: Template | undefined, dose: string, date: string): string {
  if (!t || !/^\d{4}-\d{2}-\d{2}$/.test(date)) return '';
  const n = Number(dose);
  const d = Number.isInteger(n) && n >= 1 ? n : 1;
  const s = protocolShape(t);
  const days = d < s.primaryDoses ? s.primaryInterval || null : s.boosterInterval;
  return days ? addDays(date, days) : '';
}

// "2" for a core foot-and-mouth template, else "1".
export function primaryDosesShown(t: Template): string {
  return t.is_core && namesFmd(t) ? '2' : '1';
}

export type LotAlert = 'Empty' | 'Low' | 'Exp soon' | 'OK';
export function lotAlert(lot: Lot, today: string): LotAlert {
  if (lot.quantity_on_hand <= 0) return 'Empty';
  if (lot.quantity_on_hand <= 5) return 'Low';
  if (daysBetween(today, lot.expiry_date) <= 30) return 'Exp soon';
  return 'OK';
}
const ALERT_KEYS: Record<LotAlert, string> = { Empty: 'empty', Low: 'low', 'Exp soon': 'expSoon', OK: 'ok' };
export const lotAlertText = (lot: Lot, today: string) => tr(`vacc.lots.state.${ALERT_KEYS[lotAlert(lot, today)]}`);

export interface LotNotice {
  text: string;
  date: string;
  tone: 'warn' | 'stop';
}

// Low stock (1 to 5 doses) and expiry from a day ago to 30 days ahead.
export function lotNotices(lots: Lot[], today: string): LotNotice[] {
  const out: LotNotice[] = [];
  for (const lot of lots) {
    if (lot.quantity_on_hand >= 1 && lot.quantity_on_hand <= 5)
      out.push({ text: tr('vacc.lots.lowNotice', { lot: lot.lot_number }), date: today, tone: 'warn' });
    const d = daysBetween(today, lot.expiry_date);
    if (d >= -1 && d <= 30)
      out.push({ text: tr('vacc.lots.expiresNotice', { date: lot.expiry_date, lot: lot.lot_number }), date: lot.expiry_date, tone: d < 0 ? 'stop' : 'warn' });
  }
  return out.sort((a, b) => a.date.localeCompare(b.date));
}

export interface Coverage {
  disease: string;
  templateId: string;
  covered: number;
  eligible: number;
  percent: number | null;
  missing: string[]; // animal ids not covered
}

function diseaseGroup(disease: string): 'whole_herd' | 'breeding_females' | 'calves' {
  const d = disease.toLowerCase();
  const words: [string, 'whole_herd' | 'breeding_females' | 'calves'][] = [
    ['fmd', 'whole_herd'], ['foot-and-mouth', 'whole_herd'],
    ['ibr', 'breeding_females'], ['pi3', 'breeding_females'], ['bvd', 'breeding_females'], ['brsv', 'breeding_females'],
    ['btv', 'breeding_females'], ['lepto', 'breeding_females'], ['leptospirosis', 'breeding_females'],
    ['scours', 'calves'], ['coronavirus', 'calves'], ['rotavirus', 'calves'],
  ];
  return words.find(([w]) => d.includes(w))?.[1] ?? 'whole_herd';
}

// Per target disease (the last template listed with it stands for it): the
// share of eligible active animals with a given dose of that template.
export function coverage(templates: Template[], animals: HealthAnimal[], doses: Dose[]): Coverage[] {
  const byDisease = new Map<string, Template>();
  for (const t of templates) if (t.target_disease) byDisease.set(t.target_disease, t);
  const active = animals.filter((a) => (a.status ?? 'active') === 'active' && a.life_stage);
  return [...byDisease.entries()].map(([disease, tpl]) => {
    const group = diseaseGroup(disease);
    const eligible = active.filter((a) =>
      group === 'calves' ? a.life_stage === 'calf' : group === 'breeding_females' ? a.sex === 'female' && a.life_stage !== 'calf' : true,
    );
    const given = new Set(
      doses.filter((d) => d.template_id === tpl.id && (d.status ? d.status === 'given' : !!d.date_given)).map((d) => d.animal_id),
    );
    const covered = eligible.filter((a) => given.has(a.id));
    return {
      disease,
      templateId: tpl.id,
      covered: covered.length,
      eligible: eligible.length,
      percent: eligible.length === 0 ? null : Math.round((covered.length / eligible.length) * 1000) / 10,
      missing: eligible.filter((a) => !given.has(a.id)).map((a) => a.id),
    };
  });
}

export function coverageStatus(c: Coverage): 'no data' | 'ok' | 'watch' | 'alarm' {
  if (c.percent === null || c.eligible < 12) return 'no data';
  return c.percent >= 90 ? 'ok' : c.percent >= 70 ? 'watch' : 'alarm';
}
export const coverageStatusText = (c: Coverage) => {
  const s = coverageStatus(c);
  return tr(`vacc.coverage.${s === 'no data' ? 'noData' : s}`);
};
