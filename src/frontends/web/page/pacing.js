// Passes at the game's rate from the display's frames: a fixed-step
// accumulator that runs at most a few passes a frame and drops what it could
// not do, so a slow frame never makes the next one slower. A hidden tab gets
// no frames and so pauses; on its return the clock starts afresh. At 0 passes
// a second, passes run as fast as they can, in slices of a few milliseconds
// so the page still draws and answers between them.
const kMaxPassesPerFrame = 4;

// `step()` runs one pass (false once the run has ended); `running()` and
// `paused()` say whether passes are due; `frame(now)` comes before each
// frame's passes (inputs) and `drawn()` after them (sound, drawing).
export function pacer({ step, running, paused, frame, drawn }) {
  let fps = 0;
  let lastFrame = null;
  let owed = 0;
  document.addEventListener('visibilitychange', () => { lastFrame = null; owed = 0; });

  function paced(now) {
    if (!running()) return;
    const period = 1000 / fps;
    if (lastFrame === null || document.hidden) lastFrame = now;
    owed = Math.min(owed + (now - lastFrame), kMaxPassesPerFrame * period);
    lastFrame = now;
    frame(now);
    if (paused()) owed = 0;
    while (running() && owed >= period) {
      owed -= period;
      step();
    }
    if (running()) {
      drawn();
      requestAnimationFrame(paced);
    }
  }

  const slice = new MessageChannel();
  slice.port1.onmessage = () => {
    if (!running()) return;
    const until = performance.now() + 8;
    if (!paused()) while (running() && performance.now() < until) step();
    if (running()) slice.port2.postMessage(0);
  };
  function unpacedDraw() {
    if (!running()) return;
    frame(performance.now());
    drawn();
    requestAnimationFrame(unpacedDraw);
  }

  return {
    // Passes from now on, `passesPerSecond` a second (0: unpaced).
    start(passesPerSecond) {
      fps = passesPerSecond;
      lastFrame = null;
      owed = 0;
      if (fps > 0) requestAnimationFrame(paced);
      else { slice.port2.postMessage(0); requestAnimationFrame(unpacedDraw); }
    },
  };
}
