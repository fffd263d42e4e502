// The details a new person needs, as one text to copy or send: the
// password is shown once, on purpose, so the manager can hand it over.
export const SIGN_IN_AT = 'Velmora on this computer';

export function handOverText(name: string, loginId: string, password: string, at: string = SIGN_IN_AT): string {
  return [`Velmora sign-in for ${name}`, `Open: ${at}`, `Login ID: ${loginId}`, `Password: ${password}`].join('\n');
}

export function whatsAppLink(text: string): string {
  return `https://wa.me/?text=${encodeURIComponent(text)}`;
}
