// The game's sound in the page: each pass's FM register writes, stamped with
// the pass, posted to the chip in an AudioWorklet (chip-worklet.js). Audio
// starts on the first key or click, as browsers require; a chip that starts
// late is first brought to where the game left it. Sound is tried once: a
// context that cannot start is closed and its reason said, and no key after
// it opens another.
import { kChip, kNumber } from './facts.js';

const kSoundLead = 0.01;  // seconds a pass's writes are scheduled ahead of their arrival

// `game` the session's handle; `chip` chip.wasm's bytes and the text of
// chip-worklet.js, as loading fetched them; `fps` the passes a second;
// `say` shows a line about the sound; `latencies` collects key-to-sound times;
// `unable` why sound cannot start at all (null: it may), said at once.
export function pageSound({ game, chip, fps, say, latencies, unable = null }) {
  let audio = null;  // {context, node}
  let tried = unable !== null;  // started, starting, or failed: never again
  if (unable !== null) say(unable);
  let pending = [];  // [pass, Uint8Array] since the last post
  let lastKeyAt = null;  // the audio clock when the newest key reached the page
  let core = kChip.exactCore;  // the emulator heard: the exact one, as the desktop's default
  // Every register as last written.
  const registers = new Uint8Array(256);
  const written = new Uint8Array(256);

  function registerImage() {
    const w = [];
    // Without the key-on bits: a note that ended long ago must not sound now.
    for (let r = 0; r < 256; ++r) {
      if (written[r]) w.push(r, r >= kChip.firstKeyOn && r <= kChip.lastKeyOn ? registers[r] & ~kChip.keyOnBit : registers[r]);
    }
    return new Uint8Array(w);
  }
  // The worklet tells at which sample a note started: from the newest key
  // to there, and on through the device's own latency, is key to sound.
  function noteOnset(context, { onsetFrame }) {
    if (lastKeyAt === null) return;
    const rendered = (onsetFrame / context.sampleRate - lastKeyAt) * 1000;
    latencies.push({ rendered, heard: rendered + context.outputLatency * 1000 });
    lastKeyAt = null;
  }

  return {
    async start() {
      // A key that did not count as the player's gesture (Esc, in some
      // browsers) left the context waiting: the next one lets it play.
      if (audio && audio.context.state === 'suspended' && !document.hidden) audio.context.resume().catch(() => {});
      if (tried) return;
      tried = true;
      let context = null;
      try {
        // At the chip's own rate, as on the desktop: the browser brings it to the device's.
        const rate = kChip.rate;
        context = new AudioContext({ latencyHint: 'interactive', sampleRate: rate });
        if (context.sampleRate !== rate) throw new Error(`the browser would not run audio at ${rate} Hz`);
        // The worklet's script as this visit's build has it, never fetched anew.
        const script = URL.createObjectURL(new Blob([chip.worklet], { type: 'text/javascript' }));
        await context.audioWorklet.addModule(script).catch(() => {
          throw new Error('the site\'s chip-worklet.js would not load');
        }).finally(() => URL.revokeObjectURL(script));
        const node = new AudioWorkletNode(context, 'veltribo-chip', {
          numberOfInputs: 0, outputChannelCount: [1],
          // The exact emulator, as the desktop's default.
          processorOptions: { wasm: chip.wasm, passesPerSecond: fps, lead: kSoundLead, keyOn: { ...kChip }, core },
        });
        node.port.onmessage = (e) => noteOnset(context, e.data);
        node.connect(context.destination);
        audio = { context, node };
        node.port.postMessage({ volume: game.number(kNumber.volume) });
        node.port.postMessage({ image: registerImage() });
        pending = [];
        await context.resume();
        say('');
      } catch (error) {
        audio = null;
        context?.close().catch(() => {});
        say('no sound: ' + error.message);
      }
    },
    // A key went to the game: its note's onset is timed from now.
    keyGiven() { if (audio) lastKeyAt = audio.context.currentTime; },
    // The register writes `w` (register, value...) of `pass`, taken from the game.
    collect(pass, w) {
      for (let i = 0; i < w.length; i += 2) { registers[w[i]] = w[i + 1]; written[w[i]] = 1; }
      if (audio) pending.push([pass, w]);
    },
    post() {
      if (!audio || pending.length === 0) return;
      audio.node.port.postMessage(pending);
      pending = [];
    },
    volumeChanged() { if (audio) audio.node.port.postMessage({ volume: game.number(kNumber.volume) }); },
    core: () => core,
    // The emulator heard from now on (kChip's numbers), brought to where the game left the chip.
    setCore(chosen) {
      if (chosen === core) return;
      core = chosen;
      if (!audio) return;
      audio.node.port.postMessage({ core });
      audio.node.port.postMessage({ image: registerImage() });
    },
    // The sound holds with the passes: a note never sounds on behind a hidden tab.
    hold(on) { if (audio) (on ? audio.context.suspend() : audio.context.resume()).catch(() => {}); },
  };
}
