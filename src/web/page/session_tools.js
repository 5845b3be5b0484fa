// SPDX-License-Identifier: MIT
// session_tools.js - the session on the bar: "Save session" downloads the journal of the session so
// far, and a journal opened with "Replay session..." or dropped on the page plays in the panel at
// its recorded speed, with a notice that says how far it is and, at the end, whether it matched.
import { download } from './picture_tools.js';
import { showNotice } from './notices.js';

const $ = (id) => document.getElementById(id);
const kMostBytes = 256 << 20;  // days at the fastest rate; a larger file is no session of Zelvik's

const clock = (ms) => {
  const s = Math.floor(ms / 1000);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
};
const checked = (v) => (v.differs === null ? 'replay exact' : `replay differs from tick ${v.differs}`);

// page: ask(message) (a promise of the program's reply), send(message, transfer), seed(),
// error(text), done() after each use, blocked() (a sentence when no replay may start now, else
// null), desktop() ({ width, height, ratio, threads }), starting() when a replay takes the panel
// and over() when it gives it back.
export function setUpSessionTools(page) {
  let opening = null;  // the name of the file the program is reading, until it says
  let replay = null;   // { name, notice } while a replay has the panel
  let saveable = false;  // the program has a session to save
  const tell = (text) => showNotice(text, null, page.done);  // OK gives the panel the keyboard again
  const showSaveable = () => { $('save-session').disabled = !saveable || replay !== null; };

  async function saveSession() {
    if ($('save-session').disabled) return;
    const { bytes } = await page.ask({ type: 'journal' });
    if (bytes) download(new Blob([bytes], { type: 'text/plain' }), `zelvik-${page.seed()}.zvj`);
  }
  $('save-session').addEventListener('click', () => {
    saveSession().catch((error) => page.error(String(error)));
    page.done();
  });

  async function open(file) {
    const name = `"${file.name}"`;
    const blocked = page.blocked();
    if (blocked) {
      tell(blocked);
      return;
    }
    if (file.size > kMostBytes) {
      const megabytes = Math.round(file.size / 2 ** 20);
      tell(`Zelvik cannot replay ${name}: at ${megabytes} MB it is larger than any session's journal.`);
      return;
    }
    let bytes;
    try {
      bytes = await file.arrayBuffer();
    } catch {
      tell(`Zelvik cannot read ${name}.`);
      return;
    }
    opening = name;
    page.send({ type: 'replay', bytes, ...page.desktop() }, [bytes]);
  }

  const picker = $('session-file');
  $('replay-session').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    const [file] = picker.files;
    picker.value = '';
    if (file) open(file);
  });

  // A file dragged over the page may be dropped anywhere on it. Each element the drag enters and
  // leaves says so: the page shows where to drop until the drag has left them all.
  const withFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
  let entered = 0;
  const dropping = (on) => document.body.classList.toggle('dropping', on);
  document.addEventListener('dragenter', (e) => { if (withFiles(e)) dropping(++entered > 0); });
  document.addEventListener('dragleave', (e) => {
    if (!withFiles(e)) return;
    entered = Math.max(0, entered - 1);
    dropping(entered > 0);
  });
  document.addEventListener('dragover', (e) => {
    if (!withFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
    dropping(true);
  });
  document.addEventListener('drop', (e) => {
    if (!withFiles(e)) return;
    e.preventDefault();
    entered = 0;
    dropping(false);
    const [file] = e.dataTransfer.files;
    if (file) open(file);
  });

  const stop = () => page.send({ type: 'replayStop' });
  function playing(v) {
    return `Replaying ${replay.name}: ${clock(v.now)} of ${clock(v.duration)}. ` +
      'The panel shows the session; your input waits until the replay is over.';
  }

  // The program's replies about a replay; false for any other message.
  function heard(message) {
    const v = message.verdict;
    switch (message.type) {
    case 'replayRefused':
      tell(`Zelvik cannot replay ${opening}: ${message.reason}.`);
      opening = null;
      return true;
    case 'replayStarted':
      if (replay) replay.notice.remove();
      page.starting();
      replay = { name: opening, notice: null };
      opening = null;
      replay.notice = showNotice(playing(v), { label: 'Stop replay', run: stop });
      showSaveable();
      replay.notice.element.classList.add('replay');
      replay.notice.button.focus();
      return true;
    case 'replayProgress':
      if (replay) replay.notice.update(playing(v), { label: 'Stop replay', run: stop });
      return true;
    case 'replayEnded':
      if (!replay) return true;
      replay.notice.update(v.truncated
        ? `${replay.name} was cut short (its journal ends without its last record): ${checked(v)} as far as it goes.`
        : `Replay of ${replay.name}: ${checked(v)}. The panel shows the picture the window showed last.`,
      { label: 'Back to Zelvik', run: stop });
      replay.notice.button.focus();
      return true;
    case 'replayClosed': {
      if (!replay) return true;
      const { name, notice } = replay;
      replay = null;
      notice.remove();
      showSaveable();
      if (v && !v.ended) {
        tell(`The replay of ${name} stopped at ${clock(v.now)} of ${clock(v.duration)}` +
          (v.differs === null ? ', exact so far.' : `; it differs from tick ${v.differs}.`));
      }
      page.over();
      return true;
    }
    default: return false;
    }
  }

  return {
    heard,
    replaying: () => replay !== null,
    // Save session while the program has a session: running, or ended and not started again.
    available(on) {
      saveable = on;
      showSaveable();
    },
  };
}
