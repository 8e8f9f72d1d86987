// Loading: the game's module, its data files, the key script of keys= and the
// chip's module, fetched side by side; then the data files written where the
// game opens them.
export const kDataFiles = ['earths.ani', 'dglf.ani', 'dglibi.put', 'dgbisc.put', 'Various.sfx'];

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
// none), the chip's bytes (null: muted or missing) and the shipped sound file.
export async function loadGame(options, errors) {
  const [vt, files, keyScript, chip] = await Promise.all([
    createVeltribo({
      locateFile: (name) => name,
      print: (line) => console.log(line),
      printErr: (line) => { errors.push(line); console.warn(line); },
    }),
    Promise.all(kDataFiles.map((name) => fetchBytes('data/' + name))),
    options.keys ? fetchKeyScript(options.keys) : null,
    options.mute ? null : fetchBytes('chip.wasm'),
  ]);
  vt.FS.mkdir('/data');
  vt.FS.mkdir('/keys');
  // A file the site does not have is missing for the game too.
  kDataFiles.forEach((name, i) => { if (files[i]) vt.FS.writeFile('/data/' + name, files[i]); });
  return { vt, keyScript, chip, soundFile: files[kDataFiles.indexOf('Various.sfx')] };
}

// The game's palette as the canvas's 32-bit pixels.
export function canvasPalette(vt) {
  const palette32 = new Uint32Array(256);
  const rgb = vt.HEAPU8.subarray(vt._vt_palette(), vt._vt_palette() + 768);
  for (let i = 0; i < 256; ++i)
    palette32[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
  return palette32;
}
