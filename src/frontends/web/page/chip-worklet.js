// The FM chip on the audio thread: the same emulators as the desktop's,
// compiled to a plain wasm module, fed the game's register writes. The
// context runs at the chip's own rate; the browser resamples for the device. Each
// pass's writes come stamped with their pass and sound at that pass's place
// on an even 70-a-second grid, so the sound keeps its rhythm whatever the
// display's rate. The grid sits one lead after the writes' arrival; a pass
// that arrives late moves it later, one that arrives far too early moves it
// back, so it settles just behind the latest arrivals: a jitter buffer as
// short as the page's frames allow. The page loads this script from the
// text it fetched with the rest of its build, so it imports nothing: the
// chip's facts come with its options.

class ChipProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { wasm, passesPerSecond, lead, keyOn, core } = options.processorOptions;
    this.keyOn = keyOn;  // the key-on registers and the bit that starts a note
    const module = new WebAssembly.Module(wasm);
    const instance = new WebAssembly.Instance(module, {
      wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`chip stopped (${code})`); } },
    });
    this.chip = instance.exports;
    this.chip._initialize();
    this.buffer = this.chip.chip_open(core);
    this.samplesPerPass = sampleRate / passesPerSecond;
    this.lead = Math.round(lead * sampleRate);
    // How far ahead of its place a write may arrive before the grid moves
    // back: a display frame of jitter.
    this.slack = Math.round(sampleRate / 50);
    this.origin = null;  // the frame of pass 0 on the grid
    this.writes = [];    // [frame, register, value], in order
    this.next = 0;
    this.port.onmessage = (e) => this.take(e.data);
  }

  take(message) {
    if (message.volume !== undefined) {
      this.volume = message.volume;
      this.chip.chip_set_volume(message.volume);
      return;
    }
    // Another emulator, at the same volume: the page then sends the registers' image.
    if (message.core !== undefined) {
      this.buffer = this.chip.chip_open(message.core);
      if (this.volume !== undefined) this.chip.chip_set_volume(this.volume);
      return;
    }
    if (message.image) {
      for (let i = 0; i < message.image.length; i += 2) this.chip.chip_write(message.image[i], message.image[i + 1]);
      return;
    }
    for (const [pass, w] of message) {
      let at = this.origin === null ? -1 : this.origin + pass * this.samplesPerPass;
      // Late (the page fell behind, or came back from a pause) or far ahead
      // (the page's clock ran fast): the grid starts afresh from now.
      if (at < currentFrame || at > currentFrame + this.lead + this.slack) {
        this.origin = currentFrame + this.lead - pass * this.samplesPerPass;
        at = currentFrame + this.lead;
      }
      at = Math.round(at);
      for (let i = 0; i < w.length; i += 2) this.writes.push([at, w[i], w[i + 1]]);
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const heap = new Int16Array(this.chip.memory.buffer, this.buffer, out.length);
    let done = 0;
    while (done < out.length) {
      const now = currentFrame + done;
      let onset = false;
      while (this.next < this.writes.length && this.writes[this.next][0] <= now) {
        const [, reg, value] = this.writes[this.next++];
        if (reg >= this.keyOn.firstKeyOn && reg <= this.keyOn.lastKeyOn && (value & this.keyOn.keyOnBit)) onset = true;
        this.chip.chip_write(reg, value);
      }
      if (onset) this.port.postMessage({ onsetFrame: now });
      const until = this.next < this.writes.length ? this.writes[this.next][0] - currentFrame : out.length;
      const n = Math.min(out.length, until) - done;
      this.chip.chip_render(n);
      for (let i = 0; i < n; ++i) out[done + i] = heap[i] / 32768;
      done += n;
    }
    if (this.next === this.writes.length) { this.writes = []; this.next = 0; }
    return true;
  }
}

registerProcessor('veltribo-chip', ChipProcessor);
