#pragma once
// Paints prepared pages. The one renderer behind the preview, the printer and PDF: it scales
// dots to the device's resolution and sets fonts so that they come out at their point size on
// that device, keeping the line breaks found while preparing.

#include "reportengine/PreparedReport.h"

class QPainter;

namespace reportengine {

struct RenderOptions {
    qreal zoom = 1.0;        // on top of the device's resolution: 1.0 is true size
    bool printing = false;   // leave out objects that are not printable
};

// Paints page `page` with the paper's top left at the painter's current origin.
void paintPage(QPainter& painter, const PreparedReport& report, int page, const RenderOptions& options = {});

// Paints `count` items of a page from `first` on, the painter already speaking dots (the
// designer draws each template object this way, with the same code as a printed page).
void paintItems(QPainter& painter, const PreparedReport& report, const PreparedPage& page, int first, int count,
                const RenderOptions& options = {});

}  // namespace reportengine
