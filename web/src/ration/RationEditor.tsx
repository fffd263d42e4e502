import { useEffect, useMemo, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Loading, PageHeader } from '../shell/Page';
import { hrefOf, navigate } from '../shell/router';
import { Note } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { useSend } from '../ui/useSend';
import { BalanceCard, MoneyCard, WarningsCard } from './BalanceCards';
import { FeedingSheet } from './FeedingSheet';
import { GroupCard } from './GroupCard';
import { LinesCard } from './LinesCard';
import { evaluateRation, loadRations, saveRation, type Evaluation, type Group, type Line, type RationData } from './rationApi';
import { stageSpecies } from './Rations';
import { copyName, defaultGroup, groupFromHerd, mergeFeeds, STARTERS } from './rules';
import { SuggestDialog } from './SuggestDialog';
import './ration.css';

export interface Draft {
  id?: string;
  name: string;
  inUse: boolean;
  note: string | null;
  grp: Group;
  lines: Line[];
}

// The draft a screen opens with: the saved ration, or a new one from a
// starter, from a copy, or empty, with the herd's figures.
export function initialDraft(data: RationData, id: string, query: URLSearchParams): Draft | null {
  if (id !== 'new') {
    const r = data.rations.find((x) => x.id === id);
    return r ? { id: r.id, name: r.name, inUse: r.in_use, note: r.note, grp: r.grp, lines: r.lines } : null;
  }
  const starter = query.get('starter');
  const s = starter !== null ? STARTERS[Number(starter)] : undefined;
  if (s) return { name: t(`ration.starter.${STARTERS.indexOf(s)}`), inUse: false, note: null, grp: groupFromHerd(s.grp, data.herd, true), lines: s.lines };
  const copy = data.rations.find((x) => x.id === query.get('copy'));
  if (copy) return { name: copyName(copy.name), inUse: false, note: copy.note, grp: copy.grp, lines: copy.lines };
  return { name: '', inUse: false, note: null, grp: groupFromHerd(defaultGroup('cattle'), data.herd, false), lines: [] };
}

// A new ration, once saved, moves to its own address; the editor there
// opens with what was saved and says so.
let savedNew: { id: string; key: string; draft: Draft } | null = null;

export function RationEditor({ id, query }: { id: string; query: string }) {
  const { loaded, reload } = useLoad(loadRations, t('ration.loadFailed'));
  if (loaded.state === 'loading') return <div class="page ration"><PageHeader title={t('ration.title')} /><Loading /></div>;
  if (loaded.state === 'failed')
    return <div class="page ration"><PageHeader title={t('ration.title')} /><p class="error" role="alert">{loaded.message}</p></div>;
  const moved = savedNew?.id === id ? savedNew : null;
  const draft = moved ? moved.draft : initialDraft(loaded.value, id, new URLSearchParams(query));
  if (!draft)
    return <div class="page ration"><PageHeader title={t('ration.title')} /><p class="error" role="alert">{t('ration.notFound')}</p></div>;
  const key = moved ? moved.key : `${id}?${query}`;
  return (
    <Editor key={key} data={loaded.value} start={draft} reload={reload} savedNote={moved ? t('ration.saved') : null}
      onCreated={(newId, saved) => {
        savedNew = { id: newId, key, draft: saved };
        navigate(`/ration/${newId}`, { replace: true });
      }} />
  );
}

function Editor(props: {
  data: RationData;
  start: Draft;
  reload: () => void;
  savedNote: string | null;
  onCreated: (id: string, saved: Draft) => void;
}) {
  const { data, start, reload } = props;
  const [d, setD] = useState<Draft>(start);
  const [ev, setEv] = useState<Evaluation | null>(null);
  const [allowance, setAllowance] = useState(3);
  const [suggesting, setSuggesting] = useState(false);
  const { busy, note, setNote, send } = useSend();
  const feeds = useMemo(() => mergeFeeds(data.library, data.feeds), [data]);
  const manage = data.can.manage;
  const money = data.can.money;
  const kept = d.lines.filter((l) => l.kg > 0);
  useEffect(() => {
    if (props.savedNote) setNote({ ok: true, text: props.savedNote });
  }, []);

  useEffect(() => {
    let current = true;
    const timer = setTimeout(() => {
      evaluateRation(d.grp, kept, allowance).then((e) => current && setEv(e), () => current && setEv(null));
    }, 200);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [JSON.stringify(d.grp), JSON.stringify(kept), allowance]);

  const change = (next: Partial<Draft>) => setD({ ...d, ...next });
  const save = () => {
    if (d.name.trim() === '') {
      setNote({ ok: false, text: t('ration.nameNeeded') });
      return;
    }
    void send(async () => {
      const a = await saveRation({ id: d.id, name: d.name.trim(), grp: d.grp, lines: kept, in_use: d.inUse, note: d.note });
      if (!d.id) {
        const saved = { ...d, id: a.id };
        setD(saved);
        props.onCreated(a.id, saved);
      }
      return t('ration.saved');
    }, t('ration.saveFailed'));
  };

  if (!manage)
    return (
      <div class="page ration">
        <PageHeader title={d.name} description={`${stageSpecies(d)} · ${t('ration.head', { n: d.grp.head })}`}
          actions={<a href={hrefOf('/ration')}>{t('feeds.back')}</a>} />
        <LinesCard lines={d.lines} feeds={feeds} rows={data.feeds} ev={ev} money={money} readOnly onLines={() => {}} onPriced={reload} />
        {ev && kept.length > 0 && <FeedingSheet name={d.name} grp={d.grp} ev={ev} allowance={allowance} onAllowance={null} />}
      </div>
    );

  return (
    <div class="page ration">
      <PageHeader title={d.id ? t('ration.editTitle') : t('ration.new')} description={t('ration.editDesc')}
        actions={
          <>
            <a href={hrefOf('/ration')}>{t('feeds.back')}</a>
            {money && (
              <button type="button" disabled={kept.length < 2} onClick={() => setSuggesting(true)}>{t('suggest.open')}</button>
            )}
            <button type="button" class="primary" disabled={busy} onClick={save}>{t('ration.save')}</button>
          </>
        } />
      <Note note={note} />
      <div class="ration-grid">
        <GroupCard draft={d} money={money} onChange={change} />
        <LinesCard lines={d.lines} feeds={feeds} rows={data.feeds} ev={ev} money={money} readOnly={false}
          canPrice={!!(data.can.price ?? manage)} onLines={(lines) => change({ lines })} onPriced={reload} />
        {ev && <WarningsCard ev={ev} />}
        {ev && <BalanceCard ev={ev} grp={d.grp} />}
        {ev && money && <MoneyCard ev={ev} grp={d.grp} />}
      </div>
      {ev && kept.length > 0 && <FeedingSheet name={d.name} grp={d.grp} ev={ev} allowance={allowance} onAllowance={setAllowance} />}
      {suggesting && (
        <SuggestDialog draft={d} feeds={feeds} rows={data.feeds} onClose={() => setSuggesting(false)}
          onUse={(lines) => {
            setSuggesting(false);
            change({ lines });
            setNote({ ok: true, text: t('suggest.used') });
          }} />
      )}
    </div>
  );
}
