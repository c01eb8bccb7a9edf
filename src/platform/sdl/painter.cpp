#include "platform/sdl/painter.h"

#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/parallel_for.h"
#include "platform/sdl/error.h"
#include "platform/sdl/shape_svg.h"
#include "platform/threads.h"

namespace sdl {
namespace {

using stage::PrimitiveKind;

// A plain rectangle needs no picture: it is a quad of its fill colour.
bool isPlainRect(const stage::Primitive& p) {
  return p.kind == PrimitiveKind::Rect && p.radius <= 0 && shapeMargin(p) == 0;
}

bool hasArt(const stage::Primitive& p) {
  const bool shape = p.kind == PrimitiveKind::Rect || p.kind == PrimitiveKind::Ellipse;
  return (shape && !isPlainRect(p)) || p.kind == PrimitiveKind::Image;
}

std::string joinPath(const std::string& folder, const std::string& file) {
  if (folder.empty() || file.starts_with('/')) return file;
  return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// The sounds decode on their own threads meanwhile; a few threads finish the art well within the
// opening.
unsigned rasterThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
}

constexpr double kMaxCellPixels = 128;
constexpr unsigned kReaders = 4;  // threads reading the art files at construction
constexpr unsigned kPrefetchThreads = 2;  // few: they run while the screen is in use
// A large picture goes up in strips of about this many bytes, each at most a fraction of a
// millisecond, so that preparing art stays within its time of a frame.
constexpr int kStripBytes = 256 * 1024;
// Texts laid out ahead go up a few a pass: uploading each as the thread finishes it would take all
// of a pass's time for preparing art while the thread keeps on. A screen shown before its text is
// up takes what the thread laid out.
constexpr int kTextsPerPass = 4;

// On-demand pictures are rasterised near the size they are drawn at (a collection slot shows a
// character at a quarter of its size), in a few steps, so that a clip growing on screen is not
// rasterised again at every frame.
double resolutionFor(const stage::Matrix& m) {
  const double drawn = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  for (const double step : {0.25, 0.375, 0.5, 0.75, 1.0, 1.5})
    if (drawn <= step * 1.001) return step;
  return 2;
}

// True when `local` mapped by `m`, turned or not, lies wholly outside the stage (`width` x
// `height`) by more than `slack` (stage units; filtering and rounding reach a pixel or so past a
// quad): it adds no pixel to the frame.
bool outsideStage(const stage::Matrix& m, const stage::Rect& local, double width, double height,
                  double slack) {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const stage::Point corner : {stage::Point{local.x, local.y}, {local.x + local.w, local.y},
                                    {local.x, local.y + local.h}, {local.x + local.w, local.y + local.h}}) {
    const stage::Point q = m.apply(corner);
    left = std::min(left, q.x), right = std::max(right, q.x);
    top = std::min(top, q.y), bottom = std::max(bottom, q.y);
  }
  return right < -slack || bottom < -slack || left > width + slack || top > height + slack;
}

// The rectangle covers exactly `w` x `h` whole pixels.
bool onWholePixels(const SDL_FRect& r, int w, int h) {
  const auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
  return whole(r.x) && whole(r.y) && std::abs(r.w - float(w)) < 1e-3f && std::abs(r.h - float(h)) < 1e-3f;
}

Uint8 toByte(double v) {
  return Uint8(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

namespace {

// Calls visit(p) for each primitive of the manifest that has art: first those prepared ahead, then
// the pictures of on-demand symbols.
template <class Visit>
void eachArt(const stage::Manifest& manifest, bool onDemand, const Visit& visit) {
  for (const auto& [name, symbol] : manifest.symbols())
    for (const stage::Element& e : symbol->elements) {
      const stage::Primitive& p = e.primitive;
      if (e.symbol || !hasArt(p) || p.box.w <= 0 || p.box.h <= 0) continue;
      const bool lazy = symbol->onDemand && p.kind == PrimitiveKind::Image;
      if (lazy == onDemand) visit(p);
    }
}

}  // namespace

StagePainter::ArtFiles StagePainter::readArt(const stage::Manifest& manifest) {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  for (const bool onDemand : {false, true})
    eachArt(manifest, onDemand, [&](const stage::Primitive& p) {
      const std::string path = joinPath(manifest.folder(), p.image);
      if (p.kind == PrimitiveKind::Image && seen.insert(path).second) paths.push_back(path);
    });
  // Hundreds of files, read a few at a time; the first one at fault in that order is reported.
  std::vector<std::string> bytes(paths.size()), faults(paths.size());
  platform::parallelFor(paths.size(), kReaders, [&](std::size_t i) {
    try {
      bytes[i] = readSvg(paths[i]);
    } catch (const SdlError& e) {
      faults[i] = e.what();
    }
  });
  for (const std::string& fault : faults)
    if (!fault.empty()) throw SdlError(fault);
  ArtFiles files;
  for (std::size_t i = 0; i < paths.size(); ++i) files.emplace(std::move(paths[i]), std::move(bytes[i]));
  return files;
}

StagePainter::StagePainter(SDL_Renderer* renderer, const stage::Manifest& manifest,
                           const std::string& fontPath, double scale, const ArtFiles* files)
    : renderer_(renderer), scale_(scale) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  const ArtFiles read = files ? ArtFiles{} : readArt(manifest);
  if (!files) files = &read;
  // A picture that some other symbol shows as well is prepared ahead with the rest.
  std::vector<RasterJob> jobs;
  eachArt(manifest, false, [&](const stage::Primitive& p) {
    const ArtKey key = keyOf(p, manifest.folder());
    if (!jobs_.try_emplace(key, jobs.size()).second) return;
    jobs.push_back(jobOf(p, manifest.folder(), files));
    jobKeys_.push_back(key);
  });
  eachArt(manifest, true, [&](const stage::Primitive& p) {
    const ArtKey key = keyOf(p, manifest.folder());
    if (!jobs_.contains(key) && !onDemandJobs_.contains(key)) {
      onDemandJobs_.emplace(key, jobOf(p, manifest.folder(), files));
      onDemandOrder_.push_back(key);
    }
  });
  // The rest of the art is rasterised on idle cores: the renderer may rasterise its frames on the
  // same cores, and a frame waits on the slowest of its threads.
  pool_ = std::make_unique<RasterPool>(std::move(jobs), RasterPool::Ahead::OnIdleCores);
  atlas_ = std::make_unique<Atlas>(renderer);
  text_ = std::make_unique<TextCache>(renderer, fontPath, scale);
  // The manifest's texts, laid out behind once the first frame is up: a screen's first frame
  // then finds its labels ready. The texts the game sets are laid out when first drawn.
  std::vector<TextAhead::Job> texts;
  for (const auto& [name, symbol] : manifest.symbols())
    for (const stage::Element& e : symbol->elements)
      if (!e.symbol && e.primitive.kind == PrimitiveKind::Text) texts.push_back({e.primitive.text, e.primitive});
  text_->prepareAhead(texts);
}

StagePainter::~StagePainter() {
  dropCache();
  SDL_FreeSurface(partial_.surface);
  if (partial_.texture) SDL_DestroyTexture(partial_.texture);
  for (auto& [key, t] : art_)
    if (!placed_.contains(key)) SDL_DestroyTexture(t);
}

StagePainter::ArtKey StagePainter::keyOf(const stage::Primitive& p,
                                         const std::string& folder) const {
  ArtKey k{p.kind, p.box.w, p.box.h, 0, 0, {}, {}, {}};
  if (p.kind == PrimitiveKind::Image) {
    k.file = joinPath(folder, p.image);
    return k;
  }
  k.strokeWidth = shapeMargin(p) > 0 ? p.strokeWidth : 0;
  k.radius = p.kind == PrimitiveKind::Rect ? p.radius : 0;
  const stage::Color& f = p.fill;
  const stage::Color& s = p.stroke;
  const unsigned char fill[4] = {f.r, f.g, f.b, f.a};
  const unsigned char stroke[4] = {s.r, s.g, s.b, Uint8(k.strokeWidth > 0 ? s.a : 0)};
  std::copy_n(fill, 4, k.fill);
  std::copy_n(stroke, 4, k.stroke);
  return k;
}

// Read to its end, without asking its size first: SDL's reader takes the size from a seek to the
// end, which for a folder of the picture's name is a huge number it then tries to allocate.
std::string StagePainter::readSvg(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw SdlError("cannot open image file " + path + ": " + std::strerror(errno));
  std::string bytes;
  char chunk[16384];  // more than any of the game's pictures
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      throw SdlError("cannot read image file " + path + ": " + std::strerror(error));
    }
    if (got == 0) break;
    bytes.append(chunk, std::size_t(got));
  }
  ::close(fd);
  // Caught here rather than when it is first drawn, which may be late in the game; SDL_image also
  // loses memory on such files.
  const std::size_t svg = bytes.find("<svg");
  if (svg == std::string::npos)
    throw SdlError("cannot read SVG image file " + path + ": no <svg> element");
  const std::string_view tag = std::string_view(bytes).substr(svg, bytes.find('>', svg) - svg);
  const bool sized = tag.find("viewBox") != tag.npos ||
                     (tag.find("width") != tag.npos && tag.find("height") != tag.npos);
  if (!sized)
    throw SdlError("cannot read SVG image file " + path +
                   ": its <svg> element gives neither width and height nor viewBox");
  return bytes;
}

RasterJob StagePainter::jobOf(const stage::Primitive& p, const std::string& folder,
                              const ArtFiles* files) const {
  const double m = p.kind == PrimitiveKind::Image ? 0 : shapeMargin(p);
  RasterJob job;
  job.width = std::max(1, int(std::ceil((p.box.w + 2 * m) * scale_)));
  job.height = std::max(1, int(std::ceil((p.box.h + 2 * m) * scale_)));
  if (p.kind != PrimitiveKind::Image) {
    job.svg = shapeSvg(p);
    job.what = "shape " + job.svg;
    return job;
  }
  const std::string path = joinPath(folder, p.image);
  const auto read = files ? files->find(path) : ArtFiles::const_iterator{};
  job.svg = files && read != files->end() ? read->second : readSvg(path);
  job.what = "SVG image file " + path;
  return job;
}

StagePainter::ArtKey StagePainter::drawnKey(const stage::Stage& stage,
                                            const stage::Clip& clip) const {
  ArtKey key = keyOf(*clip.primitive(), stage.manifest().folder());
  if (onDemandJobs_.contains(key)) key.resolution = resolutionFor(stage.worldMatrix(clip));
  return key;
}

RasterJob StagePainter::onDemandJob(const ArtKey& key) const {
  RasterJob job = onDemandJobs_.at(atFullSize(key));
  job.width = std::max(1, int(std::ceil(key.w * scale_ * key.resolution)));
  job.height = std::max(1, int(std::ceil(key.h * scale_ * key.resolution)));
  return job;
}

SDL_Texture* StagePainter::art(const ArtKey& key, const stage::Primitive& p,
                               const std::string& folder) {
  if (!hasArt(p) || p.box.w <= 0 || p.box.h <= 0) return nullptr;
  const bool onDemand = onDemandJobs_.contains(atFullSize(key));
  if (onDemand) onDemandDrawn_[key] = paints_;
  if (auto it = art_.find(key); it != art_.end()) return it->second;
  if (onDemand)
    if (SDL_Texture* ahead = takePrefetched(key)) return ahead;
  if (onDemand && standInsOn_)
    if (SDL_Texture* other = standIn(key)) {
      onDemandDrawn_.erase(key);  // held once its upgrade is in
      rasteriseBehind(key);
      return other;
    }
  if (const auto job = jobs_.find(key); job != jobs_.end()) return preparePooled(job->second);
  return art_[key] = upload(key, onDemand ? rasteriseSvg(onDemandJob(key)) : rasteriseSvg(jobOf(p, folder)));
}

SDL_Texture* StagePainter::preparePooled(std::size_t job) {
  if (partial_.surface && partial_.job == job) return finishPartial();
  SDL_Surface* surface = kept_ ? kept_->find(pool_->job(job)) : nullptr;
  if (surface) {
    pool_->drop(job);
  } else {
    surface = pool_->take(job);
    if (kept_) kept_->keep(pool_->job(job), surface);
  }
  ++uploaded_;
  return uploadPrepared(jobKeys_[job], surface);
}

bool StagePainter::prepareOneOffStage() {
  while (!offStage_.empty()) {
    const std::size_t job = offStage_.back();
    offStage_.pop_back();
    if (!art_.contains(jobKeys_[job])) {
      preparePooled(job);
      return true;
    }
  }
  return false;
}

SDL_Texture* StagePainter::standIn(const ArtKey& key) {
  // The sizes of one picture sit together in art_, the resolution being the last of the key.
  ArtKey drawn = key;
  drawn.resolution = 0;
  SDL_Texture* best = nullptr;
  for (auto it = art_.lower_bound(drawn); it != art_.end() && atFullSize(it->first) == atFullSize(key); ++it) {
    // The nearest size up, else the largest one below.
    const double r = it->first.resolution, held = drawn.resolution, wanted = key.resolution;
    if (!best || (r >= wanted ? held < wanted || r < held : held < wanted && r > held)) {
      best = it->second;
      drawn.resolution = r;
    }
  }
  if (best) onDemandDrawn_[drawn] = paints_;
  return best;
}

bool StagePainter::upgradesReady() const {
  return std::any_of(upgrades_.begin(), upgrades_.end(), [](const auto& u) { return u.second->finished().has_value(); });
}

void StagePainter::takeUpgrades() {
  for (auto it = upgrades_.begin(); it != upgrades_.end();) it = it->second->finished() ? takeUpgrade(it) : std::next(it);
}

std::map<StagePainter::ArtKey, std::unique_ptr<RasterPool>>::iterator StagePainter::takeUpgrade(
    std::map<ArtKey, std::unique_ptr<RasterPool>>::iterator it) {
  SDL_Texture* texture = upload(it->first, it->second->take(0));
  if (const auto held = art_.find(it->first); held != art_.end()) SDL_DestroyTexture(held->second);
  art_[it->first] = texture;
  onDemandDrawn_[it->first] = paints_;
  return upgrades_.erase(it);
}

void StagePainter::rasteriseBehind(const ArtKey& key) {
  if (upgrades_.contains(key)) return;
  auto job = std::make_unique<RasterPool>(std::vector<RasterJob>{onDemandJob(key)});
  job->startAll(1);
  upgrades_.emplace(key, std::move(job));
}

void StagePainter::prepareOnDemand(const std::vector<ArtKey>& keys) {
  if (keys.size() < 2) return;  // one is rasterised where it is drawn
  std::vector<ArtKey> fresh;
  std::vector<std::size_t> ahead;
  for (const ArtKey& key : keys) {
    if (const auto it = prefetchJobs_.find(key); it != prefetchJobs_.end())
      ahead.push_back(it->second);
    else
      fresh.push_back(key);
  }
  if (!ahead.empty()) prefetch_->hurry(ahead, rasterThreads());
  std::vector<RasterJob> jobs;
  for (const ArtKey& key : fresh) jobs.push_back(onDemandJob(key));
  RasterPool batch(std::move(jobs));
  std::vector<std::size_t> all(fresh.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  batch.hurry(all, rasterThreads());
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    art_[fresh[i]] = upload(fresh[i], batch.take(i));
    onDemandDrawn_[fresh[i]] = paints_;
  }
  for (const ArtKey& key : keys)
    if (!art_.contains(key)) takePrefetched(key);
#ifdef __GLIBC__
  // The batch's threads leave what they freed in malloc arenas of their own, which would keep it
  // resident for good; a collection page turned is a batch.
  malloc_trim(0);
#endif
  if (prefetchOn_) startPrefetch(keys);
}

void StagePainter::startPrefetch(const std::vector<ArtKey>& batch) {
  if (prefetching()) return;
  std::set<std::array<double, 3>> sizes;  // box and resolution
  std::size_t last = 0;                   // where in the manifest's order the batch ends
  for (const ArtKey& key : batch) {
    sizes.insert({key.w, key.h, key.resolution});
    const auto at = std::find(onDemandOrder_.begin(), onDemandOrder_.end(), atFullSize(key));
    last = std::max(last, std::size_t(at - onDemandOrder_.begin()));
  }
  const std::set<ArtKey> shown(batch.begin(), batch.end());
  std::vector<RasterJob> jobs;
  prefetchKeys_.clear();
  for (std::size_t n = 1; n <= onDemandOrder_.size(); ++n) {
    ArtKey key = onDemandOrder_[(last + n) % onDemandOrder_.size()];
    for (const auto& [w, h, resolution] : sizes) {
      if (key.w != w || key.h != h) continue;
      key.resolution = resolution;
      if (art_.contains(key) || shown.contains(key)) continue;
      prefetchJobs_.emplace(key, jobs.size());
      prefetchKeys_.push_back(key);
      jobs.push_back(onDemandJob(key));
    }
  }
  if (jobs.empty()) return;
  prefetch_ = std::make_unique<RasterPool>(std::move(jobs), RasterPool::Ahead::OnIdleCores);
  prefetch_->startAll(kPrefetchThreads);
}

SDL_Texture* StagePainter::takePrefetched(const ArtKey& key) {
  const auto job = prefetchJobs_.find(key);
  if (job == prefetchJobs_.end()) return nullptr;
  SDL_Surface* surface = prefetch_->take(job->second);
  prefetchJobs_.erase(job);
  SDL_Texture* texture = upload(key, surface);
  if (const auto held = art_.find(key); held != art_.end()) SDL_DestroyTexture(held->second);
  art_[key] = texture;
  onDemandDrawn_[key] = paints_;
  return texture;
}

void StagePainter::releaseOnDemand() {
  if (onDemandDrawn_.size() <= kOnDemandKept) return;
  std::vector<std::pair<std::uint64_t, ArtKey>> byAge;
  for (const auto& [key, paint] : onDemandDrawn_)
    if (paint < paints_) byAge.emplace_back(paint, key);
  std::sort(byAge.begin(), byAge.end());
  const std::size_t excess = onDemandDrawn_.size() - kOnDemandKept;
  for (std::size_t i = 0; i < excess && i < byAge.size(); ++i) {
    const ArtKey& key = byAge[i].second;
    SDL_DestroyTexture(art_.at(key));
    art_.erase(key);
    onDemandDrawn_.erase(key);
  }
}

SDL_Texture* StagePainter::upload(const ArtKey& key, SDL_Surface* surface) {
  noteOpacity(key, *surface);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) throw SdlError(std::string("cannot create a texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, scaleMode_);
  return texture;
}

void StagePainter::noteOpacity(const ArtKey& key, SDL_Surface& surface) {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  if (SDL_GetSurfaceBlendMode(&surface, &mode) == 0 && mode == SDL_BLENDMODE_NONE)
    opaque_.insert(key);
  else
    opaque_.erase(key);
}

SDL_Texture* StagePainter::uploadPrepared(const ArtKey& key, SDL_Surface* surface) {
  SDL_Rect where{};
  SDL_Texture* page = atlas_->place(*surface, where);
  if (!page) return art_[key] = upload(key, surface);
  SDL_FreeSurface(surface);
  placed_[key] = where;
  return art_[key] = page;
}

bool StagePainter::prepareSome(double budgetMs) {
  if (uploaded_ == pool_->size() && !prefetching() && text_->aheadReady()) return true;
  // Without threads nothing rasterises behind the frames: the art left out of the first frame
  // for being off the stage is rasterised here, one picture a pass, before it comes on.
  if (!platform::kThreads && prepareOneOffStage()) return false;
  pool_->startAll(rasterThreads());
  const Uint64 start = SDL_GetPerformanceCounter();
  const double budget = budgetMs * double(SDL_GetPerformanceFrequency()) / 1000;
  int texts = 0;
  while (double(SDL_GetPerformanceCounter() - start) < budget) {
    if (partial_.surface) {
      uploadStrip();
    } else if (const std::optional<std::size_t> job = pool_->finished()) {
      SDL_Surface* surface = pool_->take(*job);
      if (!startPartial(*job, surface)) {
        uploadPrepared(jobKeys_[*job], surface);
        ++uploaded_;
      }
    } else if (const std::optional<std::size_t> ahead = prefetch_ && prefetching() ? prefetch_->finished() : std::nullopt) {
      takePrefetched(prefetchKeys_[*ahead]);
    } else if (texts < kTextsPerPass && text_->prepareOne()) {
      ++texts;
    } else {
      break;
    }
  }
  return uploaded_ == pool_->size() && !prefetching() && text_->aheadReady();
}

bool StagePainter::startPartial(std::size_t job, SDL_Surface* surface) {
  if (surface->w <= Atlas::kLargest && surface->h <= Atlas::kLargest) return false;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, surface->format->format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
  if (!texture) return false;  // upload() tries the renderer's own way
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, scaleMode_);
  noteOpacity(jobKeys_[job], *surface);
  partial_ = {job, surface, texture, 0};
  return true;
}

bool StagePainter::uploadStrip() {
  SDL_Surface* s = partial_.surface;
  const int rows = std::min(s->h - partial_.rows, std::max(1, kStripBytes / s->pitch));
  const SDL_Rect strip{0, partial_.rows, s->w, rows};
  const auto* pixels = static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(partial_.rows) * s->pitch;
  if (SDL_UpdateTexture(partial_.texture, &strip, pixels, s->pitch) != 0)
    throw SdlError(std::string("cannot fill a texture: ") + SDL_GetError());
  partial_.rows += rows;
  if (partial_.rows < s->h) return false;
  SDL_FreeSurface(s);
  art_[jobKeys_[partial_.job]] = partial_.texture;
  partial_ = {};
  ++uploaded_;
  return true;
}

SDL_Texture* StagePainter::finishPartial() {
  const ArtKey& key = jobKeys_[partial_.job];
  while (!uploadStrip()) {
  }
  return art_.at(key);
}

void StagePainter::setScaleMode(SDL_ScaleMode mode) {
  scaleMode_ = mode;
  dropCache();
  for (auto& [key, t] : art_) SDL_SetTextureScaleMode(t, mode);
  if (partial_.texture) SDL_SetTextureScaleMode(partial_.texture, mode);
  atlas_->setScaleMode(mode);
  text_->setScaleMode(mode);
}

void StagePainter::missingArt(const stage::Stage& stage, const stage::Clip& clip,
                              std::vector<std::size_t>& jobs,
                              std::vector<ArtKey>& onDemand, std::vector<std::size_t>& offStage,
                              std::vector<ArtKey>& ahead, double slack) const {
  if (!clip.visible()) return;
  if (clip.transform().alpha <= 0) {
    if (standInsOn_) unpreparedOnDemand(stage, clip, ahead, slack);
    return;
  }
  const stage::Primitive* p = clip.primitive();
  const stage::Manifest& manifest = stage.manifest();
  if (p && hasArt(*p)) {
    const ArtKey key = drawnKey(stage, clip);
    if (!art_.contains(key)) {
      const bool off =
          outsideStage(stage.worldMatrix(clip), artRect(*p), manifest.width(), manifest.height(), slack);
      if (auto job = jobs_.find(key); job != jobs_.end())
        (off ? offStage : jobs).push_back(job->second);
      else if (!off && onDemandJobs_.contains(atFullSize(key)) &&
               std::find(onDemand.begin(), onDemand.end(), key) == onDemand.end())
        onDemand.push_back(key);
    }
  }
  for (const stage::Clip* child : clip.children()) missingArt(stage, *child, jobs, onDemand, offStage, ahead, slack);
}

void StagePainter::unpreparedOnDemand(const stage::Stage& stage, const stage::Clip& clip,
                                      std::vector<ArtKey>& out, double slack) const {
  if (!clip.visible()) return;
  const stage::Primitive* p = clip.primitive();
  const stage::Manifest& manifest = stage.manifest();
  if (p && hasArt(*p)) {
    // At its own size, which a clip fading in mostly comes to: a smaller one would be drawn once,
    // as a stand-in, and crowd out pictures held for longer.
    const ArtKey key = atFullSize(drawnKey(stage, clip));
    if (onDemandJobs_.contains(key) && !holdsAnySize(art_, key) && !holdsAnySize(upgrades_, key) &&
        std::find(out.begin(), out.end(), key) == out.end() &&
        !outsideStage(stage.worldMatrix(clip), artRect(*p), manifest.width(), manifest.height(), slack))
      out.push_back(key);
  }
  for (const stage::Clip* child : clip.children()) unpreparedOnDemand(stage, *child, out, slack);
}

void StagePainter::paint(const stage::Stage& stage, SDL_Rect viewport) {
  ++paints_;
  takeUpgrades();
  const stage::Manifest& manifest = stage.manifest();
  const Frame f{double(viewport.x), double(viewport.y), viewport.w / manifest.width(),
                viewport.h / manifest.height()};
  {
    // The art this frame needs first, rasterised by the threads and this one together. Art off the
    // stage is left to the threads (without threads, to prepareSome), or to the frame that brings
    // it on.
    std::vector<std::size_t> missing;
    std::vector<ArtKey> onDemand, ahead;
    offStage_.clear();
    missingArt(stage, stage.root(), missing, onDemand, offStage_, ahead, slackOf(f));
    if (missing.size() > 1) pool_->hurry(missing, rasterThreads());
    prepareOnDemand(onDemand);
    for (const ArtKey& key : ahead) rasteriseBehind(key);
  }
  std::vector<Layer> layers;
  layers.reserve(seen_.size());
  collectLayers(stage, stage.root(), 0, 1.0, layers);
  int best = -1;
  const std::size_t cached = cacheOn_ ? cacheFor(stage, f, viewport, layers, best) : 0;
  SDL_RenderSetClipRect(renderer_, &viewport);
  if (cached > 0) {
    SDL_RenderCopy(renderer_, caches_[best].texture, nullptr, &viewport);
  } else {
    const stage::Color bg = manifest.background();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderFillRect(renderer_, &viewport);
  }
  std::size_t index = 0;
  drawLayers(stage, stage.root(), 1.0, f, index, cached, layers.size());
  lastCached_ = cached;
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_->endFrame();
  seen_ = std::move(layers);
  releaseOnDemand();
}

void StagePainter::drawLayers(const stage::Stage& stage, const stage::Clip& clip, double alpha,
                              const Frame& f, std::size_t& index, std::size_t first,
                              std::size_t last) {
  const std::size_t at = index++;
  if (at >= last || !clip.visible()) return;
  alpha *= std::clamp(clip.transform().alpha, 0.0, 1.0);
  if (alpha <= 0) return;
  if (clip.isPrimitive() && at >= first) drawLeaf(stage, clip, alpha, f);
  for (const stage::Clip* child : clip.children())
    drawLayers(stage, *child, alpha, f, index, first, last);
}

void StagePainter::drawLeaf(const stage::Stage& stage, const stage::Clip& clip, double alpha,
                            const Frame& f) {
  const stage::Primitive& p = *clip.primitive();
  const stage::Matrix m = stage.worldMatrix(clip);
  switch (p.kind) {
    case PrimitiveKind::Rect:
    case PrimitiveKind::Ellipse:
    case PrimitiveKind::Image: {
      if (isPlainRect(p)) {
        quad(nullptr, m, p.box, {p.fill.r, p.fill.g, p.fill.b, toByte(alpha * p.fill.a / 255)}, f);
        return;
      }
      const stage::Rect r = artRect(p);
      const stage::Manifest& manifest = stage.manifest();
      if (outsideStage(m, r, manifest.width(), manifest.height(), slackOf(f))) return;
      const ArtKey key = drawnKey(stage, clip);
      SDL_Texture* t = art(key, p, manifest.folder());
      if (!t) return;
      const auto placed = placed_.find(key);
      const Uint8 opacity = toByte(alpha);
      // SDL takes a texture's blend mode as each draw is queued.
      const bool replaces = opacity == 255 && opaque_.contains(key);
      if (replaces) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      quad(t, m, r, {255, 255, 255, opacity}, f, placed != placed_.end() ? &placed->second : nullptr, p.cover);
      if (replaces) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      return;
    }
    case PrimitiveKind::Text: {
      const TextTexture& t = text_->get(clip.text(), p);
      if (!t.texture) return;
      const double w = t.width / scale_, h = t.height / scale_;
      double x = p.box.x;
      if (p.align == stage::TextAlign::Center) x += (p.box.w - w) / 2;
      if (p.align == stage::TextAlign::Right) x += p.box.w - w;
      const stage::Color c = p.textColor;
      quad(t.texture, m, {x, p.box.y + (p.box.h - h) / 2, w, h},
           {c.r, c.g, c.b, toByte(alpha * c.a / 255)}, f);
      return;
    }
    case PrimitiveKind::None:
      return;
  }
}

void StagePainter::filter(SDL_Texture* texture, SDL_ScaleMode mode) {
  SDL_ScaleMode now = mode;
  if (SDL_GetTextureScaleMode(texture, &now) != 0 || now == mode) return;
  // A renderer runs its draws in batches, reading each texture's filter then: those already made
  // run first with the filter they were made with. The texture is drawn right after, so that the
  // renderer binds it again.
  SDL_RenderFlush(renderer_);
  SDL_SetTextureScaleMode(texture, mode);
}

void StagePainter::quad(SDL_Texture* texture, const stage::Matrix& m, const stage::Rect& local,
                        SDL_Color color, const Frame& f, const SDL_Rect* part,
                        const std::vector<stage::Point>& cover) {
  // Blending at no opacity leaves every pixel as it was: a button's clear hit area costs nothing.
  if (color.a == 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const bool upright = m.b == 0 && m.c == 0;
  SDL_FRect dst{};
  int w = 0, h = 0;
  if (upright) {
    const stage::Point a = m.apply({local.x, local.y});
    const stage::Point b = m.apply({local.x + local.w, local.y + local.h});
    dst = {float(f.x + std::min(a.x, b.x) * f.sx), float(f.y + std::min(a.y, b.y) * f.sy),
           float(std::abs(b.x - a.x) * f.sx), float(std::abs(b.y - a.y) * f.sy)};
    if (part) {
      w = part->w, h = part->h;
    } else if (texture) {
      SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    }
  }
  // Most art is neither rotated nor sheared: the renderers' rectangle blits are far faster than
  // triangles, above all in the software renderer; elsewhere, triangles that cover only what is
  // not clear of a picture (a ring of rays, a round glow) spare blending the rest of its box.
  if (upright && (!texture || cover.empty() || software_)) {
    if (!texture) {
      SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    // Drawn at its own size on whole pixels, a picture comes out texel for texel whatever the
    // filter, and the nearest texel costs a software rasteriser far less than blending four.
    filter(texture, onWholePixels(dst, w, h) ? SDL_ScaleModeNearest : scaleMode_);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(renderer_, texture, part, &dst, 0, nullptr, SDL_RendererFlip(flip));
    return;
  }
  if (texture) {
    filter(texture, upright && onWholePixels(dst, w, h) ? SDL_ScaleModeNearest : scaleMode_);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  // SDL's software renderer reads far outside the texture for triangles larger than cells of
  // kMaxCellPixels (garbage in the picture, or a crash): there they are cut to that size.
  std::vector<stage::Point> corners;
  if (cover.empty()) {
    const double across =
        std::max(local.w * std::hypot(m.a, m.b) * f.sx, local.h * std::hypot(m.c, m.d) * f.sy);
    const int n = software_ ? std::max(1, int(std::ceil(across / kMaxCellPixels))) : 1;
    for (int row = 0; row < n; ++row)
      for (int col = 0; col < n; ++col) {
        const double x0 = double(col) / n, x1 = double(col + 1) / n;
        const double y0 = double(row) / n, y1 = double(row + 1) / n;
        corners.insert(corners.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
      }
  } else {
    // Each cut halves every edge of every triangle, so that a corner two triangles share is cut
    // the same way in both: no seam opens between them.
    double longest = 0;  // edge, in output pixels
    if (software_)
      for (std::size_t t = 0; t + 2 < cover.size(); t += 3)
        for (int i = 0; i < 3; ++i) {
          const stage::Point a = cover[t + i], b = cover[t + (i + 1) % 3];
          const double x = (b.x - a.x) * local.w, y = (b.y - a.y) * local.h;
          longest = std::max(longest, std::hypot((m.a * x + m.c * y) * f.sx, (m.b * x + m.d * y) * f.sy));
        }
    const int cuts = longest > kMaxCellPixels ? int(std::ceil(std::log2(longest / kMaxCellPixels))) : 0;
    corners = cover;
    for (int i = 0; i < cuts; ++i) {
      std::vector<stage::Point> finer;
      finer.reserve(corners.size() * 4);
      for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        const stage::Point a = corners[t], b = corners[t + 1], c = corners[t + 2];
        const auto mid = [](stage::Point p, stage::Point q) { return stage::Point{(p.x + q.x) / 2, (p.y + q.y) / 2}; };
        const stage::Point ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        finer.insert(finer.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
      }
      corners = std::move(finer);
    }
  }
  triangles(texture, m, local, color, f, part, corners);
}

void StagePainter::triangles(SDL_Texture* texture, const stage::Matrix& m, const stage::Rect& local,
                             SDL_Color color, const Frame& f, const SDL_Rect* part,
                             const std::vector<stage::Point>& corners) {
  // Where the part is on the texture, as fractions of it.
  float u0 = 0, v0 = 0, du = 1, dv = 1;
  if (part) {
    int w = 1, h = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    u0 = float(part->x) / float(w), v0 = float(part->y) / float(h);
    du = float(part->w) / float(w), dv = float(part->h) / float(h);
  }
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(corners.size());
  for (const stage::Point q : corners) {
    const stage::Point p = m.apply({local.x + local.w * q.x, local.y + local.h * q.y});
    vertices.push_back({{float(f.x + p.x * f.sx), float(f.y + p.y * f.sy)}, color,
                        {u0 + du * float(q.x), v0 + dv * float(q.y)}});
  }
  SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size()), nullptr, 0);
}

}  // namespace sdl
