#include "collection/collection_clips.h"

#include "shell/art_names.h"

namespace game {

using stage::handler;

DetailPanel::DetailPanel(stage::Clip& clip, GameState& game) : clip_(clip), game_(game) {
  clip_.addFrameScript(2, handler<&DetailPanel::opened>(this));
}

// While the panel is open nothing else can be chosen: no slot, no page, no other screen.
void DetailPanel::opened() {
  if (stage::Clip* close = artPart(clip_, "closebt"))
    close->on(stage::EventType::Release, handler<&DetailPanel::closebtx>(this));
  game_.setPageShown(false);
}

// The page comes back as it was, its slots beyond the rarity's count hidden again by updatelook.
void DetailPanel::closebtx() {
  game_.playClick();
  game_.setPageShown(true);
  game_.updatelook();
  clip_.gotoAndStop(1);
}

}  // namespace game
