import { t } from '../i18n/locale';
// The photo is made smaller before it leaves: the longer side at most 2000
// pixels, sent as a JPEG of quality 0.85 named register.jpg.
export const PHOTO_SIDE = 2000;

export function scaledSize(width: number, height: number): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (longer <= PHOTO_SIDE) return { width, height };
  const k = PHOTO_SIDE / longer;
  return { width: Math.round(width * k), height: Math.round(height * k) };
}

export async function scalePhoto(file: Blob): Promise<Blob> {
  const bitmap = await createImageBitmap(file);
  const size = scaledSize(bitmap.width, bitmap.height);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  canvas.getContext('2d')?.drawImage(bitmap, 0, 0, size.width, size.height);
  bitmap.close();
  return new Promise((ok, fail) =>
    canvas.toBlob((b) => (b ? ok(b) : fail(new Error(t('milk.photoNotPrepared')))), 'image/jpeg', 0.85),
  );
}
