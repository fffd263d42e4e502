import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../i18n/locale';
import { noteLines, notesWords } from './notes';

afterEach(() => setLocale('en'));

describe('a record’s notes as words', () => {
  it.each([
    ['labels each detail the core writes', 'admin_time: 19:00 | administered_by: Aslam | drug: Oxytet',
      [['Time given', '19:00'], ['Given by', 'Aslam'], ['Medicine', 'Oxytet']]],
    ['keeps a free note and an unknown key as written', 'dose: 10 ml | Called the vet: she came at 3 | colour: red | looks better',
      [['Dose', '10 ml'], [null, 'Called the vet: she came at 3'], [null, 'colour: red'], [null, 'looks better']]],
    ['names a chosen route and outcome in words, keeps a typed one', 'route: oral | outcome: cured | quarter: LF | outcome: half better',
      [['How given', 'By mouth'], ['Outcome', 'Cured'], ['Quarter', 'LF'], ['Outcome', 'half better']]],
    ['skips empty pieces and a known key with no value', ' | drug: | | vet: Dr Aslam |',
      [['Vet', 'Dr Aslam']]],
    ['names the chosen words of a calving, keeps a typed one', 'service_type: Natural (bull) | calf_sex: female | placenta: retained | calf_sex: twin bulls',
      [['Service', 'Natural (bull)'], ['Calf', 'Female'], ['Afterbirth', 'Retained'], ['Calf', 'twin bulls']]],
    ['shows a value that holds a colon whole', 'event_time: 06:30', [['Time', '06:30']]],
  ] as const)('%s', (_, notes, want) => {
    expect(noteLines(notes).map((l) => [l.label, l.text])).toEqual(want);
  });

  it('has nothing to show for no notes', () => {
    expect(noteLines(null)).toEqual([]);
    expect(notesWords('')).toBeNull();
  });

  it('joins the lines for a table cell and the CSV', () => {
    expect(notesWords('drug: Oxytet | looks better')).toBe('Medicine: Oxytet; looks better');
  });

  it('labels in Urdu when Urdu is chosen', () => {
    setLocale('ur');
    expect(noteLines('drug: Oxytet | route: oral')).toEqual([
      { label: 'دوا', text: 'Oxytet' },
      { label: 'دوا دینے کا طریقہ', text: 'منہ سے' },
    ]);
  });
});
