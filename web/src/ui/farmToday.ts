// Today's date in the farm's time zone, else in UTC. The farm's day, not
// the PC's, is the day records are kept by.
export function farmToday(timeZone: string | null | undefined, now = new Date()): string {
  const fmt = (zone: string) => {
    const parts = new Intl.DateTimeFormat('en-GB', { timeZone: zone, year: 'numeric', month: '2-digit', day: '2-digit' }).formatToParts(now);
    const part = (type: string) => parts.find((p) => p.type === type)?.value ?? '';
    return `${part('year')}-${part('month')}-${part('day')}`;
  };
  try {
    return fmt(timeZone || 'UTC');
  } catch {
    return fmt('UTC');
  }
}
