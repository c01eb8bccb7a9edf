#pragma once
// Draws the timeline runtime's display list with an SDL renderer.
//
// Every SVG image and shape of the manifest is rasterised once at the output scale, so that drawing
// a frame is only textured quads: each leaf is mapped by its world matrix (rotation and scale
// exact) and faded by the product of the alphas along its ancestors. Nothing is rasterised at
// construction: a frame prepares at once the art it draws, and prepareSome has background threads
// rasterise the rest and uploads it a little at a time.

#include <SDL2/SDL_render.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/raster_pool.h"
#include "platform/sdl/text_cache.h"
#include "stage/manifest.h"
#include "stage/stage.h"

namespace sdl {

class StagePainter {
 public:
  // `scale`: output pixels per stage unit, the resolution of the rasterised art. Reads every image
  // file of the manifest and throws SdlError naming one that is missing or holds no SVG, or an
  // unreadable font.
  StagePainter(SDL_Renderer* renderer, const stage::Manifest& manifest, const std::string& fontPath,
               double scale);
  ~StagePainter();
  StagePainter(const StagePainter&) = delete;
  StagePainter& operator=(const StagePainter&) = delete;

  // The stage background and every visible clip, in display order, fitted to `viewport` (output
  // pixels) and clipped to it, so the margins around it stay untouched.
  // Throws SdlError naming an image file that cannot be rasterised.
  void paint(const stage::Stage& stage, SDL_Rect viewport);
  // Uploads art the background threads have rasterised (starting them at the first call) for
  // about `budgetMs`; true once all of the manifest's art is ready. Throws as paint does.
  bool prepareSome(double budgetMs);
  // Filtering of every texture, present and future (nearest, linear, best).
  void setScaleMode(SDL_ScaleMode mode);
  double scale() const { return scale_; }

 private:
  // What the picture of a shape or image depends on; its place in the box does not matter.
  struct ArtKey {
    stage::PrimitiveKind kind;
    double w, h, strokeWidth, radius;
    unsigned char fill[4], stroke[4];
    std::string file;  // images: full path
    auto operator<=>(const ArtKey&) const = default;
  };
  struct Frame {  // where the stage goes in the output
    double x, y, sx, sy;
  };

  ArtKey keyOf(const stage::Primitive& p, const std::string& folder) const;
  RasterJob jobOf(const stage::Primitive& p, const std::string& folder) const;
  SDL_Texture* art(const stage::Primitive& p, const std::string& folder);  // prepares on first use
  SDL_Texture* upload(SDL_Surface* surface);                               // frees the surface
  // The jobs of the art under `clip` that a frame draws and that is not ready yet.
  void missingArt(const stage::Stage& stage, const stage::Clip& clip,
                  std::vector<std::size_t>& jobs) const;
  void drawClip(const stage::Stage& stage, const stage::Clip& clip, double alpha, const Frame& f);
  void drawLeaf(const stage::Stage& stage, const stage::Clip& clip, double alpha, const Frame& f);
  void quad(SDL_Texture* texture, const stage::Matrix& m, const stage::Rect& local, SDL_Color color,
            const Frame& f);

  SDL_Renderer* renderer_;
  double scale_;
  SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
  std::map<ArtKey, SDL_Texture*> art_;
  std::map<ArtKey, std::size_t> jobs_;  // the manifest's art, by job of pool_
  std::vector<ArtKey> jobKeys_;
  std::unique_ptr<RasterPool> pool_;
  std::size_t uploaded_ = 0;  // jobs of pool_ now in art_
  std::unique_ptr<TextCache> text_;
};

}  // namespace sdl
