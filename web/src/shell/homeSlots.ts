import type { ComponentType } from 'preact';

// Subsystems add their Home pieces here with a place number, so Home keeps
// one order whichever module registers first: figure tiles in a row (milk
// today 10, animals 20, money 30, jobs 40), then cards (to do 10, do not sell
// 20, the milk week 30, this month 40). What this computer runs is on About,
// not here: Home is the day's work at a glance.
type Slot = { place: number; show: ComponentType };
export const homeFigures: Slot[] = [];
export const homeCards: Slot[] = [];

function addTo(list: Slot[], place: number, show: ComponentType): void {
  list.push({ place, show });
  list.sort((a, b) => a.place - b.place);
}

export const addHomeFigure = (place: number, show: ComponentType) => addTo(homeFigures, place, show);
export const addHomeCard = (place: number, show: ComponentType) => addTo(homeCards, place, show);
