#pragma once
// The event trace: one JSON object per line, each with the tick it happened in.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/ads/observed_ads.h"
#include "platform/headless/recording_audio.h"
#include "shell/game_state.h"
#include "stage/stage.h"

namespace app {

class Trace {
 public:
  Trace(std::ostream* out, std::function<std::uint64_t()> clock) : out_(out), clock_(std::move(clock)) {}

  void screen(std::string_view label, game::Int mapx);
  void sound(const platform::SoundOp& op);
  void ad(const platform::AdOp& op);
  void log(std::string_view line);
  void draw(const game::GameState& game);
  void state(const game::GameState& game);
  void tree(const stage::Stage& stage);
  void exit(int code);
  // Set once a line could not be written (a full disk, a closed pipe): what the system said.
  const std::string& writeError() const { return writeError_; }

 private:
  template <class J>
  void write(J& event);
  std::ostream* out_;
  std::function<std::uint64_t()> clock_;
  std::string writeError_;
};

}  // namespace app
