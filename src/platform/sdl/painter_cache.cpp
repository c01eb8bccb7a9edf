// The layer cache of StagePainter: which run of layers from the bottom of the drawing order a
// frame takes from a texture, and how that texture is built, extended and mended.

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/sdl/painter.h"
#include "platform/sdl/shape_svg.h"

namespace sdl {
namespace {

// A layer joins the cache once it has looked the same for this many paints in a row, so that one
// changing every other frame does not have the cache rebuilt on each of them; no more, so that a
// page just turned to is drawn whole on as few frames as that allows.
constexpr int kSettledPaints = 2;
// Building a longer run of the cache costs a frame about one more copy of the whole stage: layers
// that settle and draw less than this (a clip that only holds others, a small glow) join it only
// with more layers, or once they have stayed the same for kLongSettledPaints; never when they draw
// nothing (the main clip alone, a background copied rather than filled spares a frame nothing). A
// reveal's layers settling one after another are then built into it once rather than on three
// frames in a row.
constexpr double kWorthCaching = 0.5;  // stages of blended pixels
constexpr int kLongSettledPaints = 8;
// A draw's own cost, as a share of blending the whole stage.
constexpr double kDrawCost = 0.005;
// A cache spoilt by a change this small (a share of the stage) low in the drawing order, under
// layers worth caching (the arrows by the summon button shown again under a reveal), is mended
// where the change is rather than built again over the frames that follow.
constexpr double kMendShare = 0.25;

stage::Rect unite(const stage::Rect& a, const stage::Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Draws into `texture` while it lives, then puts back the renderer's target and viewport, also
// when drawing throws.
class TargetScope {
 public:
  TargetScope(SDL_Renderer* renderer, SDL_Texture* texture)
      : renderer_(renderer), previous_(SDL_GetRenderTarget(renderer)) {
    SDL_RenderGetViewport(renderer, &viewport_);
    ok_ = SDL_SetRenderTarget(renderer, texture) == 0;
  }
  ~TargetScope() {
    SDL_SetRenderTarget(renderer_, previous_);
    SDL_RenderSetViewport(renderer_, &viewport_);
  }
  TargetScope(const TargetScope&) = delete;
  TargetScope& operator=(const TargetScope&) = delete;
  bool ok() const { return ok_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* previous_;
  SDL_Rect viewport_{};
  bool ok_ = false;
};

}  // namespace

void StagePainter::setLayerCache(bool on) {
  cacheOn_ = on;
  dropCache();
}

bool StagePainter::Layer::operator==(const Layer& o) const {
  const stage::Transform& a = transform;
  const stage::Transform& b = o.transform;
  return id == o.id && leafVersion == o.leafVersion && level == o.level && visible == o.visible &&
         a.x == b.x && a.y == b.y && a.scaleX == b.scaleX && a.scaleY == b.scaleY &&
         a.rotation == b.rotation && a.alpha == b.alpha;
}

std::size_t StagePainter::cacheFor(const stage::Stage& stage, const Frame& f, SDL_Rect viewport,
                                   std::vector<Layer>& layers, int& best) {
  const stage::Manifest& manifest = stage.manifest();
  const bool newScreen = matchSeen(layers);
  std::size_t cached = 0;
  if (!sameRect(viewport, cacheViewport_)) {
    dropCache();
    cacheViewport_ = viewport;
  }
  for (int i = 0; i < 2; ++i)
    if (const std::size_t n = cachedLayers(caches_[i], layers); n > cached) {
      cached = n;
      best = i;
    }
  std::optional<Repair> repair;
  int spoilt = -1;
  for (int i = 0; i < 2; ++i)
    if (std::optional<Repair> r = repairOf(caches_[i], layers, manifest); r && r->count > cached && (!repair || r->count > repair->count)) {
      repair = r;
      spoilt = i;
    }
  // The layers a cache holds count as settled, also those it is mended for: the settled layers
  // above them join it in the same pass rather than after those settle again (the arrows shown
  // again under a reveal move every layer above them along the drawing order, not their pictures).
  const std::size_t held = repair ? repair->count : cached;
  std::size_t settled = held;
  double gain = 0;  // what each later frame is spared by caching the settled run
  int calm = kLongSettledPaints;
  // On a screen just come its new clips join at once, but for one drawn part clear: most likely
  // fading in or out (the collection's veil), it would spoil the cache on the next frame.
  for (; settled < layers.size() &&
         (layers[settled].unchangedPaints >= kSettledPaints ||
          (newScreen && layers[settled].fresh && layers[settled].transform.alpha >= 1));
       ++settled) {
    gain += layers[settled].cost;
    calm = std::min(calm, layers[settled].unchangedPaints);
  }
  const bool extend =
      settled > held && gain > 0 && (gain >= kWorthCaching || calm >= kLongSettledPaints);
  if (repair) {
    const int slot = spoilt == 0 ? 1 : 0;
    const std::size_t count = extend ? settled : repair->count;
    const bool built = buildCache(stage, f, layers, spoilt, slot, count, &*repair);
    cached = built ? count : 0;
    best = slot;
  } else if (extend) {
    // Of the cache it starts from and the other one, the shorter stays to fall back on: the
    // bottom of the drawing order changes least, and comes back as it was (the arrows by the
    // summon button hidden again) even where it is not what the frame shows now.
    const int other = best == 0 ? 1 : 0;
    const bool keepOther = best >= 0 && caches_[other].texture &&
                           caches_[other].layers.size() < caches_[best].layers.size();
    const int slot = keepOther ? best : other;
    const bool built = buildCache(stage, f, layers, best, slot, settled);
    cached = built ? settled : 0;
    best = slot;
  }
  return cached;
}

bool StagePainter::matchSeen(std::vector<Layer>& layers) const {
  std::unordered_map<std::uint64_t, const Layer*> before;
  before.reserve(seen_.size());
  for (const Layer& layer : seen_) before.emplace(layer.id, &layer);
  std::size_t fresh = 0;
  for (Layer& layer : layers) {
    const auto it = before.find(layer.id);
    layer.fresh = it == before.end();
    fresh += layer.fresh;
    if (!layer.fresh && layer == *it->second)
      layer.unchangedPaints = it->second->unchangedPaints + 1;
  }
  // Not the first paint: it rasterises the art besides, and the opening's clips start moving at once.
  return !seen_.empty() && 2 * fresh > layers.size();
}

void StagePainter::collectLayers(const stage::Stage& stage, const stage::Clip& clip, int level,
                                 double alpha, std::vector<Layer>& out) const {
  out.push_back({clip.id(), clip.isPrimitive() ? clip.subtreeVersion() : 0, level, clip.visible(),
                 clip.transform(), 0, false, 0, {}});
  if (!clip.visible()) return;
  alpha *= std::clamp(clip.transform().alpha, 0.0, 1.0);
  if (alpha <= 0) return;
  if (const stage::Primitive* p = clip.primitive()) {
    const stage::Matrix m = stage.worldMatrix(clip);
    const stage::Manifest& manifest = stage.manifest();
    out.back().cost = kDrawCost + std::abs(m.a * m.d - m.b * m.c) * p->box.w * p->box.h /
                                      (manifest.width() * manifest.height());
    const stage::Rect r = p->kind == stage::PrimitiveKind::Text ? p->box : artRect(*p);
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const stage::Point corner : {stage::Point{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}}) {
      const stage::Point q = m.apply(corner);
      left = std::min(left, q.x), right = std::max(right, q.x);
      top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    }
    out.back().bounds = {left, top, right - left, bottom - top};
  }
  for (const stage::Clip* child : clip.children()) collectLayers(stage, *child, level + 1, alpha, out);
}

std::size_t StagePainter::cachedLayers(const Cache& cache, const std::vector<Layer>& layers) {
  if (!cache.texture || cache.layers.size() > layers.size() ||
      !std::equal(cache.layers.begin(), cache.layers.end(), layers.begin()))
    return 0;
  return cache.layers.size();
}

std::optional<StagePainter::Repair> StagePainter::repairOf(const Cache& cache, const std::vector<Layer>& layers,
                                                         const stage::Manifest& manifest) const {
  const std::vector<Layer>& held = cache.layers;
  if (!cache.texture || held.empty()) return std::nullopt;
  const auto differ = std::mismatch(held.begin(), held.end(), layers.begin(), layers.end());
  if (differ.first == held.end() || differ.second == layers.end()) return std::nullopt;
  const std::size_t at = std::size_t(differ.first - held.begin());
  if (held[at].level != layers[at].level || held[at].level == 0) return std::nullopt;
  // The changed clip with what is under it, as the cache holds it and as it is now.
  const auto end = [&](const std::vector<Layer>& list) {
    std::size_t i = at + 1;
    while (i < list.size() && list[i].level > list[at].level) ++i;
    return i;
  };
  const std::size_t heldEnd = end(held), nowEnd = end(layers);
  const std::size_t count = nowEnd + (held.size() - heldEnd);
  if (count > layers.size() ||
      !std::equal(held.begin() + std::ptrdiff_t(heldEnd), held.end(), layers.begin() + std::ptrdiff_t(nowEnd)))
    return std::nullopt;
  stage::Rect damage;
  for (std::size_t i = at; i < heldEnd; ++i) damage = unite(damage, held[i].bounds);
  for (std::size_t i = at; i < nowEnd; ++i) damage = unite(damage, layers[i].bounds);
  if (damage.w * damage.h > kMendShare * manifest.width() * manifest.height()) return std::nullopt;
  double spared = 0;
  for (std::size_t i = nowEnd; i < count; ++i) spared += layers[i].cost;
  if (spared < kWorthCaching) return std::nullopt;
  return Repair{count, damage};
}

bool StagePainter::buildCache(const stage::Stage& stage, const Frame& f,
                              const std::vector<Layer>& layers, int from, int slot,
                              std::size_t count, const Repair* repair) {
  const stage::Rect* damage = repair ? &repair->damage : nullptr;
  Cache& cache = caches_[slot];
  if (!cache.texture) {
    cache.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      cacheViewport_.w, cacheViewport_.h);
    if (!cache.texture) {
      dropCache();
      cacheOn_ = false;  // a renderer without render targets: draw every clip each frame
      return false;
    }
    SDL_SetTextureBlendMode(cache.texture, SDL_BLENDMODE_NONE);  // opaque: a copy replaces pixels
    SDL_SetTextureScaleMode(cache.texture, SDL_ScaleModeNearest);
  }
  // Read before the layers are cleared: extended in place, `from` is this cache.
  const std::size_t first = damage ? 0 : from >= 0 ? caches_[from].layers.size() : 0;
  cache.layers.clear();  // stays empty, so unused, if drawing throws
  {
    TargetScope scope(renderer_, cache.texture);
    if (!scope.ok()) {
      dropCache();
      cacheOn_ = false;
      return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (damage) {
      SDL_RenderCopy(renderer_, caches_[from].texture, nullptr, nullptr);
      // Two pixels round it: as far as filtering and rounding take a quad's pixels.
      const int x0 = int(std::floor(damage->x * f.sx)) - 2, y0 = int(std::floor(damage->y * f.sy)) - 2;
      const int x1 = int(std::ceil((damage->x + damage->w) * f.sx)) + 2;
      const int y1 = int(std::ceil((damage->y + damage->h) * f.sy)) + 2;
      const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderSetClipRect(renderer_, &part);
    }
    if (first > 0) {
      if (from != slot) SDL_RenderCopy(renderer_, caches_[from].texture, nullptr, nullptr);
    } else {
      const stage::Color bg = stage.manifest().background();
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
      SDL_RenderFillRect(renderer_, nullptr);
    }
    const std::size_t mended = repair ? std::min(repair->count, count) : count;
    std::size_t index = 0;
    drawLayers(stage, stage.root(), 1.0, {0, 0, f.sx, f.sy}, index, first, mended);
    if (mended < count) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      index = 0;
      drawLayers(stage, stage.root(), 1.0, {0, 0, f.sx, f.sy}, index, mended, count);
    }
  }
  cache.layers.assign(layers.begin(), layers.begin() + std::ptrdiff_t(count));
  return true;
}

void StagePainter::dropCache() {
  for (Cache& cache : caches_) {
    if (cache.texture) SDL_DestroyTexture(cache.texture);
    cache = {};
  }
}

}  // namespace sdl
