// Passes at the game's rate from the display's frames: each frame ticks the
// session, which runs the passes due by then by its timetable (and, after a
// stall of a few passes, starts it afresh, so a slow frame never makes the
// next one slower). A hidden tab ticks no passes; on its return the stall
// rule starts the timetable afresh. At 0 passes a second, the session runs
// passes as fast as they can go, in turns of a few milliseconds, so the page
// still draws and answers between them.

// `tick(now)` ticks the session; `running()` says whether a flight runs;
// `frame(now)` comes before each frame's tick (inputs) and `drawn()` after
// it (sound, drawing).
export function pacer({ tick, running, frame, drawn }) {
  function paced(now) {
    if (!running()) return;
    frame(now);
    if (!document.hidden) tick(now);
    if (running()) {
      drawn();
      requestAnimationFrame(paced);
    }
  }

  const slice = new MessageChannel();
  slice.port1.onmessage = () => {
    if (!running()) return;
    tick(performance.now());
    if (running()) slice.port2.postMessage(0);
  };
  function unpacedDraw() {
    if (!running()) return;
    frame(performance.now());
    drawn();
    requestAnimationFrame(unpacedDraw);
  }

  return {
    // Frames from now on, `passesPerSecond` passes a second (0: unpaced).
    start(passesPerSecond) {
      if (passesPerSecond > 0) requestAnimationFrame(paced);
      else { slice.port2.postMessage(0); requestAnimationFrame(unpacedDraw); }
    },
  };
}
