import { About } from './About';
import { Home } from './Home';
import { makeRegistry, type PatternDef, type ScreenDef } from './registry';
import { Settings } from './Settings';
import { Team } from '../team/Team';
import { Books } from '../finance/Books';
import { AnimalList } from '../herd/AnimalList';
import { AnimalPage } from '../herd/AnimalPage';
import { YourHerd } from '../herd/YourHerd';
import { Backups } from '../backups/Backups';
import { HealthIndex } from '../health/HealthIndex';
import { Treatments } from '../health/Treatments';
import { Vaccination } from '../health/Vaccination';
import { Breeding } from '../health/Breeding';
import { Milk } from '../milk/Milk';
import { MilkTodayCard } from '../milk/MilkTodayCard';
import { homeCards } from './Home';
import { createElement } from 'preact';

// The one place screens join the program. A subsystem adds its screens (and
// pattern screens such as `/animals/<id>`) here; its navigation entry then
// appears by itself, in the list's fixed order.
export const registry = makeRegistry();

export function registerScreen(def: ScreenDef): void {
  registry.screens.set(def.path, def);
}

export function registerPattern(def: PatternDef): void {
  registry.patterns.push(def);
}

registerScreen({ path: '/dashboard', render: () => createElement(Home, null) });
registerScreen({ path: '/settings', render: () => createElement(Settings, null) });
registerScreen({ path: '/about', render: () => createElement(About, null) });
registerScreen({ path: '/team', render: () => createElement(Team, null) });
registerScreen({ path: '/finance/books', render: () => createElement(Books, null) });
registerScreen({ path: '/herd', render: () => createElement(YourHerd, null) });
registerScreen({ path: '/animals', render: () => createElement(AnimalList, null) });
registerPattern({ prefix: '/animals/', render: ({ id, route }) => createElement(AnimalPage, { id: id ?? '', query: route.query }) });
registerScreen({ path: '/backups', render: () => createElement(Backups, null) });
// Health: treatments, withdrawal, breeding and vaccinations.
registerScreen({ path: '/health', render: () => createElement(HealthIndex, null) });
registerScreen({ path: '/health/treatments', render: ({ route }) => createElement(Treatments, { query: route.query }) });
registerScreen({ path: '/health/breeding', render: ({ route }) => createElement(Breeding, { query: route.query }) });
registerScreen({ path: '/health/vaccination', render: () => createElement(Vaccination, null) });
registerScreen({ path: '/milk', render: () => createElement(Milk, null) });
homeCards.push(MilkTodayCard);
