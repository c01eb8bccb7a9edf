/*
 * Frame scripts drive the summon sequence from the animations' own timelines. The egg's frame 19
 * starts the reveal, the reveal's frame 15 waits for the player, and its frame 22 starts the next
 * draw; each sets gachapart before calling gacha(), which acts on that value. The statistics panel
 * instead fills its fields from the shared game state when it arrives at frame 2.
 */
#include "summon/summon_clips.h"

#include <string>

#include "shell/art_names.h"

namespace game {

using stage::handler;

EggClip::EggClip(stage::Clip& clip, GameState& game) : clip_(clip), game_(game) {
  clip_.addFrameScript(1, handler<&EggClip::frame1>(this));
  clip_.addFrameScript(17, handler<&EggClip::frame17>(this));
  clip_.addFrameScript(19, handler<&EggClip::frame19>(this));
  clip_.addFrameScript(24, handler<&EggClip::frame24>(this));
}

// Rarities 6 and 5 have their own sounds; 1 to 4 share starsfx.
void EggClip::frame17() {
  if (game_.mutesfx != 1) return;
  const Int r = game_.gachararity;
  game_.playEffect(r == 6 ? "star6sfx" : r == 5 ? "star5sfx" : "starsfx");
}

void EggClip::frame19() {
  game_.gachapart = 3;
  game_.gacha();
}

RevealClip::RevealClip(stage::Clip& clip, GameState& game) : clip_(clip), game_(game) {
  clip_.addFrameScript(1, handler<&RevealClip::frame1>(this));
  clip_.addFrameScript(15, handler<&RevealClip::frame15>(this));
  clip_.addFrameScript(22, handler<&RevealClip::frame22>(this));
}

void RevealClip::frame15() {
  // Holds the reveal until a press dismisses it; playing on to frame 22 would start another draw
  // unasked.
  clip_.stop();
  game_.gachapart = 4;
  game_.gacha();
}

void RevealClip::frame22() {
  clip_.gotoAndStop(1);
  game_.gachapart = 2;
  game_.gacha();
}

StatsPanel::StatsPanel(stage::Clip& clip, GameState& game) : clip_(clip), game_(game) {
  clip_.addFrameScript(2, handler<&StatsPanel::opened>(this));
}

void StatsPanel::opened() {
  if (stage::Clip* close = artPart(clip_, "closebt"))
    close->on(stage::EventType::Release, handler<&StatsPanel::closebtx>(this));
  // Each counter stops growing at kPullTotalCap, so this is a sum of capped counts.
  Int total = 0;
  for (int r = 1; r <= kRarities; ++r) total += game_.totalpulls[r];
  const std::string totalText = "Total: " + std::to_string(total);
  for (const char* suffix : {"", "x"}) {
    for (int r = 1; r <= kRarities; ++r)
      if (stage::Clip* field = artPart(clip_, "pulls" + std::to_string(r) + suffix))
        field->setText(std::to_string(game_.totalpulls[r]));
    // The total's names carry one more x than the suffix: totalx and totalxx, beside pulls1 and
    // pulls1x.
    if (stage::Clip* field = artPart(clip_, std::string("total") + suffix + "x")) field->setText(totalText);
  }
}

void StatsPanel::closebtx() {
  game_.playClick();
  clip_.gotoAndStop(1);
}

}  // namespace game
