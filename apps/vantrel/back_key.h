#pragma once
// What Esc, a phone's back key or a game pad's Back does in this game when no
// shown control answers it (a window's close or decline control would): on
// the play screen it goes back to the home screen, as the back-to-home button
// does; on the home screen it quits.

namespace vt {
class Engine;
}

void GameBackKey(vt::Engine& engine);
