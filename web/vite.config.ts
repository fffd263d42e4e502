import { defineConfig } from 'vitest/config';
import { urduFont } from './plugins/urduFont.ts';

export default defineConfig({
  plugins: [urduFont()],
  oxc: {
    jsx: { runtime: 'automatic', importSource: 'preact' },
  },
  resolve: {
    alias: { react: 'preact/compat', 'react-dom': 'preact/compat' },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // One script and one style sheet: the host embeds exactly what is built.
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    target: 'es2022',
  },
  server: {
    // During `npm run dev` the API comes from a running `velmora serve`.
    proxy: process.env.VELMORA_API ? { '/api': process.env.VELMORA_API } : undefined,
  },
  test: {
    environment: 'happy-dom',
    environmentOptions: { happyDOM: { url: 'http://127.0.0.1:4000/' } },
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
