/*
 * Ties a window to a game session. Start builds the session or returns null, Turn hands window
 * input to the engine before running a frame, and Finish closes the outputs once. The engine is
 * reached through the session, so it is usable only once Start has made one.
 */
#include "engine/media/windowed_game.h"

#include "engine/media/window.h"

namespace vt::media {

WindowedGame::WindowedGame(const RunnerOptions& options, Window& window, BackKeyAction back)
    : options_(options), window_(window), back_(std::move(back)) {}

std::unique_ptr<WindowedGame> WindowedGame::Start(const RunnerOptions& options, Window& window, BackKeyAction back) {
    std::unique_ptr<WindowedGame> game(new WindowedGame(options, window, std::move(back)));
    if (!OpenEventsFile(options, game->eventsFile_)) return nullptr;
    game->session_ = StartSession(options, false);
    if (!game->session_) return nullptr;
    Engine& engine = game->engine();
    Vec2 size = window.drawableSize();
    engine.renderSettings.screenWidth = static_cast<int>(size.x);
    engine.renderSettings.screenHeight = static_cast<int>(size.y);
    StreamEvents(engine, game->eventsFile_);
    return game;
}

void WindowedGame::Turn(double measuredDt) {
    Engine& engine = this->engine();
    window_.PumpEvents(engine);
    if (window_.closeRequested()) engine.Post({PlatformEvent::Kind::Quit, {}, {}, 0});
    // TakeBack is tested first, so a press is used up even when there is no action to run.
    if (window_.TakeBack() && back_) back_(engine);
    // Read after the pump, which may have toggled fullscreen, so this frame gets the current size.
    Vec2 size = window_.drawableSize();
    engine.renderSettings.screenWidth = static_cast<int>(size.x);
    engine.renderSettings.screenHeight = static_cast<int>(size.y);
    // A zero or negative duration runs as 1/60 s, about 0.0167.
    session_->RunFrame(measuredDt > 0 ? measuredDt : 1.0 / 60.0);
    // nobody reads them in a window (the file has them): keep memory flat
    engine.events().Clear();
}

int WindowedGame::Finish() {
    // Only the first call can report a failed dump (2); later calls return 0.
    if (finished_) return 0;
    finished_ = true;
    Engine& engine = this->engine();
    engine.store().Flush();
    session_->FinishRecording();
    StopEvents(engine);
    return WriteDumpFile(options_, engine) ? 0 : 2;
}

}  // namespace vt::media
