import { t } from '../i18n/locale';
import { TextField } from '../ui/Field';

export const GIVEN_PASSWORD_MIN = 6;

// A password the manager chooses and then tells the person: it is shown as
// typed so it can be read out, and the browser does not fill it in.
export function GivenPasswordField(props: { label: string; name: string; value: string; onValue: (v: string) => void }) {
  return <TextField {...props} hint={t('team.member.passwordMin', { n: GIVEN_PASSWORD_MIN })} type="text" autoComplete="off" />;
}
