#include "ui/DropDownCombo.h"

namespace ui {

void DropDownCombo::showPopup()
{
    m_keepClosed = false;
    emit droppingDown();
    if (!m_keepClosed && count() > 0)
        QComboBox::showPopup();
}

}  // namespace ui
