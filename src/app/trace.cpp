/*
 * Turns game events into JSON lines on a stream. Each public method builds an object that opens
 * with its event name, adds what that event carries and hands it to write, which stamps the tick,
 * prints the line and keeps the first failure. Without a stream they return before building
 * anything or walking the state or the stage tree.
 */
#include "app/trace.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>

namespace app {

using json = nlohmann::ordered_json;

namespace {

// Integers and strings keep their type in the JSON; anything else the variant holds becomes null.
json valueJson(const platform::Value& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return nullptr;
}

// Puts each visited field straight into the caller's object, which must outlive the visitor. A
// name met twice keeps its last value.
class JsonFields final : public game::FieldVisitor {
 public:
  explicit JsonFields(json& out) : out_(out) {}
  void integer(std::string_view name, game::Int v) override { out_[std::string(name)] = v; }
  void number(std::string_view name, double v) override { out_[std::string(name)] = v; }
  void text(std::string_view name, std::string_view v) override { out_[std::string(name)] = v; }
  void value(std::string_view name, const platform::Value& v) override { out_[std::string(name)] = valueJson(v); }
  void integers(std::string_view name, const game::Int* v, std::size_t n) override {
    out_[std::string(name)] = std::vector<game::Int>(v, v + n);
  }
  void texts(std::string_view name, const std::string* v, std::size_t n) override {
    out_[std::string(name)] = std::vector<std::string>(v, v + n);
  }

 private:
  json& out_;
};

json node(const stage::Clip& clip) {
  json n;
  n["name"] = clip.name().empty() ? json(nullptr) : json(clip.name());
  n["frame"] = clip.currentFrame();
  n["playing"] = clip.isPlaying();
  n["visible"] = clip.visible();
  if (const stage::Primitive* p = clip.primitive(); p && p->kind == stage::PrimitiveKind::Text)
    n["text"] = clip.text();
  json kids = json::array();
  for (const stage::Clip* c : clip.children()) {
    const stage::Primitive* p = c->primitive();
    // A skipped clip takes its whole subtree with it, since the recursion never enters it. A clip
    // with no primitive is kept.
    if (p && p->kind != stage::PrimitiveKind::Text) continue;  // plain shapes and pictures
    kids.push_back(node(*c));
  }
  n["children"] = std::move(kids);
  return n;
}

}  // namespace

// Being a template keeps the JSON type out of the header. Bytes that are not valid UTF-8 are
// replaced in the output, where the default handler would throw.
template <class J>
void Trace::write(J& event) {
  if (!out_) return;
  event["tick"] = clock_();
  *out_ << event.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  // Flushing every line lets a failure that buffering would hide show in the test below.
  out_->flush();
  if (!*out_ && writeError_.empty()) writeError_ = errno ? std::strerror(errno) : "write failed";
}

void Trace::screen(std::string_view label, game::Int mapx) {
  if (!out_) return;
  json e{{"ev", "screen"}, {"label", label.empty() ? json(nullptr) : json(label)}, {"mapx", mapx}};
  write(e);
}

void Trace::sound(const platform::SoundOp& op) {
  if (!out_) return;
  json e{{"ev", "sound"}, {"op", platform::soundOpName(op.kind)}, {"id", op.id}, {"asset", op.asset}};
  // Keys keep the order they are added in: a Play on a named channel gives ev, op, id, asset,
  // channel, handle, plays, tick. A channel without a name is left out.
  if (const char* ch = platform::channelName(op.channel)) e["channel"] = ch;
  if (op.kind != platform::SoundOp::Kind::Create) e["handle"] = op.handle.value;
  if (op.kind == platform::SoundOp::Kind::Play) e["plays"] = op.plays;
  if (op.kind == platform::SoundOp::Kind::Volume) e["volume"] = op.volume;
  write(e);
}

void Trace::ad(const platform::AdOp& op) {
  if (!out_) return;
  json e{{"ev", "ad"}, {"op", platform::adOpName(op.kind)}};
  // The one flag means something different for each kind: the answer, the banner's visibility or
  // the automatic show.
  switch (op.kind) {
    case platform::AdOp::Kind::Supported: e["answer"] = op.flag; break;
    case platform::AdOp::Kind::Init: e["unit"] = op.unit; break;
    case platform::AdOp::Kind::Banner:
      e["size"] = platform::bannerSizeName(op.size);
      e["halign"] = platform::alignName(op.halign);
      e["valign"] = platform::alignName(op.valign);
      break;
    case platform::AdOp::Kind::BannerVisible: e["visible"] = op.flag; break;
    case platform::AdOp::Kind::Interstitial:
      e["unit"] = op.unit;
      e["autoShow"] = op.flag;
      break;
    case platform::AdOp::Kind::Failure: break;
  }
  write(e);
}

void Trace::log(std::string_view line) {
  if (!out_) return;
  json e{{"ev", "log"}, {"line", line}};
  write(e);
}

void Trace::draw(const game::GameState& g) {
  if (!out_) return;
  json e{{"ev", "draw"}, {"rnd", g.rnd}, {"rarity", g.gachararity}, {"id", g.gachaget},
         {"level", g.gachalevel}, {"voice", g.rndvoice}};
  write(e);
}

void Trace::state(const game::GameState& g) {
  if (!out_) return;
  json e{{"ev", "state"}};
  JsonFields fields(e);
  g.visitFields(fields);
  write(e);
}

void Trace::tree(const stage::Stage& s) {
  if (!out_) return;
  json e{{"ev", "tree"}, {"root", node(s.root())}};
  write(e);
}

void Trace::exit(int code) {
  if (!out_) return;
  json e{{"ev", "exit"}, {"code", code}};
  write(e);
}

}  // namespace app
