import { readAtMost } from './bounded.js';
import { kFiles } from './facts.js';

// Loading: the game's module, the key script of keys=, the chip's module and
// its worklet's script, fetched side by side, then the data files the module
// names, written where the game opens them. Everything the visit uses is
// fetched here, up front, so that one visit plays one build of the site
// (the worklet's script is kept as text until sound starts).

// A file of the site: its bytes, or null when the site has none (404). Any
// other answer, or none, is the site's fault, said with its HTTP status.
async function siteFile(name) {
  let response;
  try {
    response = await fetch(name);
  } catch {
    throw new Error(`cannot read ${name}: no answer from the site (reload the page to try again)`);
  }
  if (response.status === 404) return null;
  if (!response.ok) {
    throw new Error(`cannot read ${name}: the site answered ${`${response.status} ${response.statusText}`.trim()} `
      + '(reload the page to try again)');
  }
  return new Uint8Array(await response.arrayBuffer());
}

// The chip's module and its worklet's script; without either, the page
// plays silent and `unable` says why.
async function chipFiles() {
  try {
    const [wasm, worklet] = await Promise.all([siteFile('chip.wasm'), siteFile('chip-worklet.js')]);
    const missing = !wasm ? 'chip.wasm' : !worklet ? 'chip-worklet.js' : null;
    return { wasm, worklet, unable: missing && `the site has no ${missing}` };
  } catch (error) {
    return { wasm: null, worklet: null, unable: error.message };
  }
}

// How long keys= may send nothing at all before it is given up.
const kKeysSilenceMs = 10000;

// The bytes of keys=, or the reason it cannot be had, naming the address as
// the desktop names the file. `waiting(text)` says what is awaited when the
// script is slow to come.
async function fetchKeyScript(address, waiting) {
  const refuse = (why) => new Error(`cannot read key script ${address}: ${why}`);
  let url;
  try {
    url = new URL(address, location.href);
  } catch {
    throw refuse('not a valid address');
  }
  const stop = new AbortController();
  let silent = false;
  let timer = 0;
  // Said once it has been a second coming, and how far it has come.
  let slow = false;
  const slowTimer = setTimeout(() => { slow = true; waiting(`waiting for the key script ${address}`); }, 1000);
  const heard = (bytes) => {
    clearTimeout(timer);
    timer = setTimeout(() => { silent = true; stop.abort(); }, kKeysSilenceMs);
    if (slow && bytes !== undefined) waiting(`waiting for the key script ${address} (${bytes.toLocaleString('en')} bytes so far)`);
  };
  heard();
  try {
    let response;
    try {
      response = await fetch(url, { signal: stop.signal });
    } catch {
      if (silent) throw refuse(`no answer in ${kKeysSilenceMs / 1000} seconds`);
      // The browser does not say which of the two it was.
      throw refuse('no answer: the server cannot be reached, or it is another site that does not let this page read it');
    }
    if (!response.ok) throw refuse(`${response.status} ${response.statusText}`.trim());
    try {
      // No body at all (204) is an empty script, as an empty file is.
      return await readAtMost(response.body ?? new Blob([]).stream(), heard);
    } catch {
      throw refuse(silent ? `nothing more came in ${kKeysSilenceMs / 1000} seconds` : 'the answer broke off');
    }
  } finally {
    clearTimeout(slowTimer);
    clearTimeout(timer);
  }
}

// `options` the page's (keys, mute); `errors` collects the run's lines on
// standard error; `waiting(text)` says what loading waits for. Resolves to
// the module `vt`, the key script of keys= (its bytes, or the reason it
// cannot be had; null: none), the chip's files (chipFiles; null: muted)
// and the sound file (its path in the module's
// file system and its shipped bytes, null if missing). Rejects with the
// reason the game cannot be had at all.
export async function loadGame(options, errors, waiting) {
  if (typeof createVeltribo !== 'function') throw new Error('cannot read veltribo.js (reload the page to try again)');
  const [vt, keyScript, chip] = await Promise.all([
    createVeltribo({
      locateFile: (name) => name,
      print: (line) => console.log(line),
      printErr: (line) => { errors.push(line); console.warn(line); },
    }).catch((error) => { throw new Error(`the game's module would not start: ${error.message ?? error}`); }),
    options.keys ? fetchKeyScript(options.keys, waiting).then((bytes) => ({ bytes }), (error) => ({ refusal: error.message })) : null,
    options.mute ? null : chipFiles(),
  ]);
  const names = kFiles.dataFiles;
  const files = await Promise.all(names.map((name) => siteFile('data/' + name)));
  const dir = kFiles.dataDir;
  vt.FS.mkdir(dir);
  vt.FS.mkdir(kFiles.keysDir);
  // A file the site does not have is missing for the game too.
  names.forEach((name, i) => { if (files[i]) vt.FS.writeFile(`${dir}/${name}`, files[i]); });
  const sound = kFiles.soundFile;
  return {
    vt, keyScript, chip,
    soundFile: { path: `${dir}/${sound}`, bytes: files[names.indexOf(sound)] },
  };
}
