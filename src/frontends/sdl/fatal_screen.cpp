#include "frontends/sdl/fatal_screen.h"

#include <cstdio>

#include "frontends/run/report.h"
#include "frontends/run/stop_signals.h"
#include "frontends/shell/text_screen.h"

namespace veltribo {

void ShowFatalScreen(SDL_Window* window, Presenter& presenter, const FatalError& error,
                     const std::vector<std::string>& reasons, bool interactive,
                     const std::function<bool(const SDL_KeyboardEvent&)>& answers) {
  TextScreen text;
  // Below the game's report, the lines that say why: a player who started
  // the game from a menu never sees standard error.
  text.Print(FaultScreenText(FatalErrorReportText(error), reasons));
  if (interactive) {
    std::fprintf(stdout, "\n%s", kHitAnyKey);
    std::fflush(stdout);
  }
  bool done = false;
  {
    ConsoleKeyWait console(interactive);
    // Keys typed before the report went up are not an answer to it.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    presenter.Invalidate();
    while (!done) {
      if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED))
        presenter.Show(text.pixels().data(), TextScreen::kWidth, TextScreen::kHeight);
      SDL_Event e;
      // The console is looked at between window events.
      if (SDL_WaitEventTimeout(&e, interactive ? 50 : 500)) {
        do {
          if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && answers(e.key))) done = true;
          if (e.type == SDL_WINDOWEVENT) presenter.Invalidate();
        } while (SDL_PollEvent(&e));
      }
      if (console.KeyTyped() || StopSignal() != 0) done = true;
    }
  }
  if (interactive) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
}

}  // namespace veltribo
