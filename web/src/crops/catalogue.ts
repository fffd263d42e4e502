// What the crop forms offer: the cost categories in the order of the
// official cost-of-production sheets, the units, the items each category
// suggests and the guide rates shown until the farm has paid a rate itself.

export const CATEGORIES = [
  'land_prep', 'seed', 'fertiliser', 'water', 'spray', 'labour', 'harvesting', 'transport', 'land_rent', 'other',
] as const;

export const STEP_KINDS = [...CATEGORIES, 'cut'] as const;

export const UNITS = [
  'acre', 'bag', 'kg', 'litre', 'hour', 'man-day', 'irrigation', 'trolley', 'trip', 'tonne', 'maund', 'lump sum',
] as const;

// The months short of green fodder; screens mark them.
export const SHORT_MONTHS = [5, 6, 10, 11];

export const ITEMS: Record<string, string[]> = {
  land_prep: ['Rotavator', 'Disc harrow', 'Ploughing', 'Deep ploughing (chisel or MB plough)', 'Cultivator', 'Planking',
    'Laser levelling', 'Ridging', 'Bed making', 'Bund making', 'Stubble clearing', 'Tractor hire', 'Diesel for tractor'],
  seed: ['Hybrid maize seed', 'Maize seed (open pollinated)', 'Berseem seed', 'Oats seed', 'Sorghum seed', 'Sadabahar seed',
    'Millet seed', 'Lucerne seed', 'Rhodes grass seed', 'Ryegrass seed', 'Barley seed', 'Mustard (sarson) seed', 'Guar seed',
    'Cowpea (lobia) seed', 'Jantar seed', 'Mott cuttings', 'Wheat seed', 'Seed treatment', 'Seed transport', 'Sowing labour',
    'Drill or planter'],
  fertiliser: ['DAP', 'Urea', 'SOP', 'MOP (potash)', 'NP', 'CAN', 'SSP', 'Ammonium sulphate', 'Zinc', 'Boron', 'Gypsum',
    'Micronutrient mix', 'Foliar fertiliser', 'Humic acid', 'Farmyard manure', 'Poultry manure', 'Slurry spreading',
    'Fertiliser transport and spreading'],
  water: ['Canal water (abiana)', 'Tubewell irrigation', 'Bought tubewell water', 'Diesel for pump', 'Electricity for tubewell',
    'Engine oil for pump', 'Tubewell repair', 'Solar pump service', 'Irrigation labour', 'Watercourse cleaning'],
  spray: ['Weedicide', 'Insecticide', 'Fungicide', 'Granules', 'Armyworm spray', 'Rodent bait', 'Spray labour', 'Sprayer hire',
    'Drone spray', 'Hoeing', 'Hand weeding'],
  labour: ['Daily-wage labour', 'Cutting labour', 'Weeding labour', 'Loading and unloading labour', 'Field watchman',
    'Farm hand wage (crop share)'],
  harvesting: ['Chopper contractor', 'Manual cutting', 'Mower', 'Reaper', 'Combine', 'Thresher', 'Silage polythene sheet',
    'Silage inoculant', 'Pit packing tractor', 'Silage baling and wrapping', 'Silage bags', 'Molasses', 'Hay baling',
    'Bags (bardana) and twine'],
  transport: ['Trolley to farm', 'Tractor trolley hire', 'Truck', 'Loader', 'Freight to mandi'],
  land_rent: ['Land rent share', 'Land rent (theka) instalment', 'Lease advance'],
  other: ['Land tax', 'Ushr', 'Machinery repair', 'Tractor service and oil', 'Implement hire', 'Soil and water testing',
    'Crop insurance', 'Commission (arhti)', 'Market fee', 'Other'],
};

export interface GuideRate {
  item: string;
  unit: string;
  rate: number;
  asOf: string;
  source: string; // a key under crops.source in the catalogues
}

export const GUIDE_RATES: GuideRate[] = [
  { item: 'DAP', unit: 'bag', rate: 16055, asOf: 'Jul 2026', source: 'official' },
  { item: 'Urea', unit: 'bag', rate: 4646, asOf: 'Jul 2026', source: 'official' },
  { item: 'NP', unit: 'bag', rate: 10101, asOf: 'Jul 2026', source: 'official' },
  { item: 'CAN', unit: 'bag', rate: 4283, asOf: 'Jul 2026', source: 'official' },
  { item: 'SOP', unit: 'bag', rate: 16885, asOf: '2026', source: 'retailListing' },
  { item: 'Farmyard manure', unit: 'trolley', rate: 4000, asOf: '2023-24', source: 'api' },
  { item: 'Rotavator', unit: 'acre', rate: 2500, asOf: '2022-23', source: 'api' },
  { item: 'Ploughing', unit: 'acre', rate: 2500, asOf: '2023-24', source: 'api' },
  { item: 'Planking', unit: 'acre', rate: 1250, asOf: '2023-24', source: 'api' },
  { item: 'Laser levelling', unit: 'acre', rate: 3500, asOf: '2023-24', source: 'api' },
  { item: 'Canal water (abiana)', unit: 'acre', rate: 1650, asOf: 'Kharif 2026', source: 'punjab' },
  { item: 'Tubewell irrigation', unit: 'irrigation', rate: 1500, asOf: '2023-24', source: 'api' },
  { item: 'Weedicide', unit: 'acre', rate: 3000, asOf: '2023-24', source: 'apiSpray' },
  { item: 'Daily-wage labour', unit: 'man-day', rate: 1600, asOf: '2023-24', source: 'api' },
  { item: 'Hybrid maize seed', unit: 'bag', rate: 15000, asOf: '2026', source: 'retailAcre' },
  { item: 'Oats seed', unit: 'kg', rate: 300, asOf: '2025-26', source: 'retail' },
  { item: 'Wheat seed', unit: 'kg', rate: 150, asOf: '2023-24', source: 'api' },
  { item: 'Chopper contractor', unit: 'acre', rate: 8000, asOf: '2022', source: 'smeda' },
];

// The unit a known item is bought in: its guide rate's unit.
export function unitOfItem(item: string): string | null {
  const g = GUIDE_RATES.find((r) => r.item.toLowerCase() === item.trim().toLowerCase());
  return g ? g.unit : null;
}
