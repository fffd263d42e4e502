import type { ComponentChildren } from 'preact';
import type { Route } from './router';

// Screens are added here by their own subsystem (see screens.ts). The
// navigation only offers entries whose screen is registered, so a part of
// the program that is not built yet never shows up as a dead link.

export interface ScreenProps {
  route: Route;
  // The percent-decoded id of a pattern screen (`/animals/<id>`).
  id?: string;
}

export interface ScreenDef {
  path: string;
  render: (props: ScreenProps) => ComponentChildren;
}

export interface PatternDef {
  prefix: string; // ends with "/"
  render: (props: ScreenProps) => ComponentChildren;
}

export interface Registry {
  screens: Map<string, ScreenDef>;
  patterns: PatternDef[];
}

export function makeRegistry(): Registry {
  return { screens: new Map(), patterns: [] };
}

export function decodeSegment(s: string): string {
  try {
    return decodeURIComponent(s);
  } catch {
    return s;
  }
}

export interface Resolved {
  def: { render: (props: ScreenProps) => ComponentChildren };
  id?: string;
}

// Exact paths first, then the patterns in their order, else Home. A pattern
// takes one more path segment, and never a path that has a screen of its own
// (`/crops/costs` is not a sowing).
export function resolve(reg: Registry, path: string, home: string): Resolved | null {
  const exact = reg.screens.get(path);
  if (exact) return { def: exact };
  for (const pattern of reg.patterns) {
    if (!path.startsWith(pattern.prefix)) continue;
    const rest = path.slice(pattern.prefix.length);
    if (rest === '' || rest.includes('/')) continue;
    return { def: pattern, id: decodeSegment(rest) };
  }
  const fallback = reg.screens.get(home);
  return fallback ? { def: fallback } : null;
}
