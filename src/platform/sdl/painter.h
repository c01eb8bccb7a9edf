#pragma once
// Draws the timeline runtime's display list with an SDL renderer.
//
// Every SVG image and shape of the manifest is rasterised once at the output scale, so that drawing
// a frame is only textured quads: each leaf is mapped by its world matrix (rotation and scale
// exact) and faded by the product of the alphas along its ancestors. The small pictures prepared
// ahead share the pages of an atlas, so that a frame seldom switches textures. Nothing is
// rasterised at construction: a frame prepares at once the art it draws (none wholly off the
// stage, such as a character waiting below it to rise), and prepareSome has background threads
// rasterise the rest (without threads, it rasterises the art waiting off the stage itself, a
// picture a call) and uploads it a little at a time. The pictures of on-demand symbols (many, few
// of them shown at once) are left out of that: a frame rasterises those it draws, and only the
// most recently drawn of them are kept. The manifest's texts are laid out behind as well, and
// uploaded by prepareSome; the texts the game sets are laid out by the frame that first draws them.
//
// An image whose manifest entry gives a cover (the parts of a large glow or ring of rays that are
// not clear) is drawn as the cover's triangles, on renderers other than SDL's software one even
// when it is upright, so that its clear parts cost no blending.
//
// The longest run of clips from the bottom of the drawing order that has not changed for a few
// frames, and is worth it, is kept composited in a texture of the viewport's size: a frame copies
// it and draws only the clips above. A longer run is built on top of a shorter one, the shorter of
// the two runs held staying to fall back on; a small change low in the run is mended in place, the
// settled clips above it joining in the same pass.

#include <SDL2/SDL_render.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/atlas.h"
#include "platform/sdl/kept_pictures.h"
#include "platform/sdl/raster_pool.h"
#include "platform/sdl/text_cache.h"
#include "stage/manifest.h"
#include "stage/stage.h"

namespace sdl {

class StagePainter {
 public:
  // The image files of a manifest by path, as readArt gives them.
  using ArtFiles = std::map<std::string, std::string>;
  // `scale`: output pixels per stage unit, the resolution of the rasterised art. Reads every image
  // file of the manifest, unless `files` brings them read ahead, and throws SdlError naming one
  // that is missing or holds no SVG, or an unreadable font.
  StagePainter(SDL_Renderer* renderer, const stage::Manifest& manifest, const std::string& fontPath,
               double scale, const ArtFiles* files = nullptr);
  // Reads every image file of the manifest, on a few threads, whatever the scale: a display reads
  // them while its renderer starts. Throws SdlError naming one that is missing or holds no SVG.
  static ArtFiles readArt(const stage::Manifest& manifest);
  ~StagePainter();
  StagePainter(const StagePainter&) = delete;
  StagePainter& operator=(const StagePainter&) = delete;

  // The stage background and every visible clip, in display order, fitted to `viewport` (output
  // pixels) and clipped to it, so the margins around it stay untouched.
  // Throws SdlError naming an image file that cannot be rasterised.
  void paint(const stage::Stage& stage, SDL_Rect viewport);
  // Uploads art and text the background threads have prepared (starting them at the first call)
  // for about `budgetMs`; true once all of the manifest's art and text is ready. Throws as paint
  // does.
  bool prepareSome(double budgetMs);
  // Filtering of every texture, present and future (nearest, linear, best).
  void setScaleMode(SDL_ScaleMode mode);
  // On by default; off, every frame draws every layer (to compare pictures against).
  void setLayerCache(bool on);
  // How many clips of the drawing order the last paint took from the cache.
  std::size_t cachedLayerCount() const { return lastCached_; }
  double scale() const { return scale_; }
  // Pictures of on-demand symbols now held as textures.
  std::size_t onDemandHeld() const { return onDemandDrawn_.size(); }
  // At most this many of them are kept once a frame no longer draws them: enough for every page of
  // the collection (a character and its outline per slot), so turning back to a page costs nothing.
  static constexpr std::size_t kOnDemandKept = 320;
  // Off by default. On, an on-demand picture wanted at a size it has not been rasterised at yet
  // (a character growing on screen) is drawn from one it has, while a background thread
  // rasterises the wanted one; the window's frames stay smooth, screenshots stay exact. The
  // pictures of a clip that is there but clear (a character about to fade in) are rasterised
  // behind as well, so that the frame that first shows it mostly has them.
  void setStandIns(bool on) { standInsOn_ = on; }
  // A picture rasterised behind is ready: paint again to show it.
  bool upgradesReady() const;
  // Off by default. On, a frame that rasterises several on-demand pictures of one size (a page of
  // the collection) has background threads rasterise the other pictures of that size as well, the
  // ones after them first, for prepareSome to upload: the next page is ready when it is turned to.
  void setPrefetch(bool on) { prefetchOn_ = on; }
  // Pictures rasterised ahead that prepareSome has still to upload.
  bool prefetching() const { return !prefetchJobs_.empty(); }
  // While set (null: not), the manifest's art that a paint draws is taken from `kept` when it
  // holds the picture, and given to it when it had to be rasterised.
  void keepPictures(KeptPictures* kept) { kept_ = kept; }
  // The last paint left out art of the manifest for being off the stage, and it is not ready yet.
  bool offStageWaiting() const { return !offStage_.empty(); }

 private:
  // What the picture of a shape or image depends on; its place in the box does not matter.
  struct ArtKey {
    stage::PrimitiveKind kind;
    double w, h, strokeWidth, radius;
    unsigned char fill[4], stroke[4];
    std::string file;  // images: full path
    double resolution = 1;  // on-demand pictures: of the box's size at the output scale
    // The category is spelt out: some standard libraries have no <=> for strings.
    std::partial_ordering operator<=>(const ArtKey&) const = default;
  };
  struct Frame {  // where the stage goes in the output
    double x, y, sx, sy;
  };
  // A clip in drawing order as a paint saw it: together, the clips before one of them decide the
  // picture under it.
  struct Layer {
    std::uint64_t id;
    std::uint64_t leafVersion;  // primitives' subtree version (their text); 0 for symbol clips
    int level;                  // how deep under the main clip
    bool visible;
    stage::Transform transform;
    int unchangedPaints;  // paints in a row that saw the same clip in the same state
    bool fresh;           // its clip was not among the last paint's layers
    double cost;          // of drawing its leaf, in stages of blended pixels; 0 for symbol clips
    stage::Rect bounds;   // where its leaf may draw on the stage; empty for symbol clips
    bool operator==(const Layer& o) const;  // all but unchangedPaints, fresh, cost and bounds
  };

  ArtKey keyOf(const stage::Primitive& p, const std::string& folder) const;
  // The key of the picture `clip` draws: on-demand ones at about the size it is drawn at.
  ArtKey drawnKey(const stage::Stage& stage, const stage::Clip& clip) const;
  RasterJob onDemandJob(const ArtKey& key) const;
  static ArtKey atFullSize(ArtKey key) {
    key.resolution = 1;
    return key;
  }
  // Reads an image file from `files`, else from the disk.
  RasterJob jobOf(const stage::Primitive& p, const std::string& folder, const ArtFiles* files = nullptr) const;
  static std::string readSvg(const std::string& path);  // throws as readArt
  // Prepares on first use.
  SDL_Texture* art(const ArtKey& key, const stage::Primitive& p, const std::string& folder);
  // A texture of the picture `key` names, of its own; frees the surface.
  SDL_Texture* upload(const ArtKey& key, SDL_Surface* surface);
  // Notes whether the picture of `key`, on a texture of its own, is opaque in every pixel, as
  // markOpaque marked its surface.
  void noteOpacity(const ArtKey& key, SDL_Surface& surface);
  // Into art_, onto a page of the atlas when it fits there; frees the surface.
  SDL_Texture* uploadPrepared(const ArtKey& key, SDL_Surface* surface);
  // The jobs of the art under `clip` that a frame draws and that is not ready yet; art farther
  // than `slack` (stage units) outside the stage adds nothing to the frame and is left out.
  // With stand-ins, the on-demand pictures under a clip that is there but clear (about to fade
  // in) go to `ahead`, for background threads to rasterise before a frame shows them.
  void missingArt(const stage::Stage& stage, const stage::Clip& clip,
                  std::vector<std::size_t>& jobs, std::vector<ArtKey>& onDemand,
                  std::vector<std::size_t>& offStage, std::vector<ArtKey>& ahead, double slack) const;
  // The on-demand pictures under `clip`, drawn or not for its opacity, that are neither held nor
  // being rasterised at any size, at their own size.
  void unpreparedOnDemand(const stage::Stage& stage, const stage::Clip& clip, std::vector<ArtKey>& out,
                          double slack) const;
  // Some size of the picture `key` names is among the keys of `map` (the textures held, the
  // pictures being rasterised behind): its sizes sit together, the resolution being the last of
  // the key.
  template <class Map>
  static bool holdsAnySize(const Map& map, const ArtKey& key) {
    ArtKey smallest = key;
    smallest.resolution = 0;
    const auto it = map.lower_bound(smallest);
    return it != map.end() && atFullSize(it->first) == atFullSize(key);
  }
  // The pool's job, from the kept pictures or rasterised here, into art_.
  SDL_Texture* preparePooled(std::size_t job);
  // A picture too large for the atlas, rasterised behind, goes up a strip at a time: starts that
  // with the job's surface (false, the surface untouched, for a small one).
  bool startPartial(std::size_t job, SDL_Surface* surface);
  // Uploads the next strip of partial_; true when that was the last and the picture is in art_.
  bool uploadStrip();
  // Uploads the rest of partial_ at once: a frame draws it.
  SDL_Texture* finishPartial();
  // Prepares one picture of offStage_ not ready yet; false when there is none.
  bool prepareOneOffStage();
  // Two output pixels, in stage units: as far as filtering and rounding take a quad's pixels.
  static double slackOf(const Frame& f) { return 2 / std::min(f.sx, f.sy); }
  // Another size of the same on-demand picture, already a texture; null when there is none.
  SDL_Texture* standIn(const ArtKey& key);
  // Uploads the upgrades the background threads have finished.
  void takeUpgrades();
  // Uploads a finished upgrade; the iterator after it.
  std::map<ArtKey, std::unique_ptr<RasterPool>>::iterator takeUpgrade(std::map<ArtKey, std::unique_ptr<RasterPool>>::iterator it);
  // Has a background thread rasterise the picture; it comes in as an upgrade does.
  void rasteriseBehind(const ArtKey& key);
  // Has the background threads rasterise the other pictures of the sizes of `batch`.
  void startPrefetch(const std::vector<ArtKey>& batch);
  // The picture from the pictures rasterised ahead, uploaded; null when it is not among them.
  SDL_Texture* takePrefetched(const ArtKey& key);
  // Rasterises the on-demand pictures of `keys`, on the background threads and this one.
  void prepareOnDemand(const std::vector<ArtKey>& keys);
  // Lets go of the on-demand pictures drawn longest ago, beyond kOnDemandKept.
  void releaseOnDemand();
  // Counts each layer's unchanged paints on from the last paint's layer of the same clip, wherever
  // it was (clips shown or hidden under it move it along the drawing order, not its picture), and
  // marks the layers whose clips the last paint did not see; true when they are most of them: a
  // screen or page just come, whose clips mostly stay as they are, so they join the cache at
  // once rather than after a paint that draws them all again.
  bool matchSeen(std::vector<Layer>& layers) const;
  // The visited clips under `clip`, in drawing order; the children of one not drawn are skipped.
  void collectLayers(const stage::Stage& stage, const stage::Clip& clip, int level, double alpha,
                     std::vector<Layer>& out) const;
  struct Cache {
    SDL_Texture* texture = nullptr;
    std::vector<Layer> layers;  // composited into texture
  };
  // Picks the cache this frame copies, building, extending or mending it first when that is worth
  // it; how many of `layers` it holds (0: none) and, through `best`, which of caches_ it is.
  std::size_t cacheFor(const stage::Stage& stage, const Frame& f, SDL_Rect viewport,
                       std::vector<Layer>& layers, int& best);
  // How many of `layers` `cache` holds as they are now; 0 when it is of no use.
  static std::size_t cachedLayers(const Cache& cache, const std::vector<Layer>& layers);
  struct Repair {
    std::size_t count;  // layers the repaired cache holds
    stage::Rect damage;
  };
  // Composites the first `count` layers into caches_[slot], starting from caches_[from] when
  // `from` is a cache that holds fewer (`slot` itself: drawing the rest onto it); false when the
  // renderer cannot. With `repair`, caches_[from] holds the first repair->count layers but for a
  // change inside repair->damage (stage units): only that part is composited again, and the
  // layers from there to `count` are drawn whole on top.
  bool buildCache(const stage::Stage& stage, const Frame& f, const std::vector<Layer>& layers,
                  int from, int slot, std::size_t count, const Repair* repair = nullptr);
  // When `layers` differ from those of `cache` only in one clip and what is under it, and that
  // changed a small part of the picture, how the cache is mended to hold them.
  std::optional<Repair> repairOf(const Cache& cache, const std::vector<Layer>& layers,
                                 const stage::Manifest& manifest) const;
  void dropCache();
  // Draws the leaves among layers [first, last) of the subtree at `clip`, the layer `index`.
  void drawLayers(const stage::Stage& stage, const stage::Clip& clip, double alpha, const Frame& f,
                  std::size_t& index, std::size_t first, std::size_t last);
  void drawLeaf(const stage::Stage& stage, const stage::Clip& clip, double alpha, const Frame& f);
  // Sets the texture's filter for the draw that follows at once.
  void filter(SDL_Texture* texture, SDL_ScaleMode mode);
  // `part`: where on `texture` the picture is; null when it is all of it. `cover`: the triangles
  // of the picture that are not clear (a primitive's), in fractions of `local`; empty, all of it.
  void quad(SDL_Texture* texture, const stage::Matrix& m, const stage::Rect& local, SDL_Color color,
            const Frame& f, const SDL_Rect* part = nullptr, const std::vector<stage::Point>& cover = {});
  // Draws the triangles `corners` (fractions of `local`, three a triangle, shared corners shared
  // exactly) of the picture mapped by `m`.
  void triangles(SDL_Texture* texture, const stage::Matrix& m, const stage::Rect& local, SDL_Color color,
                 const Frame& f, const SDL_Rect* part, const std::vector<stage::Point>& corners);

  SDL_Renderer* renderer_;
  // SDL's own software renderer, whose triangles must stay small (see quad) and whose blits are
  // far cheaper than triangles.
  bool software_ = false;
  double scale_;
  SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
  std::map<ArtKey, SDL_Texture*> art_;
  std::unique_ptr<Atlas> atlas_;
  std::map<ArtKey, SDL_Rect> placed_;  // the art in art_ that is on a page of atlas_
  // The art in art_ on textures of its own that is opaque in every pixel (a screen's background):
  // drawn at full opacity, it is copied rather than blended. Not so on the atlas, whose filtering
  // may reach the clear margin round a picture.
  std::set<ArtKey> opaque_;
  std::map<ArtKey, std::size_t> jobs_;  // the manifest's art, by job of pool_
  std::vector<ArtKey> jobKeys_;
  std::vector<std::size_t> offStage_;  // jobs of art the last paint left out for being off the stage
  std::unique_ptr<RasterPool> pool_;
  std::size_t uploaded_ = 0;  // jobs of pool_ now in art_
  struct Partial {
    std::size_t job = 0;
    SDL_Surface* surface = nullptr;  // null: no upload under way
    SDL_Texture* texture = nullptr;
    int rows = 0;  // of the surface already on the texture
  };
  Partial partial_;
  std::map<ArtKey, RasterJob> onDemandJobs_;       // the pictures of on-demand symbols, at resolution 1
  std::map<ArtKey, std::uint64_t> onDemandDrawn_;  // those in art_, by the paint that last drew them
  std::uint64_t paints_ = 0;
  bool standInsOn_ = false;
  std::map<ArtKey, std::unique_ptr<RasterPool>> upgrades_;  // one job each, on its own thread
  std::vector<ArtKey> onDemandOrder_;  // the keys of onDemandJobs_, in the manifest's order
  bool prefetchOn_ = false;
  std::unique_ptr<RasterPool> prefetch_;
  std::vector<ArtKey> prefetchKeys_;            // of prefetch_'s jobs
  std::map<ArtKey, std::size_t> prefetchJobs_;  // those not taken yet, by job
  KeptPictures* kept_ = nullptr;
  std::unique_ptr<TextCache> text_;
  bool cacheOn_ = true;
  std::size_t lastCached_ = 0;
  std::vector<Layer> seen_;  // the last paint's layers
  // Two, so that when the clips above the shorter one change again it is still there to use.
  Cache caches_[2];
  SDL_Rect cacheViewport_{};
};

}  // namespace sdl
