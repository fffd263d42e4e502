import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import type { Plugin } from 'vite';

// The Urdu font must sit at fixed, unhashed addresses: the style sheet names
// them and the desktop host serves them under these keys.
const require = createRequire(import.meta.url);
const fontDir = join(dirname(require.resolve('@fontsource/noto-nastaliq-urdu/package.json')), 'files');

const FONTS: Record<string, string> = {
  'fonts/NotoNastaliqUrdu-Regular.woff2': 'noto-nastaliq-urdu-arabic-400-normal.woff2',
  'fonts/NotoNastaliqUrdu-Bold.woff2': 'noto-nastaliq-urdu-arabic-700-normal.woff2',
};

const README = `Noto Nastaliq Urdu, weights 400 (Regular) and 700 (Bold), Arabic-script subset,
in WOFF2. Taken from the npm package @fontsource/noto-nastaliq-urdu at build time
(files noto-nastaliq-urdu-arabic-400-normal.woff2 and -700-normal.woff2).
The font is licensed under the SIL Open Font License 1.1.
It is used only for Urdu text; nothing is fetched from the internet.
`;

function fileFor(name: string): Buffer | string | null {
  if (name === 'fonts/README.txt') return README;
  const src = FONTS[name];
  return src ? readFileSync(join(fontDir, src)) : null;
}

export function urduFont(): Plugin {
  return {
    name: 'velmora-urdu-font',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const body = fileFor((req.url ?? '').replace(/^\//, '').split('?')[0] ?? '');
        if (body === null) return next();
        res.setHeader('Content-Type', typeof body === 'string' ? 'text/plain; charset=utf-8' : 'font/woff2');
        res.end(body);
      });
    },
    generateBundle() {
      for (const fileName of [...Object.keys(FONTS), 'fonts/README.txt']) {
        this.emitFile({ type: 'asset', fileName, source: fileFor(fileName)! });
      }
    },
  };
}
