import { t } from '../i18n/locale';
import { TextField } from './Field';
import { withHow, type PaidHow, type PaidWith, type Supplier } from './paidWith';
import { SelectField, type Option } from './Select';

// The question "how was it paid?" with the ways a purchase offers, and for
// credit the supplier it is owed to. `ways` lists the choices in order;
// credit is left out when the suppliers cannot be read (`suppliers` null).
// `labels` may name a way in the form's own words (an animal's "Farm cash").
export function PaidWithFields(props: {
  label: string;
  name: string;
  ways: PaidHow[];
  value: PaidWith;
  suppliers: Supplier[] | null;
  labels?: Partial<Record<PaidHow, string>>;
  onValue: (v: PaidWith) => void;
}) {
  const { value: v, suppliers } = props;
  const ways = props.ways.filter((w) => w !== 'credit' || suppliers !== null);
  const options: Option[] = [['', t('paidWith.choose')], ...ways.map((w): Option => [w, props.labels?.[w] ?? t(`paidWith.${w}`)])];
  return (
    <>
      <SelectField label={props.label} name={props.name} value={v.how} options={options} required
        onValue={(how) => props.onValue(withHow(v, how as PaidHow | ''))} />
      {v.how === 'credit' && suppliers && (
        <SelectField label={t('paidWith.supplier')} name={`${props.name}-supplier`} value={v.supplier} required
          hint={t('paidWith.owedHint')}
          options={[['', t('paidWith.choose')], ...suppliers.map((s): Option => [s.id, s.name]), ['new', t('paidWith.addSupplier')]]}
          onValue={(supplier) => props.onValue({ ...v, supplier })} />
      )}
      {v.how === 'credit' && v.supplier === 'new' && (
        <TextField label={t('paidWith.supplierName')} name={`${props.name}-new-supplier`} maxLength={80} value={v.newName}
          onValue={(newName) => props.onValue({ ...v, newName })} />
      )}
    </>
  );
}
