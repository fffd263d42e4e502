import { useId } from 'preact/hooks';

// Cancel (when the form has one) and the form's submit button. The submit button is grey only for a
// reason, and the reason shows above the buttons and is read as the button's
// description, so nobody is left guessing why Save does nothing. While the
// form sends, the button is grey without a reason: the wait is the reason.
export function FormActions(props: { cancel?: string; onCancel?: () => void; submit: string; why: string | null; busy?: boolean }) {
  const id = useId();
  const why = props.busy ? null : props.why;
  return (
    <>
      {why && (
        <p class="why-disabled" id={id}>
          {why}
        </p>
      )}
      <div class="actions">
        {props.cancel && <button type="button" onClick={props.onCancel}>{props.cancel}</button>}
        <button type="submit" class="primary" disabled={why !== null || props.busy} aria-describedby={why ? id : undefined}>
          {props.submit}
        </button>
      </div>
    </>
  );
}
