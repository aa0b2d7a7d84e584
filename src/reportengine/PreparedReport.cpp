#include "reportengine/PreparedReport.h"

namespace reportengine {

QList<const PreparedObject*> PreparedPage::objectsNamed(const QString& name) const {
    QList<const PreparedObject*> found;
    for (const PreparedObject& object : objects) {
        if (object.name.compare(name, Qt::CaseInsensitive) == 0)
            found << &object;
    }
    return found;
}

int PreparedReport::addFont(const QFont& font) {
    const QString key = font.key();
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return it.value();
    fonts << font;
    m_fontIndex.insert(key, int(fonts.size()) - 1);
    return int(fonts.size()) - 1;
}

int PreparedReport::addImage(const QImage& image) {
    const auto it = m_imageIndex.constFind(image.cacheKey());
    if (it != m_imageIndex.constEnd())
        return it.value();
    images << image;
    m_imageIndex.insert(image.cacheKey(), int(images.size()) - 1);
    return int(images.size()) - 1;
}

}  // namespace reportengine
