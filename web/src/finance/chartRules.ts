// Bars of a chart in a box of the given height: one zero line, bars above
// it for amounts over 0 and below it for losses.
export interface BarBox {
  y: number;
  height: number;
}

export function scaleOf(values: number[], height: number): { zero: number; bar: (v: number) => BarBox } {
  const max = Math.max(0, ...values);
  const min = Math.min(0, ...values);
  const span = max - min || 1;
  const zero = (max / span) * height;
  return {
    zero,
    bar: (v) => {
      const h = (Math.abs(v) / span) * height;
      return v >= 0 ? { y: zero - h, height: h } : { y: zero, height: h };
    },
  };
}
