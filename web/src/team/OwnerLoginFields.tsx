import { t } from '../i18n/locale';
import { TextField } from '../ui/Field';

export interface OwnerLogin {
  ownerName: string;
  loginId: string;
  password: string;
  passwordAgain: string;
}

// The owner sets their login either while creating the farm or later on the
// Team page; both ask the same four things. Only the input names and the
// browser hints differ between the two forms.
export function OwnerLoginFields({
  value,
  onChange,
  names,
  autoComplete = false,
  loginIdPlaceholder,
}: {
  value: OwnerLogin;
  onChange: (patch: Partial<OwnerLogin>) => void;
  names: Record<keyof OwnerLogin, string>;
  autoComplete?: boolean;
  loginIdPlaceholder?: string;
}) {
  const hint = (token: string) => (autoComplete ? token : undefined);
  return (
    <>
      <TextField
        label={t('team.login.yourName')}
        name={names.ownerName}
        value={value.ownerName}
        autoComplete={hint('name')}
        onValue={(ownerName) => onChange({ ownerName })}
      />
      <TextField
        label={t('team.login.loginId')}
        name={names.loginId}
        placeholder={loginIdPlaceholder}
        value={value.loginId}
        autoComplete={hint('username')}
        onValue={(loginId) => onChange({ loginId })}
      />
      <TextField
        label={t('team.login.password')}
        name={names.password}
        type="password"
        value={value.password}
        autoComplete={hint('new-password')}
        onValue={(password) => onChange({ password })}
      />
      <TextField
        label={t('team.login.passwordAgain')}
        name={names.passwordAgain}
        type="password"
        value={value.passwordAgain}
        autoComplete={hint('new-password')}
        onValue={(passwordAgain) => onChange({ passwordAgain })}
      />
    </>
  );
}
