import type { ComponentChildren } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { labelOf, t } from '../i18n/locale';
import { LanguageSwitch } from '../i18n/LanguageSwitch';
import { Icon } from './icons';
import { active, sheetOpen, shownEntries, sidebarCollapsed, signedIn, toggleSidebar } from './layout';
import { SECTIONS, bottomBar, type NavEntry } from './nav';
import { HOME_PATH, hrefOf, route } from './router';
import { farm, signOutNow } from './startup';
import { ThemeSwitch } from './ThemeSwitch';

function farmName(): string {
  return farm.value?.name || t('shell.dairyFarm');
}

function NavLink({ entry, compact, onPick }: { entry: NavEntry; compact?: boolean; onPick?: () => void }) {
  const label = labelOf(entry.key, entry.label);
  const isActive = active.value === entry;
  return (
    <a
      class={`nav-link${isActive ? ' active' : ''}`}
      href={hrefOf(entry.path)}
      aria-current={isActive ? 'page' : undefined}
      title={compact ? label : undefined}
      onClick={onPick}
    >
      <Icon name={entry.path} />
      <span class="nav-label">{label}</span>
    </a>
  );
}

function NavSections({ compact, onPick }: { compact?: boolean; onPick?: () => void }) {
  const entries = shownEntries.value;
  return (
    <>
      {SECTIONS.map((section) => {
        const inSection = entries.filter((e) => e.section === section.id);
        if (inSection.length === 0) return null;
        const heading = labelOf(section.key, section.label);
        return (
          <div class="nav-section" key={section.id}>
            {!compact && <h2 class="nav-heading">{heading}</h2>}
            <ul aria-label={heading}>
              {inSection.map((e) => (
                <li key={e.path}>
                  <NavLink entry={e} compact={compact} onPick={onPick} />
                </li>
              ))}
            </ul>
          </div>
        );
      })}
    </>
  );
}

// The signed-in person and "Sign out", only while the farm has logins.
function PersonBlock() {
  const p = signedIn.value;
  if (!p) return null;
  return (
    <div class="person">
      <span class="person-name">
        {p.name} · {p.loginId}
      </span>
      <button type="button" onClick={() => void signOutNow()}>
        {t('common.signOut')}
      </button>
    </div>
  );
}

function Sidebar() {
  const collapsed = sidebarCollapsed.value;
  return (
    <aside class={`sidebar${collapsed ? ' collapsed' : ''}`} aria-label={t('shell.navigation')}>
      <div class="brand">
        {!collapsed && (
          <div class="brand-text">
            <div class="brand-name">{farmName()}</div>
            <div class="brand-sub">{t('shell.farmManagement')}</div>
          </div>
        )}
        <button
          type="button"
          class="icon-button flip-rtl"
          onClick={toggleSidebar}
          aria-label={collapsed ? t('shell.openSidebar') : t('shell.collapseSidebar')}
          aria-expanded={!collapsed}
        >
          <Icon name={collapsed ? 'expand' : 'collapse'} />
        </button>
      </div>
      <nav class="nav">
        <NavSections compact={collapsed} />
      </nav>
      {!collapsed && (
        <div class="sidebar-foot">
          <PersonBlock />
          <ThemeSwitch />
          <LanguageSwitch />
        </div>
      )}
    </aside>
  );
}

function MenuSheet() {
  const ref = useRef<HTMLDivElement>(null);
  const close = () => {
    sheetOpen.value = false;
  };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') close();
    };
    document.addEventListener('keydown', onKey);
    ref.current?.querySelector<HTMLElement>('a, button')?.focus();
    return () => document.removeEventListener('keydown', onKey);
  }, []);
  return (
    <div class="sheet-backdrop" onClick={(e) => e.target === e.currentTarget && close()}>
      <div class="sheet" role="dialog" aria-modal="true" aria-label={t('shell.menu')} ref={ref}>
        <div class="sheet-head">
          <span class="brand-name">{farmName()}</span>
          <button type="button" class="icon-button" onClick={close} aria-label={t('shell.closeMenu')}>
            <Icon name="close" />
          </button>
        </div>
        <nav class="nav">
          <NavSections onPick={close} />
        </nav>
        <div class="sheet-row">
          <span>{t('language.label')}</span>
          <LanguageSwitch />
        </div>
        {signedIn.value && (
          <div class="sheet-row">
            <PersonBlock />
          </div>
        )}
      </div>
    </div>
  );
}

function NarrowBars() {
  const { entries, more } = bottomBar(shownEntries.value, active.value);
  const open = () => {
    sheetOpen.value = true;
  };
  return (
    <>
      <header class="topbar">
        <a class="brand-name" href={hrefOf(HOME_PATH)}>
          {farmName()}
        </a>
        <button type="button" class="icon-button" onClick={open} aria-label={t('shell.menu')} aria-haspopup="dialog">
          <Icon name="menu" />
        </button>
      </header>
      <nav class="bottombar" aria-label={t('shell.main')}>
        {entries.map((e) => (
          <NavLink key={e.path} entry={e} />
        ))}
        {more && (
          <button type="button" class="nav-link active" onClick={open}>
            <Icon name="more" />
            <span class="nav-label">{t('shell.more')}</span>
          </button>
        )}
      </nav>
    </>
  );
}

export function Frame({ children }: { children: ComponentChildren }) {
  const mainRef = useRef<HTMLElement>(null);
  const { path, query } = route.value;
  // The sheet never outlives a change of screen.
  useEffect(() => {
    sheetOpen.value = false;
  }, [path, query]);
  return (
    <div class={`frame${sidebarCollapsed.value ? ' sidebar-collapsed' : ''}`}>
      <a
        class="skip-link"
        href="#main"
        onClick={(e) => {
          // The address's "#" part is the route, so the jump is done by hand.
          e.preventDefault();
          mainRef.current?.focus();
        }}
      >
        {t('shell.skipToContent')}
      </a>
      <Sidebar />
      <NarrowBars />
      <main id="main" class="main" tabIndex={-1} ref={mainRef}>
        {children}
      </main>
      {sheetOpen.value && <MenuSheet />}
    </div>
  );
}
