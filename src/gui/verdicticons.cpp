#include "verdicticons.h"

#include <cstdint>
#include <cstring>

#include <cairomm/context.h>
#include <cairomm/surface.h>

namespace gui {
namespace {

struct Colour {
    double red, green, blue;
};

// Against the window's #DCDAD5 each has a contrast of more than 4:1, in
// colour and in grayscale alike.
constexpr Colour validColour{0.0, 0x64 / 255.0, 0.0};    // #006400
constexpr Colour invalidColour{0xCC / 255.0, 0.0, 0.0};  // #CC0000

// Drawn in a square of side 1.
constexpr double strokeWidth = 0.16;

// A short stroke down to the bottom, then a long one up to the right.
void traceCheckMark(const Cairo::RefPtr<Cairo::Context>& context)
{
    context->move_to(0.16, 0.54);
    context->line_to(0.40, 0.78);
    context->line_to(0.86, 0.22);
}

// The two diagonals.
void traceCross(const Cairo::RefPtr<Cairo::Context>& context)
{
    context->move_to(0.22, 0.22);
    context->line_to(0.78, 0.78);
    context->move_to(0.78, 0.22);
    context->line_to(0.22, 0.78);
}

// Cairo keeps a pixel as one native 32-bit word, alpha in its top byte and
// the colours multiplied by it; a pixbuf keeps the bytes R, G, B, A, the
// colours as they are.
Glib::RefPtr<Gdk::Pixbuf> pixbufOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface)
{
    const int width = surface->get_width();
    const int height = surface->get_height();
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, width, height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = surface->get_data() + y * surface->get_stride();
        guint8* to = pixbuf->get_pixels() + y * pixbuf->get_rowstride();
        for (int x = 0; x < width; ++x, from += 4, to += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, from, sizeof pixel);
            const unsigned alpha = pixel >> 24;
            auto colour = [pixel, alpha](int shift) {
                const unsigned premultiplied = (pixel >> shift) & 0xFF;
                return static_cast<guint8>(alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha);
            };
            to[0] = colour(16);
            to[1] = colour(8);
            to[2] = colour(0);
            to[3] = static_cast<guint8>(alpha);
        }
    }
    return pixbuf;
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> verdictIcon(bool valid, int size)
{
    const auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
    const auto context = Cairo::Context::create(surface);
    context->scale(size, size);
    if (valid)
        traceCheckMark(context);
    else
        traceCross(context);
    const Colour& colour = valid ? validColour : invalidColour;
    context->set_source_rgb(colour.red, colour.green, colour.blue);
    context->set_line_width(strokeWidth);
    context->set_line_cap(Cairo::LINE_CAP_ROUND);
    context->set_line_join(Cairo::LINE_JOIN_ROUND);
    context->stroke();
    surface->flush();
    return pixbufOf(surface);
}

}  // namespace gui
