// Every flight flown in the page, kept in the browser's storage as the
// window keeps them in its folder. The module writes the flight under way as
// it is flown, as --record writes it (from its fifth second on, flushed each
// second; a replay only once it is taken over), into a file of its own
// (kText.keptFlight); the page copies that file into IndexedDB whenever it
// grew, so a closed tab loses at most the last second. The newest
// kKeptFlights.kept stay. The bar's list offers them: each plays in the
// theatre, or goes as a file or a link.
import { kKeptFlights, kText, kTiming } from './facts.js';
import { flightLink, saveFlight } from './kept.js';

const kDatabase = 'veltribo';
const kStore = 'flights';  // {name, at: when it was first kept (ms), text: the key script}

const done = (request) => new Promise((ok, fail) => {
  request.onsuccess = () => ok(request.result);
  request.onerror = () => fail(request.error);
});

// The storage (null: the browser keeps nothing here, as in some private windows).
async function openStore() {
  try {
    const open = indexedDB.open(kDatabase, 1);
    open.onupgradeneeded = () => open.result.createObjectStore(kStore, { keyPath: 'name' });
    return await done(open);
  } catch {
    return null;
  }
}

// What the list shows of a kept flight: its start (from its name, as the
// window names it), its length (the pass of its last key) and its seed.
export function describeFlight({ name, text }) {
  const started = name.slice(0, 19).replace('_', ' ').replace(/-(\d\d)-(\d\d)$/, ':$1:$2');
  let passes = 0, seed = null;
  for (const line of text.split('\n')) {
    const key = /^(\d+) /.exec(line);
    if (key) passes = Math.max(passes, Number(key[1]));
    else if (line.startsWith('seed ')) seed = line.slice(5);
  }
  const seconds = Math.floor(passes / kTiming.passesPerSecond);
  const length = `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  return { started, length, seed };
}

// `game` the session's handle. Its `watch()` is called as often as the
// page likes while a flight flies (it copies only a file that grew), and
// `close()` once the flight has ended.
export function flightStore(game) {
  const fs = game.vt.FS;
  const store = openStore();
  let path = '', size = -1;  // the file copied last, and its size then
  let finished = '';         // the last flight's file, copied whole and gone
  let changed = () => {};    // the list, told of each flight kept anew
  // Kept in order: each write waits for the one before.
  let writing = Promise.resolve();

  function put(name, text) {
    writing = writing.then(async () => {
      const db = await store;
      if (!db) return;
      const flights = db.transaction(kStore, 'readwrite').objectStore(kStore);
      const old = await done(flights.get(name));
      await done(flights.put({ name, at: old?.at ?? Date.now(), text }));
      if (old) return;
      // A new one: the oldest beyond the newest kept go.
      const all = await done(flights.getAll());
      all.sort((a, b) => b.at - a.at);
      for (const gone of all.slice(kKeptFlights.kept)) flights.delete(gone.name);
      changed();
    }).catch(() => {});
  }

  function copy(end) {
    const now = game.text(kText.keptFlight);
    if (!now || now === finished) return;
    let bytes;
    try { bytes = fs.stat(now).size; } catch { return; }
    if (now === path && bytes === size && !end) return;
    path = now;
    size = bytes;
    put(now.slice(now.lastIndexOf('/') + 1), fs.readFile(now, { encoding: 'utf8' }));
    if (!end) return;
    // Whole in the storage: the module's copy is no longer needed.
    finished = now;
    try { fs.unlink(now); } catch { /* gone already */ }
  }

  return {
    watch: () => copy(false),
    close: () => copy(true),
    // The kept flights, newest first.
    async list() {
      const db = await store;
      if (!db) return null;
      await writing;
      const all = await done(db.transaction(kStore).objectStore(kStore).getAll()).catch(() => []);
      return all.sort((a, b) => b.at - a.at);
    },
    onChange(tell) { changed = tell; },
  };
}

// The bar's list of kept flights, in `panel` (its list `list`, the line
// `empty` said when there are none), opened by `button`. `play(flight)`
// replays one in the theatre.
export function keptFlightsPanel({ store, panel, list, empty, button, play }) {
  async function show() {
    const flights = await store.list();
    empty.hidden = flights !== null && flights.length > 0;
    empty.textContent = flights === null ? 'This browser keeps no flights for this page.'
      : 'None yet: a flight is kept once it has lasted 5 seconds.';
    list.replaceChildren(...(flights ?? []).map((flight) => {
      const { started, length, seed } = describeFlight(flight);
      const item = document.createElement('li');
      const playIt = document.createElement('button');
      playIt.type = 'button';
      playIt.className = 'kept-play';
      playIt.textContent = `${started}  ${length}${seed === null ? '' : `  seed ${seed}`}`;
      playIt.title = 'Replay it in the theatre (the flight under way ends, kept)';
      playIt.addEventListener('click', () => { close(); play(flight); });
      const save = document.createElement('button');
      save.type = 'button';
      save.className = 'kept-save';
      save.textContent = 'Save';
      save.title = 'Save it as a key script';
      save.addEventListener('click', () => saveFlight(flight.text, flight.name));
      const link = document.createElement('a');
      link.className = 'kept-link';
      link.textContent = 'Link';
      link.hidden = true;
      flightLink(flight.text).then((href) => {
        if (href === null) return;
        link.href = href;
        link.hidden = false;
      });
      item.append(playIt, save, link);
      return item;
    }));
  }
  function close() {
    panel.hidden = true;
    button.setAttribute('aria-expanded', 'false');
  }
  button.addEventListener('click', () => {
    button.blur();
    if (!panel.hidden) return close();
    panel.hidden = false;
    button.setAttribute('aria-expanded', 'true');
    show();
  });
  store.onChange(() => { if (!panel.hidden) show(); });
}
