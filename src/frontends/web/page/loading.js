import { kFiles } from './facts.js';

// Loading: the game's module, the key script of keys= and the chip's module,
// fetched side by side, then the data files the module names, written where
// the game opens them.
async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) return null;
  return new Uint8Array(await response.arrayBuffer());
}

// The text of keys=, or the reason it cannot be had, naming the address as
// the desktop names the file.
async function fetchKeyScript(address) {
  const refuse = (why) => new Error(`cannot read key script ${address}: ${why}`);
  let url;
  try {
    url = new URL(address, location.href);
  } catch {
    throw refuse('not a valid address');
  }
  let response;
  try {
    response = await fetch(url);
  } catch {
    // The browser does not say which of the two it was.
    throw refuse('no answer: the server cannot be reached, or it is another site that does not let this page read it');
  }
  if (!response.ok) throw refuse(`${response.status} ${response.statusText}`.trim());
  return response.text();
}

// `options` the page's (keys, mute); `errors` collects the run's lines on
// standard error. Resolves to the module `vt`, the key script's text (null:
// none), the chip's bytes (null: muted or missing) and the sound file (its
// path in the module's file system and its shipped bytes, null if missing).
export async function loadGame(options, errors) {
  const [vt, keyScript, chip] = await Promise.all([
    createVeltribo({
      locateFile: (name) => name,
      print: (line) => console.log(line),
      printErr: (line) => { errors.push(line); console.warn(line); },
    }),
    options.keys ? fetchKeyScript(options.keys) : null,
    options.mute ? null : fetchBytes('chip.wasm'),
  ]);
  const names = kFiles.dataFiles;
  const files = await Promise.all(names.map((name) => fetchBytes('data/' + name)));
  const dir = kFiles.dataDir;
  vt.FS.mkdir(dir);
  vt.FS.mkdir(kFiles.keysDir);
  // A file the site does not have is missing for the game too.
  names.forEach((name, i) => { if (files[i]) vt.FS.writeFile(`${dir}/${name}`, files[i]); });
  const sound = kFiles.soundFile;
  return { vt, keyScript, chip, soundFile: { path: `${dir}/${sound}`, bytes: files[names.indexOf(sound)] } };
}

