import type { NewFarm } from '../api/app';

export interface NewFarmForm {
  name: string;
  country: string;
  timezone: string;
  ownerName: string;
  loginId: string;
  password: string;
  passwordAgain: string;
}

// A catalogue key: the screen writes it in the language shown.
export const PASSWORDS_DIFFER = 'setup.passwordsDiffer';

// Turns the form into the request body, or gives the one message that stops
// it. The login is set with the farm as soon as any of its fields is filled.
export function newFarmRequest(form: NewFarmForm): { body: NewFarm } | { refusal: string } {
  const body: NewFarm = { name: form.name, country: form.country };
  if (form.country) body.timezone = form.timezone;
  const loginTouched = [form.ownerName, form.loginId, form.password, form.passwordAgain].some((v) => v !== '');
  if (loginTouched) {
    if (form.password !== form.passwordAgain) return { refusal: PASSWORDS_DIFFER };
    body.login = { name: form.ownerName, loginId: form.loginId, password: form.password };
  }
  return { body };
}
