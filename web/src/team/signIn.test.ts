import { afterEach, describe, expect, it } from 'vitest';
import { ApiError } from '../api/client';
import { setLocale } from '../i18n/locale';
import { signInRefusal } from './SignIn';

afterEach(() => setLocale('en'));

describe('what a refused sign-in shows', () => {
  const refusal = (code: string | null, message = 'Your login is switched off. Ask the farm owner.') =>
    new ApiError(message, 401, code, true);
  it.each([
    ['wrong_sign_in', 'Wrong login ID or password.'],
    ['sign_in_failed', 'Wrong login ID or password.'],
    ['too_many_tries', 'Too many wrong tries. Wait a minute and try again.'],
    ['rate_limited', 'Too many wrong tries. Wait a minute and try again.'],
    ['farm_server_offline', 'This computer cannot reach the Farm Server. Check that it is on and connected, then try again.'],
    ['login_disabled', 'Your login is switched off. Ask the farm owner.'],
    [null, 'Your login is switched off. Ask the farm owner.'],
  ])('code %s', (code, want) => {
    expect(signInRefusal(refusal(code))).toBe(want);
  });

  it('is in the chosen language', () => {
    setLocale('ur');
    expect(signInRefusal(refusal('wrong_sign_in'))).toBe('لاگ اِن آئی ڈی یا پاس ورڈ غلط ہے۔');
  });
});
