// The page around the game: it paces the passes, draws the screen, turns keys,
// pads and touches into the game's keys, and feeds the FM chip's worklet.
'use strict';
(() => {
  const params = new URLSearchParams(location.search);
  const number = (name) => (params.has(name) && params.get(name) !== '' ? Number(params.get(name)) : null);
  const options = {
    seed: number('seed'),
    keys: params.get('keys'),
    frames: number('frames'),
    fps: number('fps'),  // null: the game's own rate, once the module tells it
    mute: params.get('mute') === '1',
  };
  const kDataFiles = ['earths.ani', 'dglf.ani', 'dglibi.put', 'dgbisc.put', 'Various.sfx'];
  const kSoundLead = 0.01;  // seconds a pass's writes are scheduled ahead of their arrival

  const $ = (id) => document.getElementById(id);

  // A run given frames= holds the page's load event until its result is out,
  // so that a plain `chromium --headless --dump-dom URL` prints the result: a
  // document left open in a hidden frame keeps the page loading.
  const releaseLoad = (() => {
    if (options.frames === null) return () => {};
    const frame = document.createElement('iframe');
    frame.hidden = true;
    document.body.appendChild(frame);
    frame.contentDocument.open();
    return () => {
      if (!frame.isConnected) return;
      frame.contentDocument.close();
      frame.remove();
    };
  })();
  const canvas = $('screen');
  const ctx2d = canvas.getContext('2d', { alpha: false });
  const image = ctx2d.createImageData(320, 200);
  const pixels32 = new Uint32Array(image.data.buffer);
  const palette32 = new Uint32Array(256);

  let vt = null;           // the wasm module
  let running = false;     // passes are being run
  let paused = false;
  let dropNextKey = false;
  let shippedSfx = null;   // the Various.sfx bytes as shipped
  let sfxEdited = false;
  let keyScript = null;   // the text of the keys= script
  // Its file's name, from the end of its address.
  const scriptName = (options.keys ?? '').split(/[?#]/)[0].split('/').filter(Boolean).pop() ?? 'keys';
  const errors = [];       // the run's lines on standard error
  let firstPictureShown = false;
  // What tests and measurements read: when the first picture was drawn, each
  // key-to-sound latency (to the worklet's sample, and to the speaker), the passes done, the newest pass's FM writes,
  // the newest trace line, the volume the chip plays at.
  window.veltribo = {
    firstPictureMs: null, soundLatenciesMs: [], passes: 0, lastWrites: null,
    state: () => (vt ? vt.UTF8ToString(vt._vt_state()) : ''),
    volume: () => (vt ? vt._vt_volume() : null),
  };

  // ---- keys ---------------------------------------------------------------
  // The game's keys as the keyboard queue holds them: extended keys are the
  // character 0 followed by the scan code.
  const kGameKeys = {
    up: [0, 0x48], down: [0, 0x50], left: [0, 0x4b], right: [0, 0x4d], esc: [0x1b],
  };
  function keyFor(e) {
    switch (e.key) {
      case 'ArrowUp': return kGameKeys.up;
      case 'ArrowDown': return kGameKeys.down;
      case 'ArrowLeft': return kGameKeys.left;
      case 'ArrowRight': return kGameKeys.right;
      case 'Escape': return kGameKeys.esc;
      case 'Enter': return [0x0d];
      case 'Backspace': return [0x08];
      case 'Tab': return [0x09];
      default: break;
    }
    // Ctrl with a letter gives its control code, as the keyboard BIOS does.
    if (e.ctrlKey && /^[a-z]$/i.test(e.key)) return [e.key.toLowerCase().charCodeAt(0) - 0x60];
    if (!e.ctrlKey && !e.metaKey && !e.altKey && e.key.length === 1) {
      const c = e.key.charCodeAt(0);
      if (c >= 0x20 && c < 0x7f) return [c];
    }
    return null;
  }
  const kModifiers = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock', 'ScrollLock', 'OS']);

  let lastKeyAt = null;  // the audio clock when the newest key reached the page
  function queueKey(key) {
    if (!running || !vt) return;
    if (audio) lastKeyAt = audio.context.currentTime;
    vt._vt_key(key[0], key.length > 1 ? key[1] : -1);
    takeCard();
  }

  function setPaused(on) {
    paused = on;
    words.paused = on;
    document.title = on ? 'veltribo - paused' : 'veltribo';
    if (on) repeats.hushAll();
  }

  // ---- the window's words over the picture ---------------------------------
  // The card of the controls (at the start of a flight, and on F1), PAUSED
  // and the volume note: the window's panels, made by its code in the
  // project's pixel font and placed as it places them, at whole scales clear
  // of the ship, on a canvas of their own so the game's screen never has them.
  const overlay = $('overlay');
  const overlayCtx = overlay.getContext('2d');
  const words = { card: true, taken: false, paused: false, volumeUntil: 0, panels: null, volume: null };
  // A key given to the game takes the card away, as does a key script's first.
  function takeCard() {
    words.taken = true;
    words.card = false;
  }
  const kVolumeNoteMs = 1500;
  function panel(which, level = 0, muted = 0) {
    const at = vt._vt_panel(which, level, muted);
    const w = vt._vt_panel_width(), h = vt._vt_panel_height();
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    const img = ctx.createImageData(w, h);
    const px = vt.HEAPU8.subarray(at, at + w * h);
    const text = vt._vt_overlay_text_rgb();
    // Clear, the window's backdrop (three quarters black), the text's colour.
    const rgba = [[0, 0, 0, 0], [0, 0, 0, 0xc0], [text >> 16, (text >> 8) & 0xff, text & 0xff, 0xff]];
    for (let i = 0; i < px.length; ++i) img.data.set(rgba[px[i]], 4 * i);
    ctx.putImageData(img, 0, 0);
    return c;
  }
  function drawWords(now) {
    if (!words.panels) words.panels = [panel(0), panel(1)];
    const box = canvas.getBoundingClientRect();
    const scale = window.devicePixelRatio || 1;
    const w = Math.round(box.width * scale), h = Math.round(box.height * scale);
    if (overlay.width !== w || overlay.height !== h) { overlay.width = w; overlay.height = h; }
    overlayCtx.clearRect(0, 0, w, h);
    overlayCtx.imageSmoothingEnabled = false;
    const pieces = [[words.card, words.panels[0], 0], [words.paused, words.panels[1], 1],
      [now < words.volumeUntil, words.volume, 2]];
    for (const [shown, piece, anchor] of pieces) {
      if (!shown || !piece) continue;
      const at = vt._vt_place(w, h, piece.width, piece.height, anchor) >> 2;
      const [x, y, pw, ph, fits] = vt.HEAP32.subarray(at, at + 5);
      if (fits) overlayCtx.drawImage(piece, x, y, pw, ph);
    }
  }
  function toggleCard() {
    words.card = !words.card;
    if (!running) drawWords(performance.now());
  }
  // F8, F9, F10: mute, quieter, louder, heard at once.
  function volumeKey(n) {
    vt._vt_volume_key(n);
    if (audio) audio.node.port.postMessage({ volume: vt._vt_volume() });
    words.volume = panel(2, vt._vt_volume_level(), vt._vt_muted());
    words.volumeUntil = performance.now() + kVolumeNoteMs;
    if (!running) {  // no frames are drawn: the note comes and goes by itself
      drawWords(performance.now());
      setTimeout(() => { if (!running) drawWords(performance.now()); }, kVolumeNoteMs + 20);
    }
  }
  const kVolumeKeys = { F8: 8, F9: 9, F10: 10 };

  document.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLTextAreaElement) return;  // typing in the sound file
    startAudio();
    const alt = e.altKey;
    if (e.key === 'F11' || (alt && e.key === 'Enter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.key === 'F12') {
      e.preventDefault();
      if (!e.repeat) saveScreenshot();
      return;
    }
    // Held, the volume keys repeat; F1 does not.
    if (e.key === 'F1') {
      e.preventDefault();
      if (!e.repeat && vt) toggleCard();
      return;
    }
    if (e.key in kVolumeKeys) {
      e.preventDefault();
      if (vt) volumeKey(kVolumeKeys[e.key]);
      return;
    }
    if (!running) {
      if (!$('text').hidden && $('ended').hidden && !e.repeat && !kModifiers.has(e.key)) {
        e.preventDefault();
        offerAgain();  // "Hit any key to return to system"
      }
      return;
    }
    if (paused) {
      // As the PC's Pause: the next key ends it and goes nowhere else.
      if (!e.repeat && !kModifiers.has(e.key) && e.key !== 'Pause') setPaused(false);
      e.preventDefault();
      return;
    }
    if (e.key === 'Pause') {
      e.preventDefault();
      if (!e.repeat) setPaused(true);
      return;
    }
    const key = keyFor(e);
    if (!key) return;
    e.preventDefault();
    queueKey(key);
  });
  document.addEventListener('pointerdown', () => startAudio());

  // ---- held inputs: pads and touch buttons repeat like a held key ---------
  const repeats = {
    delay: 500, interval: 33, held: new Map(),  // input -> {key, next, silent}
    press(input, key, now, repeat = true) {
      if (this.held.has(input)) return;
      this.held.set(input, { key, next: repeat ? now + this.delay : Infinity, silent: false });
      if (!paused) queueKey(key);
      else setPaused(false);
    },
    release(input) { this.held.delete(input); },
    hushAll() { for (const h of this.held.values()) h.silent = true; },
    due(now) {
      if (paused) return;
      for (const h of this.held.values()) {
        if (h.silent) continue;
        while (h.next <= now) { queueKey(h.key); h.next += this.interval; }
      }
    },
  };

  // The standard mapping: d-pad and left stick steer, A fires (Down), B
  // starts the engine (Up), Back ends the game (Esc).
  const kPadButtons = { 12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: 'down', 1: 'up', 8: 'esc' };
  const stickHeld = new Map();
  function pollPads(now) {
    if (!navigator.getGamepads) return;
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected) continue;
      for (const [button, name] of Object.entries(kPadButtons)) {
        const input = `pad${pad.index}:b${button}`;
        const down = pad.buttons[button] && pad.buttons[button].pressed;
        if (down) repeats.press(input, kGameKeys[name], now, name !== 'esc');
        else repeats.release(input);
      }
      // A stick direction is taken at half way and let go below a quarter.
      const dirs = [[0, -1, 'left'], [0, 1, 'right'], [1, -1, 'up'], [1, 1, 'down']];
      for (const [axis, sign, name] of dirs) {
        const input = `pad${pad.index}:s${name}`;
        const toward = (pad.axes[axis] || 0) * sign;
        const was = stickHeld.get(input) || false;
        const now_ = was ? toward > 0.25 : toward >= 0.5;
        stickHeld.set(input, now_);
        if (now_ && !was) repeats.press(input, kGameKeys[name], now);
        else if (!now_ && was) repeats.release(input);
      }
    }
  }
  window.addEventListener('gamepaddisconnected', (e) => {
    for (const input of [...repeats.held.keys()]) if (input.startsWith(`pad${e.gamepad.index}:`)) repeats.release(input);
  });

  // On-screen buttons for the four game keys, on touch screens.
  function showTouch() { $('touch').hidden = false; }
  if (matchMedia('(pointer: coarse)').matches) showTouch();
  window.addEventListener('touchstart', showTouch, { once: true, passive: true });
  for (const button of $('touch').querySelectorAll('button')) {
    const input = `touch:${button.dataset.key}`;
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      button.setPointerCapture(e.pointerId);
      repeats.press(input, kGameKeys[button.dataset.key], performance.now());
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
      button.addEventListener(type, () => repeats.release(input));
  }

  // ---- the window's comforts ---------------------------------------------
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen?.().catch(() => {});
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);

  let screenshotNumber = 0;
  function saveScreenshot() {
    const link = document.createElement('a');
    link.download = `veltribo-${String(++screenshotNumber).padStart(4, '0')}.png`;
    link.href = canvas.toDataURL('image/png');
    link.click();
  }

  $('show-controls').addEventListener('click', () => {
    if (vt) toggleCard();
    $('show-controls').blur();
  });
  $('show-sfx').addEventListener('click', () => {
    const show = $('sfx').hidden;
    $('sfx').hidden = !show;
    $('show-sfx').setAttribute('aria-expanded', String(show));
    $('show-sfx').blur();
  });

  // ---- the sound file, live ------------------------------------------------
  const latin1 = (bytes) => String.fromCharCode(...bytes);
  function writeSfx(bytes) { vt.FS.writeFile('/data/Various.sfx', bytes); }
  $('sfx-text').addEventListener('input', () => {
    if (!vt) return;
    // A text area keeps line feeds only; the file's lines end in CR LF.
    const text = $('sfx-text').value.replace(/\r?\n/g, '\r\n');
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    writeSfx(bytes);
    sfxEdited = true;
  });
  $('restore').addEventListener('click', () => {
    writeSfx(shippedSfx);
    $('sfx-text').value = latin1(shippedSfx);
    sfxEdited = false;
    $('restore').hidden = true;
  });

  // ---- sound ---------------------------------------------------------------
  let audio = null;       // {context, node}
  let audioStarting = false;
  let chipBytes = null;
  let pendingWrites = []; // [pass, Uint8Array] since the last post
  function setSoundText(text) { $('sound').textContent = text; }
  async function startAudio() {
    if (audio || audioStarting || options.mute || !chipBytes || !window.AudioWorkletNode) return;
    audioStarting = true;
    try {
      // At the chip's own rate, as on the desktop: the browser brings it to the device's.
      const context = new AudioContext({ latencyHint: 'interactive', sampleRate: vt._vt_chip_rate() });
      if (context.sampleRate !== vt._vt_chip_rate()) throw new Error(`the browser would not run audio at ${vt._vt_chip_rate()} Hz`);
      await context.audioWorklet.addModule('chip-worklet.js');
      const node = new AudioWorkletNode(context, 'veltribo-chip', {
        numberOfInputs: 0, outputChannelCount: [1],
        processorOptions: { wasm: chipBytes, passesPerSecond: options.fps > 0 ? options.fps : vt._vt_passes_per_second(), lead: kSoundLead },
      });
      node.port.onmessage = (e) => noteOnset(context, e.data);
      node.connect(context.destination);
      await context.resume();
      audio = { context, node };
      node.port.postMessage({ volume: vt._vt_volume() });
      node.port.postMessage({ image: registerImage() });
      pendingWrites = [];
      setSoundText('');
    } catch (error) {
      setSoundText('no sound: ' + error.message);
    }
    audioStarting = false;
  }
  // The worklet tells at which sample a note started: from the newest key
  // to there, and on through the device's own latency, is key to sound.
  function noteOnset(context, { onsetFrame }) {
    if (lastKeyAt === null) return;
    const rendered = (onsetFrame / context.sampleRate - lastKeyAt) * 1000;
    window.veltribo.soundLatenciesMs.push({ rendered, heard: rendered + context.outputLatency * 1000 });
    lastKeyAt = null;
  }
  // Every register as last written: a chip that starts late (audio waits
  // for the first key) is first brought to where the game left it.
  const registers = new Uint8Array(256);
  const written = new Uint8Array(256);
  function collectWrites(pass) {
    const bytes = vt._vt_write_bytes();
    if (bytes === 0) return;
    const w = vt.HEAPU8.slice(vt._vt_writes(), vt._vt_writes() + bytes);
    vt._vt_clear_writes();
    window.veltribo.lastWrites = { pass, writes: Array.from(w) };
    for (let i = 0; i < w.length; i += 2) { registers[w[i]] = w[i + 1]; written[w[i]] = 1; }
    if (audio) pendingWrites.push([pass, w]);
  }
  function registerImage() {
    const w = [];
    // Without the key-on bits: a note that ended long ago must not sound now.
    for (let r = 0; r < 256; ++r) if (written[r]) w.push(r, r >= 0xb0 && r <= 0xb8 ? registers[r] & ~0x20 : registers[r]);
    return new Uint8Array(w);
  }
  function postWrites() {
    if (!audio || pendingWrites.length === 0) return;
    audio.node.port.postMessage(pendingWrites);
    pendingWrites = [];
  }

  // ---- drawing -------------------------------------------------------------
  function draw() {
    if (!vt._vt_screen()) return;
    const screen = vt.HEAPU8.subarray(vt._vt_screen(), vt._vt_screen() + 64000);
    for (let i = 0; i < 64000; ++i) pixels32[i] = palette32[screen[i]];
    ctx2d.putImageData(image, 0, 0);
    if (!words.taken && vt._vt_key_read()) takeCard();
    drawWords(performance.now());
    if (!firstPictureShown && vt._vt_graphics()) {
      firstPictureShown = true;
      window.veltribo.firstPictureMs = performance.now();
    }
  }

  // ---- passes ----------------------------------------------------------------
  // The game's passes a second from the display's frames: a fixed-step accumulator
  // that runs at most a few passes a frame and drops what it could not do,
  // so a slow frame never makes the next one slower. A hidden tab gets no
  // frames and so pauses; on its return the clock starts afresh.
  const kMaxPassesPerFrame = 4;
  let lastFrame = null;
  let owed = 0;
  function step() {
    const more = vt._vt_step();
    const pass = vt._vt_pass();
    collectWrites(pass);
    window.veltribo.passes = pass;
    if (!more) finish();
    return more;
  }
  function paced(now) {
    if (!running) return;
    const period = 1000 / options.fps;
    if (lastFrame === null || document.hidden) lastFrame = now;
    owed = Math.min(owed + (now - lastFrame), kMaxPassesPerFrame * period);
    lastFrame = now;
    repeats.due(now);
    pollPads(now);
    if (paused) owed = 0;
    while (running && owed >= period) {
      owed -= period;
      step();
    }
    postWrites();
    if (running) {
      draw();
      requestAnimationFrame(paced);
    }
  }
  document.addEventListener('visibilitychange', () => {
    lastFrame = null;
    owed = 0;
    // The sound holds with the passes: a note never sounds on behind a hidden tab.
    if (audio) (document.hidden ? audio.context.suspend() : audio.context.resume()).catch(() => {});
  });

  // Unpaced: passes in slices of a few milliseconds, so that the page still
  // draws and answers between them.
  const slice = new MessageChannel();
  slice.port1.onmessage = () => {
    if (!running) return;
    const until = performance.now() + 8;
    if (!paused) while (running && performance.now() < until) step();
    if (running) slice.port2.postMessage(0);
  };
  function unpacedDraw() {
    if (!running) return;
    pollPads(performance.now());
    repeats.due(performance.now());
    postWrites();
    draw();
    requestAnimationFrame(unpacedDraw);
  }

  // ---- a run -----------------------------------------------------------------
  function begin() {
    $('ended').hidden = true;
    $('text').hidden = true;
    canvas.hidden = false;
    setPaused(false);
    words.card = true;  // each flight starts with the card of the controls
    words.taken = false;
    // The script under its own name, which a report of a fault in it gives.
    const keysPath = keyScript === null ? '' : `/keys/${scriptName}`;
    if (keyScript !== null) vt.FS.writeFile(keysPath, keyScript);
    errors.length = 0;
    const pathBytes = vt.lengthBytesUTF8(keysPath) + 1;
    const pathAt = vt._malloc(pathBytes);
    vt.stringToUTF8(keysPath, pathAt, pathBytes);
    const refused = vt._vt_start(options.seed ?? NaN, pathAt, options.frames ?? -1) !== 0;
    vt._free(pathAt);
    if (refused) {
      // Refused before the game started (a malformed key script): the reason is on standard error.
      running = false;
      if (options.frames !== null) publishResult(vt._vt_status(), errors.join('\n'));
      $('text').textContent = errors.join('\n') + '\n';
      $('text').hidden = false;
      canvas.hidden = true;
      return;
    }
    collectWrites(0);
    running = true;
    draw();
    if (vt._vt_ended()) return finish();
    lastFrame = null;
    owed = 0;
    if (options.fps > 0) requestAnimationFrame(paced);
    else { slice.port2.postMessage(0); requestAnimationFrame(unpacedDraw); }
  }

  function finish() {
    running = false;
    repeats.held.clear();
    postWrites();
    draw();
    const status = vt._vt_status();
    const report = vt.UTF8ToString(vt._vt_report());
    if (options.frames !== null) publishResult(status, report);
    if (status === 1) {
      // The game's report on its text screen, as the window shows it.
      $('text').textContent = report + '\nHit any key to return to system\n';
      $('text').hidden = false;
      canvas.hidden = true;
      $('restore').hidden = !sfxEdited;
      $('text').addEventListener('click', offerAgain, { once: true });
      if (sfxEdited) offerAgain();
    } else {
      offerAgain();
    }
  }

  function offerAgain() {
    $('ended-why').textContent = vt._vt_status() === 1 ? 'A fault ended the flight.' : 'The flight is over.';
    $('ended').hidden = false;
    $('again').focus();
  }
  $('again').addEventListener('click', () => { $('again').blur(); begin(); });

  // The outcome for tests: one JSON object in a <pre>.
  function publishResult(status, report) {
    const screen = vt._vt_screen() ? vt.HEAPU8.subarray(vt._vt_screen(), vt._vt_screen() + 64000) : [];
    let hex = '';
    for (let i = 0; i < screen.length; ++i) hex += (screen[i] < 16 ? '0' : '') + screen[i].toString(16);
    const pre = document.createElement('pre');
    pre.id = 'veltribo-result';
    pre.hidden = true;
    pre.textContent = JSON.stringify({ status, report, screen: hex, state: vt.UTF8ToString(vt._vt_state()) });
    document.getElementById('veltribo-result')?.remove();
    document.body.appendChild(pre);
    releaseLoad();
  }

  // ---- loading ---------------------------------------------------------------
  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) return null;
    return new Uint8Array(await response.arrayBuffer());
  }

  async function load() {
    const [module, files, keys, chip] = await Promise.all([
      createVeltribo({
        locateFile: (name) => name,
        print: (line) => console.log(line),
        printErr: (line) => { errors.push(line); console.warn(line); },
      }),
      Promise.all(kDataFiles.map((name) => fetchBytes('data/' + name))),
      options.keys ? fetch(options.keys).then((r) => (r.ok ? r.text() : Promise.reject(new Error(`cannot read key script ${options.keys}: ${r.status} ${r.statusText}`)))) : null,
      options.mute ? null : fetchBytes('chip.wasm'),
    ]);
    vt = module;
    options.fps ??= vt._vt_passes_per_second();
    keyScript = keys;
    chipBytes = chip;
    const rgb = vt.HEAPU8.subarray(vt._vt_palette(), vt._vt_palette() + 768);
    for (let i = 0; i < 256; ++i)
      palette32[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
    vt.FS.mkdir('/data');
    vt.FS.mkdir('/keys');
    // A file the site does not have is missing for the game too.
    kDataFiles.forEach((name, i) => { if (files[i]) vt.FS.writeFile('/data/' + name, files[i]); });
    if (options.mute) setSoundText('no sound (mute=1)');
    // Audio worklets exist only in secure contexts: https, or this machine.
    else if (!window.AudioWorkletNode) setSoundText('no sound: the browser offers no audio worklet on this address (https or 127.0.0.1 has one)');
    shippedSfx = files[kDataFiles.indexOf('Various.sfx')];
    if (shippedSfx) $('sfx-text').value = latin1(shippedSfx);
    else $('sfx-text').disabled = true;
    begin();
  }

  load().catch((error) => {
    $('text').textContent = 'veltribo: ' + error.message + '\n';
    $('text').hidden = false;
    canvas.hidden = true;
    if (options.frames !== null) {
      const pre = document.createElement('pre');
      pre.id = 'veltribo-result';
      pre.hidden = true;
      pre.textContent = JSON.stringify({ status: 2, report: error.message, screen: '', state: '' });
      document.body.appendChild(pre);
      releaseLoad();
    }
  });
})();
