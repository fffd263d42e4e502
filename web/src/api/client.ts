import { t } from '../i18n/locale';
// Every call to the local API goes through here: JSON in and out, refusals
// turned into one message to show, and the page's own request activity
// counted (outside changes are only noticed while the page is quiet).

export class ApiError extends Error {
  override name = 'ApiError';
  constructor(
    message: string,
    readonly status: number,
    readonly code: string | null,
    // False when the text is ours (no answer, or an answer without a
    // message); screens then show their own fallback sentence instead.
    readonly fromServer: boolean,
    // The refusal's whole answer, for routes that add fields of their own.
    readonly body: unknown = null,
  ) {
    super(message);
  }
}

// Written when the failure happens, in the language then shown.
export const noAnswer = (): string => t('shell.noAnswer');
const badAnswer = (): string => t('shell.badAnswer');

// What the page's requests are doing right now.
export const activity = { running: 0, lastEndedAt: 0 };

function refusalFrom(status: number, body: unknown): ApiError {
  const b = body && typeof body === 'object' ? (body as Record<string, unknown>) : {};
  const code = typeof b.code === 'string' ? b.code : null;
  if (typeof b.error === 'string' && b.error.trim() !== '') return new ApiError(b.error, status, code, true, body);
  return new ApiError(t('shell.refused', { status }), status, code, false, body);
}

async function readJson(res: Response): Promise<unknown> {
  const text = await res.text();
  if (text === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw new ApiError(badAnswer(), res.status, null, false);
  }
}

export async function request<T>(method: string, path: string, body?: unknown): Promise<T> {
  const init: RequestInit = { method, headers: { Accept: 'application/json' }, credentials: 'same-origin' };
  if (body !== undefined) {
    init.body = JSON.stringify(body);
    init.headers = { ...init.headers, 'Content-Type': 'application/json' };
  }
  return send<T>(path, init);
}

// A file's bytes as the body (an uploaded backup), answered with JSON.
export function postBytes<T>(path: string, bytes: Blob, contentType: string): Promise<T> {
  return send<T>(path, {
    method: 'POST',
    headers: { Accept: 'application/json', 'Content-Type': contentType },
    credentials: 'same-origin',
    body: bytes,
  });
}

// A form with a file (a photo to read, a spreadsheet to import), answered
// with JSON. The browser writes the multipart body and its boundary.
export function postForm<T>(path: string, form: FormData): Promise<T> {
  return send<T>(path, { method: 'POST', headers: { Accept: 'application/json' }, credentials: 'same-origin', body: form });
}

async function send<T>(path: string, init: RequestInit): Promise<T> {
  activity.running++;
  try {
    let res: Response;
    try {
      res = await fetch(path, init);
    } catch {
      throw new ApiError(noAnswer(), 0, 'network', false);
    }
    const data = await readJson(res);
    // 202 is a write that waits on this computer for the Farm Server: it was
    // not applied yet, so callers must not treat it as done.
    if (res.status === 202 || !res.ok) throw refusalFrom(res.status, data);
    return data as T;
  } finally {
    activity.running--;
    activity.lastEndedAt = Date.now();
  }
}

export const api = {
  get: <T>(path: string) => request<T>('GET', path),
  post: <T>(path: string, body?: unknown) => request<T>('POST', path, body ?? {}),
  put: <T>(path: string, body: unknown) => request<T>('PUT', path, body),
  patch: <T>(path: string, body: unknown) => request<T>('PATCH', path, body),
  del: <T>(path: string) => request<T>('DELETE', path),
};

// The refusal's own words when the API gave some, else the screen's sentence.
export function messageOf(e: unknown, fallback: string): string {
  return e instanceof ApiError && e.fromServer ? e.message : fallback;
}
