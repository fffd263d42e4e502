import { t } from '../i18n/locale';
import type { ComponentChildren } from 'preact';
import { chooseFinanceLang, financeLang, ft } from './financeLang';
import { directionOf } from '../i18n/languages';
import './finance.css';

// The finance screens draw in their own language and direction, whatever
// the rest of the program uses.
export function FinanceFrame({ children, class: cls }: { children: ComponentChildren; class?: string }) {
  const lang = financeLang.value;
  return (
    <div class={`page finance ${cls ?? ''}`} lang={lang} dir={directionOf(lang)}>
      {children}
    </div>
  );
}

export function FinanceLangButton() {
  const urdu = financeLang.value === 'ur';
  return (
    <button type="button" class="finance-lang" lang={urdu ? 'en' : 'ur'} aria-label={urdu ? t('finance.showIn.en') : t('finance.showIn.ur')}
      onClick={() => chooseFinanceLang(urdu ? 'en' : 'ur')}>
      {urdu ? 'English' : 'اردو'}
    </button>
  );
}

export function FinanceHeader({ title, sub, actions }: { title: string; sub?: ComponentChildren; actions?: ComponentChildren }) {
  return (
    <header class="page-header finance-header">
      <div>
        <h1>{title}</h1>
        {sub && <p class="muted">{sub}</p>}
      </div>
      <div class="page-actions no-print">
        {actions}
        <FinanceLangButton />
      </div>
    </header>
  );
}

export function BackLink({ href = '#/finance' }: { href?: string }) {
  return (
    <a class="back-link no-print" href={href}>
      {ft('finance.title')}
    </a>
  );
}
