import { About } from './About';
import { Home } from './Home';
import { makeRegistry, type PatternDef, type ScreenDef } from './registry';
import { Settings } from './Settings';
import { Team } from '../team/Team';
import { Books } from '../finance/Books';
import { FinanceHome } from '../finance/FinanceHome';
import { PartyPage } from '../finance/PartyPage';
import { Statements } from '../finance/Statements';
import { AnimalList } from '../herd/AnimalList';
import { AnimalPage } from '../herd/AnimalPage';
import { YourHerd } from '../herd/YourHerd';
import { Backups } from '../backups/Backups';
import { ExportRecords } from '../export/ExportRecords';
import { HealthHome } from '../health/HealthHome';
import { HomeDoNotSell, JobsTile, TodoCard } from '../health/HomeJobs';
import { Treatments } from '../health/Treatments';
import { Vaccination } from '../health/Vaccination';
import { Breeding } from '../health/Breeding';
import { Milk } from '../milk/Milk';
import { MilkSales } from '../milk/sales/MilkSales';
import { MilkTodayCard, MilkWeekCard } from '../milk/MilkTodayCard';
import { AnimalsTile } from '../herd/AnimalsTile';
import { MoneyTiles, ThisMonthCard } from '../finance/HomeMoney';
import { FeedsPrices } from '../ration/FeedsPrices';
import { RationEditor } from '../ration/RationEditor';
import { Rations } from '../ration/Rations';
import { addHomeCard, addHomeFigure } from './homeSlots';
import { Accounts } from '../crops/Accounts';
import { Budget } from '../crops/Budget';
import { CropPage } from '../crops/CropPage';
import { Crops } from '../crops/Crops';
import { Costing } from '../crops/Costing';
import { FeedStore } from '../feed_store/FeedStore';
import { Tmr } from '../tmr/Tmr';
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
// Finance: the home with its entry form, a person's account, the statements.
registerScreen({ path: '/finance', render: () => createElement(FinanceHome, null) });
registerScreen({ path: '/finance/reports', render: () => createElement(Statements, null) });
registerPattern({ prefix: '/finance/parties/', render: ({ id }) => createElement(PartyPage, { id: id ?? '' }) });
registerScreen({ path: '/herd', render: () => createElement(YourHerd, null) });
registerScreen({ path: '/animals', render: () => createElement(AnimalList, null) });
registerPattern({ prefix: '/animals/', render: ({ id, route }) => createElement(AnimalPage, { id: id ?? '', query: route.query }) });
registerScreen({ path: '/backups', render: () => createElement(Backups, null) });
registerScreen({ path: '/export', render: () => createElement(ExportRecords, null) });
// Health: treatments, withdrawal, breeding and vaccinations.
registerScreen({ path: '/health', render: () => createElement(HealthHome, null) });
registerScreen({ path: '/health/treatments', render: ({ route }) => createElement(Treatments, { query: route.query }) });
registerScreen({ path: '/health/breeding', render: ({ route }) => createElement(Breeding, { query: route.query }) });
registerScreen({ path: '/health/vaccination', render: () => createElement(Vaccination, null) });
addHomeFigure(40, JobsTile);
addHomeCard(10, TodoCard);
addHomeCard(20, HomeDoNotSell);
registerScreen({ path: '/milk', render: () => createElement(Milk, null) });
registerScreen({ path: '/milk/sales', render: () => createElement(MilkSales, null) });
// Home's figures and cards of the herd, milk and money.
addHomeFigure(10, MilkTodayCard);
addHomeFigure(20, AnimalsTile);
addHomeFigure(30, MoneyTiles);
addHomeCard(30, MilkWeekCard);
addHomeCard(40, ThisMonthCard);
// Rations and the feed list with its prices; a ration's own page (or a new one).
registerScreen({ path: '/ration', render: () => createElement(Rations, null) });
registerScreen({ path: '/ration/feeds', render: () => createElement(FeedsPrices, null) });
registerScreen({ path: '/ration/tmr', render: () => createElement(Tmr, null) });
registerPattern({ prefix: '/ration/', render: ({ id, route }) => createElement(RationEditor, { id: id ?? '', query: route.query }) });
// Crops: the plan, a crop's page, and the money screens.
registerScreen({ path: '/crops', render: () => createElement(Crops, null) });
registerScreen({ path: '/crops/costs', render: () => createElement(Costing, null) });
registerScreen({ path: '/crops/accounts', render: () => createElement(Accounts, null) });
registerScreen({ path: '/crops/budget', render: () => createElement(Budget, null) });
registerPattern({ prefix: '/crops/', render: ({ id }) => createElement(CropPage, { id: id ?? '' }) });
registerScreen({ path: '/feed-store', render: () => createElement(FeedStore, null) });
