import type { ComponentChildren } from 'preact';
import { t } from '../i18n/locale';

export function PageHeader({ title, description, actions }: { title: string; description?: string; actions?: ComponentChildren }) {
  return (
    <header class="page-header">
      <div>
        <h1>{title}</h1>
        {description && <p class="muted">{description}</p>}
      </div>
      {actions && <div class="page-actions">{actions}</div>}
    </header>
  );
}

export function Card({ title, description, children, class: cls }: { title?: string; description?: string; children?: ComponentChildren; class?: string }) {
  return (
    <section class={`card ${cls ?? ''}`}>
      {title && <h2 class="card-title">{title}</h2>}
      {description && <p class="muted">{description}</p>}
      {children}
    </section>
  );
}

export function Tag({ children }: { children: ComponentChildren }) {
  return <span class="tag">{children}</span>;
}

export function Loading() {
  return (
    <div class="loading" role="status" aria-live="polite">
      <div class="spinner" aria-hidden="true" />
      <span>{t('shell.loading')}</span>
    </div>
  );
}

export function NotForYou() {
  return (
    <div class="page">
      <PageHeader title={t('shell.notForYou')} description={t('shell.notForYouHint')} />
    </div>
  );
}
