#include "platform/sdl/painter.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/sdl/error.h"
#include "platform/sdl/shape_svg.h"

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

Uint8 toByte(double v) {
  return Uint8(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

StagePainter::StagePainter(SDL_Renderer* renderer, const stage::Manifest& manifest,
                           const std::string& fontPath, double scale)
    : renderer_(renderer), scale_(scale) {
  try {
    for (const auto& [name, symbol] : manifest.symbols())
      for (const stage::Element& e : symbol->elements)
        if (!e.symbol) art(e.primitive, manifest.folder());
    text_ = std::make_unique<TextCache>(renderer, fontPath, scale);
  } catch (...) {
    for (auto& [key, t] : art_) SDL_DestroyTexture(t);
    throw;
  }
}

StagePainter::~StagePainter() {
  for (auto& [key, t] : art_) SDL_DestroyTexture(t);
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

SDL_Texture* StagePainter::art(const stage::Primitive& p, const std::string& folder) {
  if (!hasArt(p) || p.box.w <= 0 || p.box.h <= 0) return nullptr;
  auto [it, fresh] = art_.try_emplace(keyOf(p, folder), nullptr);
  if (fresh) {
    try {
      it->second = rasterise(p, folder);
    } catch (...) {
      art_.erase(it);
      throw;
    }
  }
  return it->second;
}

SDL_Texture* StagePainter::rasterise(const stage::Primitive& p, const std::string& folder) {
  const double m = p.kind == PrimitiveKind::Image ? 0 : shapeMargin(p);
  const int w = std::max(1, int(std::ceil((p.box.w + 2 * m) * scale_)));
  const int h = std::max(1, int(std::ceil((p.box.h + 2 * m) * scale_)));
  SDL_Surface* surface = nullptr;
  if (p.kind == PrimitiveKind::Image) {
    const std::string path = joinPath(folder, p.image);
    std::size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (!data) throw SdlError("cannot open image file " + path + ": " + SDL_GetError());
    // SDL_image loses memory on text that is no SVG at all; such a file is caught here.
    const std::string_view text(static_cast<const char*>(data), size);
    if (text.find("<svg") != std::string_view::npos) {
      SDL_RWops* mem = SDL_RWFromConstMem(data, int(size));
      surface = IMG_LoadSizedSVG_RW(mem, w, h);
      SDL_RWclose(mem);
    } else {
      IMG_SetError("no <svg> element");
    }
    SDL_free(data);
    if (!surface) throw SdlError("cannot read SVG image file " + path + ": " + IMG_GetError());
  } else {
    const std::string svg = shapeSvg(p);
    SDL_RWops* mem = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    surface = mem ? IMG_LoadSizedSVG_RW(mem, w, h) : nullptr;
    if (mem) SDL_RWclose(mem);
    if (!surface) throw SdlError("cannot rasterise shape " + svg + ": " + IMG_GetError());
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) throw SdlError(std::string("cannot create a texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, scaleMode_);
  return texture;
}

void StagePainter::setScaleMode(SDL_ScaleMode mode) {
  scaleMode_ = mode;
  for (auto& [key, t] : art_) SDL_SetTextureScaleMode(t, mode);
  text_->setScaleMode(mode);
}

void StagePainter::paint(const stage::Stage& stage, SDL_Rect viewport) {
  const stage::Manifest& manifest = stage.manifest();
  const Frame f{double(viewport.x), double(viewport.y), viewport.w / manifest.width(),
                viewport.h / manifest.height()};
  SDL_RenderSetClipRect(renderer_, &viewport);
  const stage::Color bg = manifest.background();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
  SDL_RenderFillRect(renderer_, &viewport);
  drawClip(stage, stage.root(), 1.0, f);
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_->endFrame();
}

void StagePainter::drawClip(const stage::Stage& stage, const stage::Clip& clip, double alpha,
                            const Frame& f) {
  if (!clip.visible()) return;
  alpha *= std::clamp(clip.transform().alpha, 0.0, 1.0);
  if (alpha <= 0) return;
  if (clip.isPrimitive()) drawLeaf(stage, clip, alpha, f);
  for (const stage::Clip* child : clip.children()) drawClip(stage, *child, alpha, f);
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
      SDL_Texture* t = art(p, stage.manifest().folder());
      const double margin = p.kind == PrimitiveKind::Image ? 0 : shapeMargin(p);
      const stage::Rect r{p.box.x - margin, p.box.y - margin, p.box.w + 2 * margin,
                          p.box.h + 2 * margin};
      if (t) quad(t, m, r, {255, 255, 255, toByte(alpha)}, f);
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

void StagePainter::quad(SDL_Texture* texture, const stage::Matrix& m, const stage::Rect& local,
                        SDL_Color color, const Frame& f) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Most art is neither rotated nor sheared: the renderers' rectangle blits are far faster than
  // triangles, above all in the software renderer.
  if (m.b == 0 && m.c == 0) {
    const stage::Point a = m.apply({local.x, local.y});
    const stage::Point b = m.apply({local.x + local.w, local.y + local.h});
    const SDL_FRect dst{float(f.x + std::min(a.x, b.x) * f.sx), float(f.y + std::min(a.y, b.y) * f.sy),
                        float(std::abs(b.x - a.x) * f.sx), float(std::abs(b.y - a.y) * f.sy)};
    if (!texture) {
      SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    return;
  }
  if (texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  const stage::Point corners[4] = {{local.x, local.y},
                                   {local.x + local.w, local.y},
                                   {local.x + local.w, local.y + local.h},
                                   {local.x, local.y + local.h}};
  const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const stage::Point p = m.apply(corners[i]);
    v[i] = {{float(f.x + p.x * f.sx), float(f.y + p.y * f.sy)}, color, uv[i]};
  }
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

}  // namespace sdl
