/*
 * Shows a flat picture of one manifest symbol in a borderless window over the game's, and lets a
 * click close it after a delay. The constructor reads the SVG documents; show makes the window and
 * renderer, and layOut turns the elements into textures placed in stage units, which draw maps
 * through the letterbox. The display's loop then drives it: handle redraws, lays out again or
 * closes, and update moves frame_ from 1 to 2, after which clicks count. A null window_ means that
 * no ad is showing.
 */
#include "platform/sdl/house_ad_window.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/error.h"
#include "platform/sdl/raster_pool.h"
#include "platform/sdl/shape_svg.h"

namespace sdl {

namespace {

constexpr const char* kSymbol = "house_ad";
constexpr const char* kCloseArea = "closebt";

std::string pathOf(const std::string& folder, const std::string& file) {
  return folder.empty() ? file : folder + "/" + file;
}

}  // namespace

HouseAdWindow::HouseAdWindow(SdlDisplay& display, const stage::Manifest& manifest,
                             const std::string& fontPath)
    : display_(display),
      symbol_(manifest.find(kSymbol)),
      fontPath_(fontPath),
      folder_(manifest.folder()),
      stageWidth_(manifest.width()),
      stageHeight_(manifest.height()) {
  if (!symbol_)
    throw SdlError(std::string("the art has no \"") + kSymbol + "\" symbol for the house ad");
  bool hasClose = false;
  for (const stage::Element& e : symbol_->elements) {
    if (e.name == kCloseArea) {
      closeArea_ = e.primitive.box;
      hasClose = true;
    }
    // Nested symbols are passed over, and a picture used by several elements is read once.
    if (e.symbol || e.primitive.kind != stage::PrimitiveKind::Image ||
        svgs_.contains(e.primitive.image))
      continue;
    const std::string path = pathOf(folder_, e.primitive.image);
    std::size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (!data) throw SdlError("cannot open image file " + path + ": " + SDL_GetError());
    svgs_[e.primitive.image].assign(static_cast<const char*>(data), size);
    SDL_free(data);
  }
  if (!hasClose)
    throw SdlError(std::string("the house ad has no \"") + kCloseArea + "\" to close it");
  // Registered last, because a constructor that throws runs no destructor and would leave the
  // display with a dangling companion.
  display_.setCompanion(this);
}

HouseAdWindow::~HouseAdWindow() {
  display_.setCompanion(nullptr);
  // Textures go before the renderer: SDL frees a renderer's textures with it, so destroying them
  // afterwards would touch freed memory.
  dropPieces();
  text_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void HouseAdWindow::show() {
  if (window_) return;
  SDL_Window* game = display_.window();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(game, &x, &y);
  SDL_GetWindowSize(game, &w, &h);
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_ALLOW_HIGHDPI;
  // This flag includes the plain full-screen bit, so a game window in either full-screen mode gets
  // a full-screen ad.
  if (SDL_GetWindowFlags(game) & SDL_WINDOW_FULLSCREEN_DESKTOP)
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Quibblo house ad", x, y, w, h, flags);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // Covers a failure of either call; with window_ null again, a later show can try afresh.
  if (!renderer_) {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  frame_ = 1;
  openedAt_ = SDL_GetTicks();
  try {
    layOut();
  } catch (const SdlError&) {  // a picture that does not rasterise: no ad rather than no game
    close();
    return;
  }
  draw();
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
}

void HouseAdWindow::close() {
  SDL_Window* game = display_.window();
  SDL_RaiseWindow(game);
  SDL_SetWindowInputFocus(game);
  dropPieces();
  text_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void HouseAdWindow::dropPieces() {
  // Text textures belong to text_, so only those made from pictures and shapes are destroyed here.
  for (Piece& p : pieces_)
    if (p.element->primitive.kind != stage::PrimitiveKind::Text) SDL_DestroyTexture(p.texture);
  pieces_.clear();
}

// Pictures and shapes are rasterised at the window's scale; the texts come from a text cache of
// that scale. The house ad is flat: every element stands at its frame-1 position.
void HouseAdWindow::layOut() {
  dropPieces();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  letterbox_ = Letterbox::fit(ow, oh, stageWidth_, stageHeight_);
  text_ = std::make_unique<TextCache>(renderer_, fontPath_, letterbox_.scale);
  for (const stage::Element& e : symbol_->elements) {
    const stage::Primitive& p = e.primitive;
    if (e.symbol || e.name == kCloseArea || p.kind == stage::PrimitiveKind::None) continue;
    const stage::Transform t = e.transformAt(1);
    Piece piece{&e};
    if (p.kind == stage::PrimitiveKind::Text) {
      const TextTexture& tex = text_->get(p.text, p);
      if (!tex.texture) continue;
      piece.texture = tex.texture;
      // Dividing by the scale turns pixels into stage units: 120 pixels at scale 2 are 60 units,
      // so in a box 100 wide centring adds 20 and right alignment 40.
      piece.w = tex.width / letterbox_.scale;
      piece.h = tex.height / letterbox_.scale;
      piece.x = t.x + p.box.x;
      if (p.align == stage::TextAlign::Center) piece.x += (p.box.w - piece.w) / 2;
      if (p.align == stage::TextAlign::Right) piece.x += p.box.w - piece.w;
      piece.y = t.y + p.box.y + (p.box.h - piece.h) / 2;
      piece.tint = p.textColor;
    } else {
      // A shape is drawn with a margin m on each side, and its position moves back by m to match.
      // A box 10 wide with m 1 at scale 2 gives a texture 24 pixels wide; the minimum of 1 keeps a
      // tiny piece from having no pixels.
      const double m = p.kind == stage::PrimitiveKind::Image ? 0 : shapeMargin(p);
      RasterJob job;
      job.width = std::max(1, int(std::ceil((p.box.w + 2 * m) * letterbox_.scale)));
      job.height = std::max(1, int(std::ceil((p.box.h + 2 * m) * letterbox_.scale)));
      job.svg = p.kind == stage::PrimitiveKind::Image ? svgs_.at(p.image) : shapeSvg(p);
      job.what = "house ad picture " + (p.image.empty() ? std::string("shape") : p.image);
      SDL_Surface* surface = rasteriseSvg(job);
      piece.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
      if (!piece.texture) continue;
      SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
      piece.x = t.x + p.box.x - m;
      piece.y = t.y + p.box.y - m;
      piece.w = p.box.w + 2 * m;
      piece.h = p.box.h + 2 * m;
    }
    // The element's alpha scales the tint's: 255 at 0.5 gives 127.5, rounded to 128. The clamp
    // keeps the result within a byte.
    piece.tint.a = Uint8(std::lround(piece.tint.a * std::clamp(t.alpha, 0.0, 1.0)));
    pieces_.push_back(piece);
  }
}

void HouseAdWindow::draw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect& v = letterbox_.viewport;
  for (const Piece& p : pieces_) {
    // layOut made the pieces of both frames, so going to frame 2 needs only another draw.
    if (!p.element->spans(frame_)) continue;
    const SDL_FRect dst{float(v.x + p.x * letterbox_.scale), float(v.y + p.y * letterbox_.scale),
                        float(p.w * letterbox_.scale), float(p.h * letterbox_.scale)};
    SDL_SetTextureColorMod(p.texture, p.tint.r, p.tint.g, p.tint.b);
    SDL_SetTextureAlphaMod(p.texture, p.tint.a);
    SDL_RenderCopyF(renderer_, p.texture, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

void HouseAdWindow::clickAt(double windowX, double windowY) {
  if (frame_ != 2) return;
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // Clicks come in window units but the letterbox works in output pixels. With a window 400 wide
  // and an output of 800, x 100 becomes 100.5 * 2 = 201, the half aiming at the unit's middle.
  const stage::Point p = letterbox_.toStage((windowX + 0.5) * (w > 0 ? double(ow) / w : 1),
                                            (windowY + 0.5) * (h > 0 ? double(oh) / h : 1));
  if (closeArea_.contains(p)) close();
}

void HouseAdWindow::handle(const SDL_Event& e) {
  if (!window_) return;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        close();
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        try {
          layOut();
        } catch (const SdlError&) {
          close();
          return;
        }
        draw();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        draw();
      }
      return;
    case SDL_MOUSEBUTTONUP:
      // SDL can also report a touch as a mouse click; that copy is skipped because SDL_FINGERUP
      // handles the tap.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        clickAt(e.button.x, e.button.y);
      return;
    case SDL_FINGERUP: {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      clickAt(e.tfinger.x * w, e.tfinger.y * h);
      return;
    }
  }
}

void HouseAdWindow::update() {
  if (!window_ || frame_ != 1 || SDL_GetTicks() - openedAt_ < kCloseAfterMs) return;
  frame_ = 2;
  draw();
}

Uint32 HouseAdWindow::msToNextUpdate() const {
  if (!window_ || frame_ != 1) return 0;
  const Uint32 passed = SDL_GetTicks() - openedAt_;
  // An overdue update asks for 1 ms, since 0 would let the loop wait without limit; 1200 ms after
  // opening the answer is 1800.
  return passed >= kCloseAfterMs ? 1 : kCloseAfterMs - passed;
}

}  // namespace sdl
