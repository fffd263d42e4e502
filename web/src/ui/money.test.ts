import { describe, expect, it } from 'vitest';
import { fromPaise, round2, toPaise } from './money';

// The page's rounding is the core's: halves go up, and an amount a double
// holds a hair under its written value still rounds as written.
describe('money by the books rule', () => {
  it.each([
    [0.285, 29, 0.29],
    [1.005, 101, 1.01],
    [2.675, 268, 2.68],
    [-2.5, -250, -2.5],
    [-0.125, -12, -0.12],
    [19.99, 1999, 19.99],
    [1234567.894, 123456789, 1234567.89],
  ])('%f is %i paise and %f rupees', (rupees, paise, two) => {
    expect(toPaise(rupees)).toBe(paise);
    expect(round2(rupees)).toBe(two);
    expect(fromPaise(toPaise(two))).toBe(two);
  });
});
