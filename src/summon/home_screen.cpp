// The home screen's entry: the summon screen in its idle look, wired for the next draw.

#include "shell/game_state.h"

namespace game {

using stage::EventType;
using stage::handler;

void GameState::enterHome() {
  markAccountOnHome();
  musicOnEntry(false);
  // A reveal leaves bgxx on the frame of its rarity, so entry puts it back on frame 1.
  if (stage::Clip* layer = clip("bgxx")) layer->gotoAndStop(1);
  if (stage::Clip* fade = clip("fadeout")) fade->gotoAndPlay("start");
  hideBanner();
  if (stage::Clip* bt = clip("bottombar.gachabt")) bt->on(EventType::Click, handler<&GameState::gachabta>(this));
  if (stage::Clip* bt = clip("bottombar.collectionbt"))
    bt->on(EventType::Click, handler<&GameState::collectionbtx>(this));
  if (stage::Clip* bt = clip("bottombar.optionsbt")) bt->on(EventType::Click, handler<&GameState::optionsbtx>(this));
  if (stage::Clip* bt = clip("pullsbt")) bt->on(EventType::Click, handler<&GameState::pullsbtx>(this));
  if (stage::Clip* bt = clip("ratesbt")) bt->on(EventType::Click, handler<&GameState::ratesbtx>(this));
  // Reacts as the finger goes down, not on a full click, and is a different element from
  // bottombar.gachabt above.
  if (stage::Clip* bt = clip("gachabt")) bt->on(EventType::Press, handler<&GameState::gachabtx>(this));
  setPoolSizes();
  rndvoice = 1;
  // With 2, 3 or 5 left over from an unfinished draw, gachabtx() would ignore the button.
  gachapart = 1;
  gachaget = 1;
  gachalevel = 1;
  gachararity = 1;
  gachaname.clear();
  playdub = 1;
  stage_.on(EventType::Tick, handler<&GameState::loopccca>(this));
  // Must precede the first draw: drawSummon() scales its random voice index by voices[r].
  setVoiceCounts();
}

}  // namespace game
