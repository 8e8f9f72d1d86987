// Passes at the game's rate from the display's frames, by the module's
// timetable (the window's PassSchedule): each frame runs the passes due by
// then, and after a stall of a few passes the timetable starts afresh, so a
// slow frame never makes the next one slower. A hidden tab gets no frames and
// so pauses; on its return, as after a pause, the timetable starts afresh. At
// 0 passes a second, passes run as fast as they can, in the module's turns of
// a few milliseconds so the page still draws and answers between them.

// `vt` the game's module; `step()` runs one pass (false once the run has
// ended); `running()` and `paused()` say whether passes are due; `frame(now)`
// comes before each frame's passes (inputs) and `drawn()` after them (sound,
// drawing).
export function pacer({ vt, step, running, paused, frame, drawn }) {
  let afresh = false;  // the timetable starts again at the next frame
  document.addEventListener('visibilitychange', () => { afresh = true; });

  function paced(now) {
    if (!running()) return;
    frame(now);
    if (document.hidden || paused()) afresh = true;
    else {
      if (afresh) vt._vt_pace_restart(now);
      afresh = false;
      while (running() && vt._vt_pass_due(now)) step();
    }
    if (running()) {
      drawn();
      requestAnimationFrame(paced);
    }
  }

  const slice = new MessageChannel();
  slice.port1.onmessage = () => {
    if (!running()) return;
    if (!paused()) {
      vt._vt_pace_turn(performance.now());
      while (running() && vt._vt_pass_due(performance.now())) step();
    }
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
      afresh = false;
      vt._vt_pace(passesPerSecond, performance.now());
      if (passesPerSecond > 0) requestAnimationFrame(paced);
      else { slice.port2.postMessage(0); requestAnimationFrame(unpacedDraw); }
    },
  };
}
