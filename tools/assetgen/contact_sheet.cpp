/*
 * Lays the pictures out in map order, so sorted by name, in rows of eight over a checkerboard,
 * then turns the cairo surface into an Image and writes that as a PNG.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

bool writeContactSheet(const std::string& path, const std::map<std::string, Image>& pictures) {
    const int cell = 200, columns = 8;
    int count = int(pictures.size());
    // Rounds up, so 9 pictures give (9 + 7) / 8 = 2 rows; an empty map still gets one row of bare
    // checkerboard.
    int rows = std::max(1, (count + columns - 1) / columns);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell * columns, cell * rows);
    cairo_t* cr = cairo_create(surface);
    for (int y = 0; y < rows * cell; y += 20) {
        for (int x = 0; x < columns * cell; x += 20) {
            bool dark = ((x + y) / 20) % 2;
            cairo_set_source_rgb(cr, dark ? 0.86 : 0.94, dark ? 0.88 : 0.95, dark ? 0.9 : 0.96);
            cairo_rectangle(cr, x, y, 20, 20);
            cairo_fill(cr);
        }
    }
    int i = 0;
    for (const auto& [name, img] : pictures) {
        cairo_surface_t* s = img.toSurface();
        // Fits the longer side into 190 pixels and never enlarges: 380 x 100 gets scale 0.5, while
        // 50 x 50 keeps 1.
        double scale = std::min(1.0, (cell - 10.0) / std::max(img.width, img.height));
        double cx = (i % columns) * cell + cell / 2.0, cy = (i / columns) * cell + cell / 2.0;
        cairo_save(cr);
        cairo_translate(cr, cx - img.width * scale / 2, cy - img.height * scale / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        ++i;
    }
    cairo_destroy(cr);
    Image sheet = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return writePng(sheet, path);
}

}  // namespace assetgen
