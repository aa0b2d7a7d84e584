#pragma once
// Bar codes on report pages, encoded by libzint. A symbol comes out as filled rectangles
// (zint's vector output), which the preparer turns into ordinary fill items: the preview,
// the printer and PDF paint the same bars, sharp at any resolution.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace reportengine {

enum class BarcodeType { Code128, QrCode };

// The name a template writes ("code128", "qr"); barcodeTypeFromName() answers false for a
// name it does not know.
QString barcodeTypeName(BarcodeType type);
bool barcodeTypeFromName(const QString& name, BarcodeType* type);

struct BarcodeSymbol {
    QSizeF size;          // the whole symbol with its quiet zones, in zint's units
    QList<QRectF> bars;   // dark modules, in the same units
    QString error;        // why the data can not be encoded; empty on success

    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

BarcodeSymbol encodeBarcode(BarcodeType type, const QString& data);

// The bars placed in `target`: a linear code is stretched to fill it, a matrix code keeps
// its square modules and is centred.
QList<QRectF> fitBarcode(const BarcodeSymbol& symbol, BarcodeType type, const QRectF& target);

}  // namespace reportengine
