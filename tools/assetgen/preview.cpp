/*
 * Composes named pictures into one PNG from a layout text file. Each usable line asks the caller's
 * paint function for a picture and draws it over the earlier ones, so later lines end up on top. A
 * malformed line or unknown name is reported and skipped; the view is still written, but the
 * result is false.
 */
#include "preview.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetgen {

bool writePreview(const std::string& layoutPath, const std::string& outPng,
                  const std::function<bool(const std::string&, Image&)>& paint) {
    std::ifstream in(layoutPath);
    if (!in) {
        std::fprintf(stderr, "cannot read the layout %s\n", layoutPath.c_str());
        return false;
    }
    const int viewW = 1136, viewH = 640;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, viewW, viewH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_paint(cr);
    bool ok = true;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        double x = 0, y = 0, sx = 1, sy = 1;
        if (!(fields >> name >> x >> y)) {
            std::fprintf(stderr, "%s:%d: expected \"name x y [scaleX scaleY]\"\n", layoutPath.c_str(),
                         number);
            ok = false;
            continue;
        }
        // One scale serves both axes: "sun 200 500 0.5" gives 0.5 by 0.5, and leaving it out keeps
        // 1 by 1.
        if (fields >> sx) {
            if (!(fields >> sy)) sy = sx;
        }
        Image picture;
        if (!paint(name, picture)) {
            std::fprintf(stderr, "%s:%d: no picture named %s\n", layoutPath.c_str(), number, name.c_str());
            ok = false;
            continue;
        }
        cairo_surface_t* s = picture.toSurface();
        cairo_save(cr);
        // Layout y runs up and cairo's runs down, so y = 500 lands on row 140; the half-size
        // offset below centres the picture there.
        cairo_translate(cr, x, viewH - y);
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, s, -picture.width / 2.0, -picture.height / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    cairo_destroy(cr);
    Image view = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return writePng(view, outPng) && ok;
}

}  // namespace assetgen
