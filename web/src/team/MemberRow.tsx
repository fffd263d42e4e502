import { t } from '../i18n/locale';
import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Tag } from '../shell/Page';
import { ErrorText } from '../ui/Field';
import { accessSummary, findJob, jobLabel } from './access';
import { AccessEditor } from './AccessEditor';
import { GivenPasswordField, GIVEN_PASSWORD_MIN } from './GivenPasswordField';
import { removeMember, setMemberPassword, type Member } from './teamApi';

export function displayName(m: Member): string {
  return m.name || m.login_id || t('team.member.unnamed');
}

function SetPassword({ member, onDone }: { member: Member; onDone: (text: string) => void }) {
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const name = displayName(member);
  const save = async (e: Event) => {
    e.preventDefault();
    setBusy(true);
    setError(null);
    try {
      await setMemberPassword(member.user_id, password);
      // Shown on purpose: the manager tells the person their new password.
      onDone(t('team.member.passwordSaved', { name, password }));
    } catch (err) {
      setError(messageOf(err, t('team.member.passwordFailed')));
    } finally {
      setBusy(false);
    }
  };
  return (
    <form onSubmit={save} noValidate>
      <GivenPasswordField label={t('team.member.newPasswordFor', { name })} name="newPassword" value={password} onValue={setPassword} />
      <ErrorText text={error} />
      <div class="actions">
        <button type="submit" class="primary" disabled={busy || password.length < GIVEN_PASSWORD_MIN}>
          {t('team.member.savePassword')}
        </button>
      </div>
    </form>
  );
}

function ConfirmRemove({ member, onRemoved, onCancel }: { member: Member; onRemoved: (text: string) => void; onCancel: () => void }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const name = displayName(member);
  const remove = async () => {
    setBusy(true);
    setError(null);
    try {
      await removeMember(member.user_id);
      onRemoved(t('team.member.removed', { name }));
    } catch (err) {
      setError(messageOf(err, t('team.member.removeFailed')));
      setBusy(false);
    }
  };
  return (
    <div role="alertdialog" aria-label={t('team.member.removeQuestion', { name })} class="confirm">
      <p>
        <strong>{t('team.member.removeQuestion', { name })}</strong>
      </p>
      <p class="muted">
        {member.login_id
          ? t('team.member.removeLogin')
          : t('team.member.removeNoLogin')}
      </p>
      <ErrorText text={error} />
      <div class="actions">
        <button type="button" onClick={onCancel}>
          {t('team.member.cancel')}
        </button>
        <button type="button" class="danger" disabled={busy} onClick={() => void remove()}>
          {t('team.member.remove')}
        </button>
      </div>
    </div>
  );
}

type Open = 'none' | 'access' | 'password' | 'remove';

export function MemberRow(props: {
  member: Member;
  isMe: boolean;
  canAct: boolean;
  feedStoreOn: boolean;
  onChanged: (note?: string) => void;
}) {
  const { member: m, isMe, canAct, feedStoreOn, onChanged } = props;
  const [open, setOpen] = useState<Open>('none');
  const [note, setNote] = useState<string | null>(null);
  const job = findJob(m.template);
  const badge = m.role === 'owner' ? t('team.member.owner') : job ? jobLabel(job) : t('team.job.custom');
  const toggle = (what: Open) => setOpen(open === what ? 'none' : what);
  return (
    <li class="member" data-user={m.user_id}>
      <div class="member-head">
        <span class="member-name">{displayName(m)}</span>
        {isMe && <Tag>{t('team.member.you')}</Tag>}
        <Tag>{badge}</Tag>
      </div>
      <p class="muted">{m.login_id ? t('team.member.loginId', { id: m.login_id }) : t('team.member.noLogin')}</p>
      {m.role !== 'owner' && <p class="member-access">{accessSummary(m.access, feedStoreOn)}</p>}
      {canAct && (
        <div class="actions">
          <button type="button" aria-expanded={open === 'access'} onClick={() => toggle('access')}>
            {t('team.member.access')}
          </button>
          {m.login_id && (
            <button type="button" aria-expanded={open === 'password'} onClick={() => toggle('password')}>
              {t('team.member.setPassword')}
            </button>
          )}
          <button type="button" onClick={() => toggle('remove')}>
            {t('team.member.remove')}
          </button>
        </div>
      )}
      {note && (
        <p class="success" role="status">
          {note}
        </p>
      )}
      {open === 'access' && <AccessEditor member={m} feedStoreOn={feedStoreOn} onSaved={() => onChanged()} />}
      {open === 'password' && (
        <SetPassword
          member={m}
          onDone={(text) => {
            setNote(text);
            setOpen('none');
          }}
        />
      )}
      {open === 'remove' && <ConfirmRemove member={m} onRemoved={(text) => onChanged(text)} onCancel={() => setOpen('none')} />}
    </li>
  );
}
