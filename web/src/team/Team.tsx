import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card, Loading, PageHeader, Tag } from '../shell/Page';
import { farm, sections, status } from '../shell/startup';
import { AddSomeoneCard } from './AddSomeoneCard';
import { covers } from './access';
import { MemberRow } from './MemberRow';
import { SetLoginCard } from './SetLoginCard';
import { getTeam, type TeamAnswer } from './teamApi';
import './team.css';

type Load = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; team: TeamAnswer };

export function usersBadge(n: number): string {
  return t('team.users', { n });
}

export function Team() {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [note, setNote] = useState<string | null>(null);
  const loginsExist = status.value?.loginsExist ?? false;
  // The person using the page: signed in, else the device owner.
  const myId = status.value?.person?.userId ?? farm.value?.userId ?? '';
  const feedStoreOn = sections.value.feed_store;

  const reload = () =>
    getTeam().then(
      (team) => setLoad({ state: 'loaded', team }),
      (e: unknown) => setLoad({ state: 'failed', message: messageOf(e, t('team.loadFailed')) }),
    );
  useEffect(() => {
    void reload();
  }, [loginsExist]);

  const header = (n?: number) => (
    <PageHeader title={t('nav.team')} description={t('team.pageHint')} actions={n === undefined ? undefined : <Tag>{usersBadge(n)}</Tag>} />
  );

  if (load.state === 'loading') return <div class="page">{header()}<Loading /></div>;
  if (load.state === 'failed') {
    return (
      <div class="page">
        {header()}
        <Card title={t('team.notAvailable')}>
          <p class="error">{load.message}</p>
        </Card>
      </div>
    );
  }

  const team = load.team;
  const changed = (text?: string) => {
    setNote(text ?? null);
    void reload();
  };
  return (
    <div class="page">
      {header(team.members.length)}
      {note && (
        <p class="success team-note" role="status">
          {note}
        </p>
      )}
      <div class="cards">
        {!loginsExist && <SetLoginCard onDone={(text) => setNote(text)} />}
        {loginsExist && team.can_manage && <AddSomeoneCard feedStoreOn={feedStoreOn} onAdded={() => void reload()} />}
        <Card title={t('team.members')} class="members-card">
          <ul class="members">
            {team.members.map((m) => (
              <MemberRow
                key={m.user_id}
                member={m}
                isMe={m.user_id === myId}
                canAct={team.can_manage && m.user_id !== myId && m.role !== 'owner' && covers(team.my_access, m.access)}
                feedStoreOn={feedStoreOn}
                onChanged={changed}
              />
            ))}
          </ul>
        </Card>
      </div>
    </div>
  );
}
