import { t } from '../i18n/locale';
// The details a new person needs, as one text to copy or send: the
// password is shown once, on purpose, so the manager can hand it over.
// Written in the language the page shows, for the person it is sent to.
export const signInAt = (): string => t('team.handOver.at');

export function handOverText(name: string, loginId: string, password: string, at: string = signInAt()): string {
  return [
    t('team.handOver.title', { name }),
    t('team.handOver.open', { at }),
    t('team.handOver.loginId', { id: loginId }),
    t('team.handOver.password', { password }),
  ].join('\n');
}

export function whatsAppLink(text: string): string {
  return `https://wa.me/?text=${encodeURIComponent(text)}`;
}
