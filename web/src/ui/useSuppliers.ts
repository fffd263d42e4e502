import { useEffect, useState } from 'preact/hooks';
import { readSuppliers, type Supplier } from './paidWith';

// The farm's suppliers for a purchase form, read once the person may see
// money; null until read (or when the books' people cannot be read). An
// answer after the form closed is dropped. The second value adds a supplier
// the form has just made, so it stays offered.
export function useSuppliers(seesMoney: boolean): [Supplier[] | null, (made: Supplier) => void] {
  const [suppliers, setSuppliers] = useState<Supplier[] | null>(null);
  useEffect(() => {
    if (!seesMoney) return;
    let current = true;
    void readSuppliers().then((s) => current && setSuppliers(s));
    return () => {
      current = false;
    };
  }, [seesMoney]);
  const add = (made: Supplier) => setSuppliers((s) => [...(s ?? []), made]);
  return [suppliers, add];
}
