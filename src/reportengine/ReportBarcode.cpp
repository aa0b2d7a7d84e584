/*
 * Turns a template's bar code type names into the enum and back, and encodes data with libzint
 * into a list of dark rectangles measured in zint's units. fitBarcode then scales those rectangles
 * into a target rectangle on the page. encodeBarcode must run first, and fitBarcode returns
 * nothing for a symbol whose ok() is false.
 */
#include "reportengine/ReportBarcode.h"

#include <zint.h>

#include <memory>

namespace reportengine {

QString barcodeTypeName(BarcodeType type) {
    switch (type) {
    case BarcodeType::Code128: return QStringLiteral("code128");
    case BarcodeType::QrCode: return QStringLiteral("qr");
    }
    return {};
}

bool barcodeTypeFromName(const QString& name, BarcodeType* type) {
    // Surrounding spaces and letter case are ignored, so " QR " is read as QrCode.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("code128")) {
        *type = BarcodeType::Code128;
        return true;
    }
    if (n == QLatin1String("qr")) {
        *type = BarcodeType::QrCode;
        return true;
    }
    return false;
}

BarcodeSymbol encodeBarcode(BarcodeType type, const QString& data) {
    BarcodeSymbol out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("nothing to encode");
        return out;
    }
    // The deleter frees the zint symbol on every return below, including the error paths.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("out of memory");
        return out;
    }
    symbol->symbology = type == BarcodeType::QrCode ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;  // scanners need the white space around
    symbol->show_hrt = 0;                           // the bars only; a memo beside says it in words
    const QByteArray utf8 = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                         int(utf8.size()), 0);
    // Warnings below ZINT_ERROR still count as success. An error or a missing vector is reported
    // with zint's own text when it gives one.
    if (result >= ZINT_ERROR || !symbol->vector) {
        out.error = QString::fromUtf8(symbol->errtxt);
        if (out.error.isEmpty())
            out.error = QStringLiteral("can not be encoded");
        return out;
    }
    out.size = QSizeF(symbol->vector->width, symbol->vector->height);
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour == -1 || r->colour == 7)  // foreground or black; white is background
            out.bars << QRectF(r->x, r->y, r->width, r->height);
    }
    return out;
}

QList<QRectF> fitBarcode(const BarcodeSymbol& symbol, BarcodeType type, const QRectF& target) {
    QList<QRectF> bars;
    if (!symbol.ok() || symbol.size.isEmpty() || target.isEmpty())
        return bars;
    qreal sx = target.width() / symbol.size.width();
    qreal sy = target.height() / symbol.size.height();
    QPointF origin = target.topLeft();
    if (type == BarcodeType::QrCode) {
        // A matrix code uses the smaller scale on both axes and is centred: a 50 by 50 symbol in a
        // 200 by 100 target gets sx = sy = 2 and is shifted 50 to the right and 0 down.
        sx = sy = qMin(sx, sy);
        origin += QPointF((target.width() - symbol.size.width() * sx) / 2, (target.height() - symbol.size.height() * sy) / 2);
    }
    bars.reserve(symbol.bars.size());
    for (const QRectF& bar : symbol.bars)
        bars << QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy);
    return bars;
}

}  // namespace reportengine
