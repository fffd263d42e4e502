// Money on the page follows the core's one rule for a stored amount: add
// 2^-52, times 100, half up, over 100. Amounts sent to the core and the
// figures worked out from them on a screen use it, so a total on screen is
// the total the books keep. Whole paise are the exact form.
export function toPaise(rupees: number): number {
  return Math.floor((rupees + 2 ** -52) * 100 + 0.5);
}

export function fromPaise(paise: number): number {
  return paise / 100;
}

// Two decimals by that rule.
export function round2(rupees: number): number {
  return fromPaise(toPaise(rupees));
}
