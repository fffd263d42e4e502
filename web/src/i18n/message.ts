// A small reader and writer for catalogue texts: plain text, {name},
// {name, number[, style]}, plural (with offset and =V selectors) and select.
// A text that breaks the syntax parses to null, and callers treat it as if the
// catalogue did not hold it.

export type Node =
  | string
  | { kind: 'arg'; name: string }
  | { kind: 'pound' }
  | { kind: 'plural'; name: string; offset: number; branches: Map<string, Node[]> }
  | { kind: 'select'; name: string; branches: Map<string, Node[]> };

export type PluralCategory = 'one' | 'other';
export type PluralRule = (n: number) => PluralCategory;
export type Args = Record<string, string | number | null | undefined>;

class SyntaxFault extends Error {}

const WHITE = /\s/;

class Reader {
  pos = 0;
  constructor(readonly src: string) {}

  get done(): boolean {
    return this.pos >= this.src.length;
  }
  peek(offset = 0): string {
    return this.src.charAt(this.pos + offset);
  }
  skipWhite(): void {
    while (!this.done && WHITE.test(this.peek())) this.pos++;
  }
  // A run of characters that holds no white space, comma or brace: names,
  // types and selectors.
  word(): string {
    const start = this.pos;
    while (!this.done) {
      const c = this.peek();
      if (WHITE.test(c) || c === ',' || c === '{' || c === '}') break;
      this.pos++;
    }
    return this.src.slice(start, this.pos);
  }
  expect(c: string): void {
    if (this.peek() !== c) throw new SyntaxFault(`expected ${c}`);
    this.pos++;
  }

  // depth 0 is the whole text; a branch ends at its closing brace.
  // `inPlural` says whether "#" stands for the enclosing plural's number.
  message(depth: number, inPlural: boolean): Node[] {
    const out: Node[] = [];
    let text = '';
    const flush = (): void => {
      if (text) out.push(text);
      text = '';
    };
    for (;;) {
      if (this.done) {
        if (depth > 0) throw new SyntaxFault('branch not closed');
        break;
      }
      const c = this.peek();
      if (c === "'") {
        const next = this.peek(1);
        if (next === "'") {
          text += "'";
          this.pos += 2;
        } else if (next === '{' || next === '}' || (inPlural && next === '#')) {
          this.pos++;
          text += this.quoted();
        } else {
          text += c;
          this.pos++;
        }
        continue;
      }
      if (c === '{') {
        flush();
        this.pos++;
        out.push(this.argument(inPlural));
        continue;
      }
      if (c === '}') {
        if (depth > 0) {
          this.pos++;
          break;
        }
        text += c;
        this.pos++;
        continue;
      }
      if (c === '#' && inPlural) {
        flush();
        out.push({ kind: 'pound' });
        this.pos++;
        continue;
      }
      text += c;
      this.pos++;
    }
    flush();
    return out;
  }

  // Called just after the opening apostrophe; returns the literal run.
  quoted(): string {
    let text = '';
    while (!this.done) {
      const c = this.peek();
      if (c === "'") {
        if (this.peek(1) === "'") {
          text += "'";
          this.pos += 2;
          continue;
        }
        this.pos++;
        return text;
      }
      text += c;
      this.pos++;
    }
    return text;
  }

  // Called just after "{".
  argument(inPlural: boolean): Node {
    this.skipWhite();
    const name = this.word();
    if (!name) throw new SyntaxFault('empty argument name');
    this.skipWhite();
    if (this.peek() === '}') {
      this.pos++;
      return { kind: 'arg', name };
    }
    this.expect(',');
    this.skipWhite();
    const type = this.word();
    this.skipWhite();
    switch (type) {
      case 'number':
        if (this.peek() === ',') {
          // The style only shapes how a number would be dressed up; values
          // are written as plain text, so it is read and dropped.
          this.pos++;
          while (!this.done && this.peek() !== '}') {
            if (this.peek() === '{') throw new SyntaxFault('brace in number style');
            this.pos++;
          }
        }
        this.expect('}');
        return { kind: 'arg', name };
      case 'plural': {
        this.expect(',');
        this.skipWhite();
        let offset = 0;
        if (this.src.startsWith('offset:', this.pos)) {
          this.pos += 'offset:'.length;
          this.skipWhite();
          const digits = /^\d+/.exec(this.src.slice(this.pos));
          if (!digits) throw new SyntaxFault('offset is not a whole number');
          offset = Number(digits[0]);
          this.pos += digits[0].length;
        }
        return { kind: 'plural', name, offset, branches: this.branches(true) };
      }
      case 'select':
        this.expect(',');
        return { kind: 'select', name, branches: this.branches(inPlural) };
      default:
        throw new SyntaxFault(`unknown argument type ${type}`);
    }
  }

  branches(inPlural: boolean): Map<string, Node[]> {
    const branches = new Map<string, Node[]>();
    for (;;) {
      this.skipWhite();
      if (this.done) throw new SyntaxFault('argument not closed');
      if (this.peek() === '}') {
        this.pos++;
        break;
      }
      const selector = this.word();
      if (!selector) throw new SyntaxFault('message without a selector');
      this.skipWhite();
      if (this.peek() !== '{') throw new SyntaxFault('selector without a message');
      this.pos++;
      const body = this.message(1, inPlural);
      if (!branches.has(selector)) branches.set(selector, body);
    }
    if (!branches.has('other')) throw new SyntaxFault('no other branch');
    return branches;
  }
}

export function parseMessage(src: string): Node[] | null {
  try {
    return new Reader(src).message(0, false);
  } catch (e) {
    if (e instanceof SyntaxFault) return null;
    throw e;
  }
}

// Numbers go into texts as plain decimals in both languages: no grouping,
// no exponent.
export function plainNumber(n: number): string {
  const s = String(n);
  if (!/e/i.test(s)) return s;
  return n.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
}

function valueText(v: string | number): string {
  return typeof v === 'number' ? plainNumber(v) : v;
}

function write(nodes: Node[], args: Args, rule: PluralRule, pound: string | null): string {
  let out = '';
  for (const node of nodes) {
    if (typeof node === 'string') {
      out += node;
      continue;
    }
    switch (node.kind) {
      case 'arg': {
        const v = args[node.name];
        out += v === undefined || v === null ? `{${node.name}}` : valueText(v);
        break;
      }
      case 'pound':
        out += pound ?? '#';
        break;
      case 'plural': {
        const v = args[node.name];
        const n = v === undefined || v === null ? NaN : Number(v);
        if (!Number.isFinite(n)) {
          out += write(node.branches.get('other')!, args, rule, null);
          break;
        }
        const shifted = n - node.offset;
        const branch =
          node.branches.get(`=${plainNumber(n)}`) ??
          node.branches.get(rule(shifted)) ??
          node.branches.get('other')!;
        out += write(branch, args, rule, plainNumber(shifted));
        break;
      }
      case 'select': {
        const v = args[node.name];
        const key = v === undefined || v === null ? '' : valueText(v);
        out += write(node.branches.get(key) ?? node.branches.get('other')!, args, rule, pound);
        break;
      }
    }
  }
  return out;
}

// Each distinct text is read once per page; a text that failed to parse is
// remembered as failed so it is not read again.
const parsed = new Map<string, Node[] | null>();

export function formatMessage(src: string, args: Args, rule: PluralRule): string | null {
  if (!src.includes('{') && !src.includes("'")) return src;
  let nodes = parsed.get(src);
  if (nodes === undefined) {
    nodes = parseMessage(src);
    parsed.set(src, nodes);
  }
  return nodes === null ? null : write(nodes, args, rule, null);
}
